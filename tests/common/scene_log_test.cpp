// The scene log's lines: what the show writes, attractor-still reads back.

#include "common/scene_log.h"

#include <gtest/gtest.h>

#include <string>

#include "common/scene_history.h"

namespace common {
namespace {

// One record is written and read back three ways: as an end line, with a monitor added, and as a
// start line. The exact text is pinned too, because a round trip alone would not notice the writer
// and the parser changing together.
TEST(SceneLog, LinesReadBackAsWritten) {
  SceneLogLine end;
  end.ended = true;
  end.scene = 16;
  end.name = "Hop3";
  end.width = 1920;
  end.height = 1080;
  end.dot = 2;
  // The words cover the padding and the range: leading zeros, all zeros, all ones, and 42, which
  // must come out as 2a behind fourteen zeros.
  end.generator = {0x0123456789abcdefull, 0, 0xffffffffffffffffull, 42};
  end.points = 2345678;
  const std::string text = FormatSceneLogLine(end);
  EXPECT_EQ(text,
            "end scene=16 name=Hop3 size=1920x1080 dot=2 "
            "generator=0123456789abcdef,0000000000000000,ffffffffffffffff,000000000000002a "
            "points=2345678");
  std::string error;
  // The newline is added here because the formatter returns the line without one; the parser has
  // to accept it either way, and the later calls pass none.
  const auto back = ParseSceneLogLine(text + "\n", error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(back->ended);
  EXPECT_EQ(back->scene, 16);
  EXPECT_EQ(back->name, "Hop3");
  EXPECT_EQ(back->width, 1920);
  EXPECT_EQ(back->height, 1080);
  EXPECT_EQ(back->dot, 2);
  EXPECT_EQ(back->generator, end.generator);
  EXPECT_EQ(back->points, 2345678);

  // Absent has to stay distinct from monitor 0, which is a valid number.
  EXPECT_FALSE(back->monitor.has_value());

  // The show names its monitor last; a line with it reads back with it.
  end.monitor = 2;
  const std::string with_monitor = FormatSceneLogLine(end);
  EXPECT_TRUE(with_monitor.ends_with(" points=2345678 monitor=2")) << with_monitor;
  const auto back_with = ParseSceneLogLine(with_monitor, error);
  ASSERT_TRUE(back_with) << error;
  EXPECT_EQ(back_with->monitor, 2);
  EXPECT_EQ(back_with->points, 2345678);

  // The copy still holds 2345678 points. Reading back 0 shows that the writer left the field out,
  // as it must, since the parser refuses points= on a start line.
  SceneLogLine start = end;
  start.ended = false;
  const auto started = ParseSceneLogLine(FormatSceneLogLine(start), error);
  ASSERT_TRUE(started) << error;
  EXPECT_FALSE(started->ended);
  EXPECT_EQ(started->points, 0);
}

// The flag is tried set and unset on an end line, then set on a start line, where the writer has
// to ignore it.
TEST(SceneLog, ADarkSceneEndedEarlySaysSoOnItsEndLineOnly) {
  SceneLogLine end;
  end.ended = true;
  end.scene = 10;
  end.name = "E5";
  end.width = 1024;
  end.height = 768;
  end.points = 812;
  end.skipped_dark = true;
  const std::string text = FormatSceneLogLine(end);
  EXPECT_TRUE(text.ends_with(" points=812 skipped=dark")) << text;
  std::string error;
  const auto back = ParseSceneLogLine(text, error);
  ASSERT_TRUE(back) << error;
  EXPECT_TRUE(back->skipped_dark);
  EXPECT_EQ(back->points, 812);

  end.skipped_dark = false;
  const auto timed = ParseSceneLogLine(FormatSceneLogLine(end), error);
  ASSERT_TRUE(timed) << error;
  EXPECT_FALSE(timed->skipped_dark);
  // The start line never has it: nobody knows yet how the scene ends.
  end.ended = false;
  // The parser refuses skipped= on a start line, so writing it here would give a line that cannot
  // be read back.
  end.skipped_dark = true;
  EXPECT_EQ(FormatSceneLogLine(end).find("skipped"), std::string::npos);
}

// Each case is a line with a fault, paired with a piece of the message expected for it. Matching a
// piece leaves the rest of the wording free to change.
TEST(SceneLog, BrokenLinesAreRefusedWithTheWordThatIsWrong) {
  // Unpadded words are valid here: the line that has this generator and lacks only points= is
  // refused for the points, not for the generator.
  const std::string generator = " generator=1,2,3,4";
  struct Case {
    std::string line;
    std::string error_has;
  };
  // Some edges worth keeping: 10000000000000000 in hex is 2 to the 64th, one more than a word
  // holds, and -4 must not wrap round to a large word. In the time cases, a space splits the
  // value, so the message names only the date; the others lack the Z, have month 13 or hour 24, or
  // give bare seconds.
  const Case cases[] = {
      {"", "empty"},
      {"middle scene=1" + generator, "begins with start or end"},
      {"end scene=1" + generator, "needs points="},
      {"start scene=1" + generator + " points=5", "only an end line"},
      {"end" + generator + " points=5", "needs scene= and generator="},
      {"end scene=1 points=5", "needs scene= and generator="},
      {"end scene=0" + generator + " points=5",
       "'scene=0' has a wrong value: scene is a scene number, a whole number from 1"},
      {"end scene=1" + generator + " points=5 monitor=-1",
       "'monitor=-1' has a wrong value: monitor is a whole number from 0"},
      {"end scene=1" + generator + " points=5 monitor=", "'monitor='"},
      {"end scene=1" + generator + " points=0",
       "'points=0' has a wrong value: points is a whole number from 1"},
      {"end scene=1" + generator + " points=-5",
       "'points=-5' has a wrong value: points is a whole number from 1"},
      {"end scene=1 generator=1,2,3 points=5",
       "'generator=1,2,3' has a wrong value: generator is four 64-bit hex words"},
      {"end scene=1 generator=1,2,3,4,5 points=5", "'generator=1,2,3,4,5'"},
      {"end scene=1 generator=1,2,3,10000000000000000 points=5", "10000000000000000"},
      {"end scene=1 generator=1,2,3,-4 points=5", "-4"},
      {"end scene=1" + generator + " points=5 size=1920",
       "'size=1920' has a wrong value: size is WxH in pixels"},
      {"end scene=1" + generator + " points=5 size=0x100",
       "'size=0x100' has a wrong value: size is WxH in pixels"},
      {"end scene=1" + generator + " points=5 dot=0",
       "'dot=0' has a wrong value: dot is a whole number from 1"},
      {"end scene=1 name=" + generator + " points=5",
       "'name=' has a wrong value: name is a procedure's name"},
      {"end scene=1" + generator + " points=5 colour=3",
       "'colour=3' is not a field of a scene log line"},
      {"end scene=1" + generator + " points", "'points' is not a field"},
      {"end scene=1" + generator + " points=5 skipped=bright",
       "'skipped=bright' has a wrong value: skipped is dark"},
      {"end scene=1" + generator + " points=5 skipped", "'skipped'"},
      {"start scene=1" + generator + " skipped=dark", "only an end line has skipped="},
      {"end scene=1" + generator + " points=5 time=2027-01-04 15:20:07", "'time=2027-01-04'"},
      {"end scene=1" + generator + " points=5 time=2027-01-04T15:20:07", "'time=2027"},
      {"end scene=1" + generator + " points=5 time=2027-13-04T15:20:07Z", "'time=2027"},
      {"end scene=1" + generator + " points=5 time=2027-01-04T24:00:00Z", "'time=2027"},
      {"end scene=1" + generator + " points=5 time=1800000000", "'time=1800000000'"},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a message left by an earlier one cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(ParseSceneLogLine(c.line, error)) << c.line;
    EXPECT_NE(error.find(c.error_has), std::string::npos) << c.line << ": " << error;
  }
}

// Lines say when they were written, in UTC to the second; lines of older
// shows, without time=, read as well.
TEST(SceneLog, TimeIsWrittenInUtcAndReadWithOrWithoutIt) {
  EXPECT_EQ(UtcTimeText(0), "1970-01-01T00:00:00Z");
  // 1,800,000,000 seconds are 20,833 whole days and 28,800 seconds over, which is 08:00 on 15
  // January 2027.
  EXPECT_EQ(UtcTimeText(1'800'000'000), "2027-01-15T08:00:00Z");
  SceneLogLine end;
  end.ended = true;
  end.scene = 16;
  end.name = "Hop3";
  end.width = 640;
  end.height = 480;
  end.generator = {1, 2, 3, 4};
  end.points = 9;
  end.monitor = 2;
  end.time = UtcTimeText(1'800'000'000);
  const std::string text = FormatSceneLogLine(end);
  // Pins the order as well: time= goes between points= and monitor=, so the monitor stays last.
  EXPECT_TRUE(text.ends_with(" points=9 time=2027-01-15T08:00:00Z monitor=2")) << text;
  std::string error;
  const std::optional<SceneLogLine> timed = ParseSceneLogLine(text, error);
  ASSERT_TRUE(timed) << error;
  EXPECT_EQ(timed->time, "2027-01-15T08:00:00Z");
  // An empty time means the record has none; the line written from it must still parse and give an
  // empty time back.
  end.time.clear();
  const std::optional<SceneLogLine> untimed = ParseSceneLogLine(FormatSceneLogLine(end), error);
  ASSERT_TRUE(untimed) << error;
  EXPECT_EQ(untimed->time, "");
}

// The two variables' values are passed in as arguments, so the test leaves the real environment
// alone. An absolute XDG_STATE_HOME wins, then .local/state under the home folder; with neither,
// the path is empty.
TEST(SceneHistory, KeptInTheStateFolderOfTheBaseDirectories) {
  struct Case {
    const char* xdg_state_home;
    const char* home;
    std::string path;
  };
  const Case cases[] = {
      {"/s", "/h", "/s/attractor-show/history.log"},
      {nullptr, "/h", "/h/.local/state/attractor-show/history.log"},
      // Empty or relative, XDG_STATE_HOME does not count.
      {"", "/h", "/h/.local/state/attractor-show/history.log"},
      {"state", "/h", "/h/.local/state/attractor-show/history.log"},
      {nullptr, nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultHistoryPath(c.xdg_state_home, c.home), c.path)
        << (c.xdg_state_home ? c.xdg_state_home : "(unset)");
  }
}

// A log another copy of the show shares, with a line a full disk cut short
// and the show ended: the reader skips it with a word and reads on.
TEST(SceneLog, ALogIsReadLineByLineSkippingTheLinesThatDoNotParse) {
  const std::string good =
      "end scene=16 name=Hop3 size=640x480 dot=1 "
      "generator=0000000000000001,0000000000000002,0000000000000003,0000000000000004 points=7";
  const std::string text = good + "\n" + "end scene=16 name=Hop3 size=640x480 dot=1 gener cut\n" +
                           "\n" + good + "\n" + "start scene=2";
  std::vector<std::string> skipped;
  const std::vector<common::SceneLogLine> lines = common::ParseSceneLog(text, skipped);
  // An assertion that stops the test, because the next line indexes the second entry.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1].points, 7);
  // Numbers count from 1 and include the good and the empty lines, so they match what an editor
  // shows for the log.
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         "line 2 skipped: 'gener' is not a field of a scene log line",
                         "line 3 skipped: an empty scene log line",
                         "line 5 skipped: a scene log line needs scene= and generator="}));
}

}  // namespace
}  // namespace common

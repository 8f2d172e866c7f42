// attractor-still and the show's history: --replay last, last-N, and the
// listing --history prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/still_process.h"

namespace still_testing {
namespace {

const std::string kGenerator = " generator=1,2,3,4";

// Three ended scenes on two monitors, the latest last, with a start line, a
// line of an older show (no time) and a line a full disk cut between them.
const std::vector<std::string> kEnded = {
    "end scene=16 name=Hop3 size=200x150 dot=1 generator=1,2,3,4 points=20000 "
    "time=2027-01-15T08:00:00Z monitor=0",
    "end scene=3 name=Martin size=160x120 dot=2 generator=5,6,7,8 points=30000 monitor=1",
    "end scene=27 name=LORENZ2 size=200x150 dot=1 generator=9,10,11,12 points=40000 "
    "skipped=dark time=2027-01-15T08:00:10Z monitor=0",
};

// Writes five lines, of which the second, fourth and fifth are ended scenes. The cut line is the
// third, the number the tests expect in the message about it, so a line added before it changes
// that text.
std::string WriteHistory(const ScratchDir& dir) {
  const std::string path = (dir.path() / "history.log").string();
  // The stream closes as the function returns, so the file is complete before a run reads it.
  std::ofstream out(path);
  out << "start scene=16 name=Hop3 size=200x150 dot=1 generator=1,2,3,4 monitor=0\n"
      << kEnded[0] << "\n"
      << "end scene=3 name=Martin size=160x120 dot=2 gener cut\n"
      << kEnded[1] << "\n"
      << kEnded[2] << "\n";
  return path;
}

TEST(HistoryReplay, LastAndLastNDrawTheHistorysLinesAsTheLinesThemselves) {
  ScratchDir dir;
  const std::string history = WriteHistory(dir);
  // In the order of kEnded, oldest first: last-2 is the Hop3 line and last the LORENZ2 line. Start
  // lines and the cut line are not counted, or last-2 would land elsewhere.
  const char* asked[] = {"last-2", "last-1", "last"};
  for (size_t i = 0; i < kEnded.size(); ++i) {
    const Outcome from_history =
        RunStill(dir, {"--replay", asked[i], "--history", history, "--output", "a.png"});
    ASSERT_EQ(from_history.status, 0) << from_history.err;
    // The cut line is skipped with a word, and the replay goes on.
    EXPECT_EQ(from_history.err,
              "attractor-still: the history's line 3 skipped: 'gener' is not a field of a scene "
              "log line\n");
    const Outcome from_line = RunStill(dir, {"--replay", kEnded[i], "--output", "b.png"});
    ASSERT_EQ(from_line.status, 0) << from_line.err;
    const std::string drawn = ReadFile(dir.path() / "a.png");
    // Two empty strings would be equal too, so the size is checked before the bytes are compared.
    // EXPECT_TRUE keeps binary data out of a failure's message.
    EXPECT_GT(drawn.size(), 100u);
    EXPECT_TRUE(drawn == ReadFile(dir.path() / "b.png")) << asked[i] << " is not " << kEnded[i];
  }
  // The replay's other options go with it.
  const Outcome larger = RunStill(
      dir, {"--replay", "last", "--history", history, "--size", "400x300", "--output", "c.png"});
  EXPECT_EQ(larger.status, 0) << larger.err;
}

TEST(HistoryReplay, TheListingNamesEachEndedSceneAsReplayTakesIt) {
  ScratchDir dir;
  const std::string history = WriteHistory(dir);
  const Outcome listed = RunStill(dir, {"--history", history});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The Martin line has no time and shows "(no time)" in that column; skipped=dark becomes the
  // words at the end of the LORENZ2 line.
  EXPECT_EQ(listed.out,
            "last-2   2027-01-15T08:00:00Z monitor 0  Hop3      20000 points\n"
            "last-1   (no time)            monitor 1  Martin    30000 points\n"
            "last     2027-01-15T08:00:10Z monitor 0  LORENZ2   40000 points, skipped as dark\n");
  // Without a file: the show's own history, where the show keeps it.
  const std::filesystem::path state = dir.path() / "state";
  std::filesystem::create_directories(state / "attractor-show");
  std::filesystem::copy_file(history, state / "attractor-show" / "history.log");
  const char* before = std::getenv("XDG_STATE_HOME");
  // Copied before setenv, which may invalidate the pointer getenv gave. After that the pointer is
  // only compared with null.
  const std::string kept = before == nullptr ? "" : before;
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  const Outcome own = RunStill(dir, {"--history"});
  const Outcome own_last = RunStill(dir, {"--replay", "last", "--output", "own.png"});
  // Put back before the checks. A variable that was unset is unset again, not left as an empty
  // string.
  before == nullptr ? unsetenv("XDG_STATE_HOME") : setenv("XDG_STATE_HOME", kept.c_str(), 1);
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.out, listed.out);
  EXPECT_EQ(own_last.status, 0) << own_last.err;
}

TEST(HistoryReplay, WhatTheHistoryCannotGiveIsOneLine) {
  ScratchDir dir;
  const std::string history = WriteHistory(dir);
  const std::string empty = (dir.path() / "empty.log").string();
  std::ofstream(empty) << "start scene=16 name=Hop3 size=200x150 dot=1 generator=1,2,3,4\n";
  const std::string missing = (dir.path() / "missing.log").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;
  };
  // Three scenes make last-2 the oldest, so last-3 is the first out of reach. A missing history
  // gives status 2 when --replay needs it and 1 when it was to be listed.
  const Case cases[] = {
      {{"--replay", "last-3", "--history", history}, 2, "holds 3 ended scenes (last to last-2)"},
      {{"--replay", "last", "--history", empty}, 2, "holds no ended scene yet"},
      {{"--replay", "last", "--history", missing}, 2, "there is no history"},
      {{"--replay", "last-x"}, 2, "is not a scene log line"},
      {{"--history", history, "--size", "10x10"}, 2, "takes no other options"},
      {{"--history", history, "--replay", kEnded[0]}, 2, "names the history that --replay last"},
      {{"--history", missing}, 1, "cannot read the history"},
  };
  for (const Case& c : cases) {
    const Outcome r = RunStill(dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    // Exactly one line, also for last-3, whose history holds the cut line: the word about skipping
    // it does not come on top of the refusal.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

}  // namespace
}  // namespace still_testing

// The command line of attractor-still, parsed in-process.

#include "still/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/quoted.h"

namespace still {
namespace {

// Feeds argument vectors, without a program name, to the option parser and checks what comes back.
// Tests of good lines assert ok() first and then read the options, because the scene is reached
// through a pointer-like field; tests of bad lines compare the error, in part or in full. The
// replay tests share one generator state written twice, as numbers in kLogged and as hex text in
// kLoggedText, and two log lines built from that text, so these constants have to change together.
// The tests share nothing else and can run in any order.
ParseResult Parse(const std::vector<std::string>& args) { return ParseOptions(args); }

// A scene alone is a complete command line, and this test pins what the other options are then. A
// default changed in the parser has to be changed here too, except the seed, which is compared
// with the parser's own constant.
TEST(StillOptions, DefaultsAreTheShowsSurfaceAndAFixedSeed) {
  const ParseResult r = Parse({"--scene", "LORENZ2"});
  // ASSERT rather than EXPECT, since a failed parse may leave no scene to dereference below.
  ASSERT_TRUE(r.ok()) << r.error;
  const Options& o = r.options;
  EXPECT_EQ(o.mode, Mode::kRender);
  EXPECT_EQ(o.scene->number, 27);
  EXPECT_EQ(o.points, 2'000'000);
  // An empty list means that no draws were given. It can't come from an empty value, because
  // --draws '' is refused in BadInputNamesTheProblem.
  EXPECT_TRUE(o.draws.empty());
  EXPECT_EQ(o.seed, kDefaultSeed);
  EXPECT_EQ(o.width, 1024);
  EXPECT_EQ(o.height, 768);
  EXPECT_FALSE(o.trace);
  EXPECT_EQ(o.dot, 1);
  // Without --output the file name is built from the scene's name as the table spells it, plus
  // .png.
  EXPECT_EQ(OutputPath(o), "LORENZ2.png");
}

TEST(StillOptions, SceneByNumberOrNameInAnyCase) {
  struct Case {
    std::string arg;
    int number;
  };
  // A number is read as decimal even with a leading zero: "027" is scene 27, where an octal
  // reading would give 23. Names match whatever their case, so Hop3, hop3 and HOP3 are all 16.
  const Case cases[] = {{"1", 1},        {"31", 31},      {"Hop3", 16}, {"TP8", 25},
                        {"E8A", 12},     {"027", 27},     {"hop3", 16}, {"HOP3", 16},
                        {"lorenz2", 27}, {"Rossler", 31}, {"e8a", 12}};
  for (const Case& c : cases) {
    const ParseResult r = Parse({"--scene", c.arg});
    // Ends the test at the first argument that is refused, because the next line dereferences the
    // scene.
    ASSERT_TRUE(r.ok()) << c.arg << ": " << r.error;
    EXPECT_EQ(r.options.scene->number, c.number) << c.arg;
  }
}

// Runs the same options through both spellings and expects equal results. Most values sit at the
// end of their range, so the test also shows that the limits themselves are accepted.
TEST(StillOptions, EveryValueIsTakenBothSeparateAndAfterAnEqualsSign) {
  for (const bool joined : {false, true}) {
    // The points are 2^63 - 1 and the seed 2^64 - 1, one below the values BadInputNamesTheProblem
    // expects to be refused. The size pairs the widest side, 16384, with the smallest, 1. The draw
    // ".25" has no digit before its point and is still a decimal number.
    const std::vector<std::pair<std::string, std::string>> given = {
        {"--scene", "Hop1"},
        {"--points", "9223372036854775807"},
        {"--draws", "0,0.5,.25"},
        {"--seed", "18446744073709551615"},
        {"--size", "16384x1"},
        {"--output", "out/a.png"},
        {"--dot", "8"}};
    // Built anew in each pass; arguments left from the first pass would make every option a
    // repeated one, which the parser refuses.
    std::vector<std::string> args;
    for (const auto& [name, value] : given) {
      if (joined) {
        // One argument, such as "--size=16384x1"; the other branch pushes the name and the value
        // as two.
        args.push_back(name + "=" + value);
      } else {
        args.push_back(name);
        args.push_back(value);
      }
    }
    const ParseResult r = Parse(args);
    ASSERT_TRUE(r.ok()) << r.error;
    const Options& o = r.options;
    EXPECT_EQ(o.scene->name, "Hop1");
    EXPECT_EQ(o.points, INT64_MAX);
    // Exact comparison works here because 0, 0.5 and 0.25 have exact binary forms. The order of
    // the draws is checked as well.
    EXPECT_EQ(o.draws, (std::vector<float>{0.0f, 0.5f, 0.25f}));
    EXPECT_EQ(o.seed, UINT64_MAX);
    EXPECT_EQ(o.width, 16384);
    EXPECT_EQ(o.height, 1);
    EXPECT_EQ(o.dot, 8);
    // A given path is used as it stands, with nothing taken from the scene's name.
    EXPECT_EQ(OutputPath(o), "out/a.png");
  }
}

// A draw has to be below 1 after rounding to float, not just as written, so the cases crowd the
// upper end. Their counterpart is 0.99999998 in BadInputNamesTheProblem, which rounds to 1 and is
// refused.
TEST(StillOptions, DrawsRoundToTheNearestSinglePrecisionValue) {
  // The largest draw that can be accepted.
  const float below_one = std::nextafter(1.0f, 0.0f);  // 1 - 2^-24
  struct Case {
    std::string text;
    float expected;
  };
  // The midpoint is 1 - 2^-25, about 0.9999999702: 0.99999997 lies below it and rounds down, while
  // 0.99999998 would round up to 1. 1e-50 is far below the smallest float, about 1.4e-45, and
  // becomes 0 instead of being refused as out of range.
  const Case cases[] = {
      {"0.1", 0.1f},
      {"0.3333333333333333333333", 1.0f / 3.0f},
      {"0.99999994", below_one},
      // Just under the midpoint between 1 - 2^-24 and 1.
      {"0.99999997", below_one},
      {"1e-3", 0.001f},
      {"1e-50", 0.0f},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse({"--scene", "1", "--draws", c.text});
    ASSERT_TRUE(r.ok()) << c.text << ": " << r.error;
    // Guards the index below.
    ASSERT_EQ(r.options.draws.size(), 1u);
    // EXPECT_EQ and not EXPECT_FLOAT_EQ: the latter allows a few units in the last place, and so
    // couldn't tell 1 - 2^-24 from 1.
    EXPECT_EQ(r.options.draws[0], c.expected) << c.text;
  }
}

// Every fault has to give an error that names the option or argument at fault and fits on one
// line. Only a part of each message is compared, so wording outside that part can change freely.
TEST(StillOptions, BadInputNamesTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;  // a part of the one-line message
  };
  // Numbers too large for their type must be refused, not wrapped: 99999999999999999999 exceeds 64
  // bits, and 9223372036854775808 is 2^63. Exponents are for draws only, so --points 1e6 fails
  // although --draws 1e-3 is good. "--dot=" has a value, the empty one, while a final "--points"
  // has none, and the messages differ. A shortened option is not accepted even when just one name
  // fits, as with --scen; the names that begin with it are suggested.
  const Case cases[] = {
      {{}, "missing --scene"},
      {{"--points", "5"}, "missing --scene"},
      {{"--scene", "0"}, "--scene '0' names no scene (a number from 1 to 31"},
      {{"--scene", "32"}, "--scene '32' names no scene"},
      {{"--scene", "lorenz9"}, "--scene 'lorenz9' names no scene"},
      {{"--scene", "99999999999999999999"}, "--scene '99999999999999999999' names no scene"},
      // A family is no one scene: the message names it as one, and its scenes.
      {{"--scene", "hopalong"},
       "--scene 'hopalong' names the family hopalong, not one scene (one of Martin, Hop1, Hop2, "
       "Hop3, Hop4, Hop5) (see --help)"},
      {{"--scene", "Diamond-Map"}, "--scene 'Diamond-Map' names the family diamond-map, not one"},
      {{"--scene", "1", "--points", "0"}, "--points '0'"},
      {{"--scene", "1", "--points", "-3"}, "--points '-3'"},
      {{"--scene", "1", "--points", "9223372036854775808"}, "--points '9223372036854775808'"},
      {{"--scene", "1", "--points", "1e6"}, "--points '1e6'"},
      {{"--scene", "1", "--draws", "1"}, "--draws '1' holds '1', which is not in [0, 1)"},
      // Nearest single-precision value is 1.
      {{"--scene", "1", "--draws", "0.99999998"},
       "--draws '0.99999998' holds '0.99999998', which is not in [0, 1)"},
      {{"--scene", "1", "--draws", "0.5,-0.1"},
       "--draws '0.5,-0.1' holds '-0.1', which is not a decimal number"},
      {{"--scene", "1", "--draws", "0.5,,0.2"}, "--draws '0.5,,0.2' holds '', which"},
      {{"--scene", "1", "--draws", ""}, "--draws '' holds '', which"},
      {{"--scene", "1", "--draws", "nan"}, "--draws 'nan' holds 'nan'"},
      {{"--scene", "1", "--draws", "inf"}, "--draws 'inf' holds 'inf'"},
      {{"--scene", "1", "--draws", "0x0.8"}, "--draws '0x0.8' holds '0x0.8'"},
      {{"--scene", "1", "--draws", "half"}, "--draws 'half' holds 'half'"},
      {{"--scene", "1", "--seed", "-1"}, "--seed '-1'"},
      {{"--scene", "1", "--seed", "18446744073709551616"}, "--seed '18446744073709551616'"},
      {{"--scene", "1", "--size", "0x0"}, "--size '0x0'"},
      {{"--scene", "1", "--size", "100000x100000"}, "--size '100000x100000'"},
      {{"--scene", "1", "--size", "16385x10"}, "--size '16385x10'"},
      {{"--scene", "1", "--size", "640"}, "--size '640'"},
      {{"--scene", "1", "--size", "640x"}, "--size '640x'"},
      {{"--scene", "1", "--size", "640X480"}, "--size '640X480'"},
      {{"--scene", "1", "--size", "-640x480"}, "--size '-640x480'"},
      {{"--scene", "1", "--dot", "0"}, "--dot '0' is not a whole number from 1 to 8"},
      {{"--scene", "1", "--dot", "9"}, "--dot '9' is not a whole number from 1 to 8"},
      {{"--scene", "1", "--dot", "-1"}, "--dot '-1'"},
      {{"--scene", "1", "--dot", "2x"}, "--dot '2x'"},
      {{"--scene", "1", "--dot="}, "--dot ''"},
      {{"--scene", "1", "--dot", "2", "--trace"}, "--trace lists positions; it takes no --dot"},
      {{"--scene", "1", "--output", ""}, "--output '' is not a file name"},
      {{"--scene", "1", "--points"}, "--points needs a value"},
      {{"--scene", "1", "--color", "9"}, "unknown option '--color'"},
      {{"--s", "1"},
       "unknown option '--s': did you mean --scene, --seconds, --seed, --size, --skip-dark or "
       "--supersample?"},
      {{"--scen", "3"}, "unknown option '--scen': did you mean --scene?"},
      {{"--scene", "1", "extra"}, "unexpected argument 'extra'"},
      {{"--scene", "1", "--scene", "2"}, "--scene given twice"},
      {{"--scene", "1", "--trace", "--trace"}, "--trace given twice"},
      {{"--scene", "1", "--trace=yes"}, "--trace takes no value"},
      {{"--scene", "1", "--trace", "--output", "a.png"}, "takes no --output"},
      {{"--list", "--scene", "1"}, "--list takes no other options"},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    // The whole command line, joined for the failure messages. The first case has no arguments, so
    // front() or back() couldn't be used here.
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    // EXPECT lets the loop go on to the remaining cases; nothing below depends on the parse having
    // failed.
    EXPECT_FALSE(r.ok()) << line;
    EXPECT_NE(r.error.find(c.problem), std::string::npos) << line << "-> " << r.error;
    // Holds for the cases' full messages, including the parts the line above doesn't compare.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << line;
  }
}

// --version with a good line prints the version and runs nothing; a bad
// option is still a fault, as in the show.
TEST(StillOptions, VersionEndsAGoodLine) {
  struct Case {
    std::vector<std::string> args;
    Mode mode;
  };
  // --version needs no scene, and it lifts rules that hold without it: --list otherwise takes no
  // other options, and --trace takes no --output. --help still wins over it.
  const Case cases[] = {
      {{"--version"}, Mode::kVersion},
      {{"--scene", "1", "--version"}, Mode::kVersion},
      {{"--version", "--list"}, Mode::kVersion},
      {{"--version", "--trace", "--output", "x.png"}, Mode::kVersion},
      {{"--version", "--help"}, Mode::kHelp},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    ASSERT_TRUE(r.ok()) << c.args.front() << ": " << r.error;
    EXPECT_EQ(r.options.mode, c.mode) << c.args.back();
  }
  // A position of 0 means the error begins with this text. The scene's value is therefore checked
  // even though --version would not draw it.
  EXPECT_EQ(Parse({"--version", "--scene", "99"}).error.find("--scene '99'"), 0u);
  EXPECT_EQ(Parse({"--version=1"}).error, "--version takes no value (see --help)");
}

// The first line names a scene that doesn't exist, and --help still decides the mode, though it
// comes last.
TEST(StillOptions, HelpWinsOverEverythingElse) {
  EXPECT_EQ(Parse({"--scene", "nope", "--help"}).options.mode, Mode::kHelp);
  EXPECT_EQ(Parse({"--list"}).options.mode, Mode::kList);
  // The usage text states the scene range in words of its own, so a longer scene table has to show
  // up here too.
  EXPECT_NE(UsageText().find("--scene <1..31 | procedure name>"), std::string_view::npos);
}

// The words differ in kind so that a parsing slip shows: one with a leading zero digit, a small
// one, one with all 64 bits set, and 42, which is 2a in hex.
constexpr attractors::Xoshiro256::State kLogged = {0x0123456789abcdefull, 1, 0xffffffffffffffffull,
                                                   42};
// The same four words in hex without a prefix, and padding is not needed: "1" stands for the
// second word. This has to stay above the two lines below, since strings at namespace scope in one
// file are initialised in order of definition.
const std::string kLoggedText = "0123456789abcdef,1,ffffffffffffffff,2a";
const std::string kEndLine =
    "end scene=16 name=Hop3 size=1920x1080 dot=2 generator=" + kLoggedText + " points=2345678";
// A start line has no points=, so a replay of it needs --points.
const std::string kStartLine =
    "start scene=16 name=Hop3 size=1920x1080 dot=2 generator=" + kLoggedText;

// A line of the scene log, or its fields as options, stands for the scene,
// the show generator's state and the points; --size and --dot given win over
// the line's.
TEST(StillOptions, ReplayTakesTheScenesFieldsFromTheLine) {
  using State = attractors::Xoshiro256::State;
  // Each row is a command line and what it has to yield. The scene is 16 in every row and is
  // checked in the loop instead of in a column.
  struct Case {
    std::vector<std::string> args;
    State state;
    int64_t points;
    int width, height, dot;
  };
  // It has no dot=, so rows that use it expect the default dot of 1. The leading space lets it
  // follow any field.
  const std::string small = " size=8x6 generator=1,2,3,4 points=7";
  // The rows cover a trailing newline, as a pasted line may have, and --dot placed before
  // --replay, which shows that the order of options doesn't decide which value wins. The last row
  // spells out the fields of kEndLine as separate options and expects the same result.
  const Case cases[] = {
      {{"--replay", kEndLine}, kLogged, 2345678, 1920, 1080, 2},
      {{"--replay=" + kEndLine + "\n"}, kLogged, 2345678, 1920, 1080, 2},
      // A line of another monitor's show, which names its monitor.
      {{"--replay", kEndLine + " monitor=1"}, kLogged, 2345678, 1920, 1080, 2},
      {{"--replay", kEndLine, "--size", "3840x2160", "--dot", "1"},
       kLogged,
       2345678,
       3840,
       2160,
       1},
      {{"--dot", "4", "--replay", kEndLine}, kLogged, 2345678, 1920, 1080, 4},
      {{"--replay", kStartLine, "--points", "99"}, kLogged, 99, 1920, 1080, 2},
      {{"--replay", kEndLine, "--output", "w.png"}, kLogged, 2345678, 1920, 1080, 2},
      // The table's name in any case, as the scene options take it; no name,
      // and the number alone says it.
      {{"--replay", "end scene=16 name=HOP3" + small}, State{1, 2, 3, 4}, 7, 8, 6, 1},
      {{"--replay", "end scene=16" + small}, State{1, 2, 3, 4}, 7, 8, 6, 1},
      // A scene that gave way as dark (--skip-dark) is drawn as far as it got.
      {{"--replay", "end scene=16" + small + " skipped=dark"}, State{1, 2, 3, 4}, 7, 8, 6, 1},
      {{"--scene", "hop3", "--generator", kLoggedText, "--points", "2345678", "--size", "1920x1080",
        "--dot", "2"},
       kLogged,
       2345678,
       1920,
       1080,
       2},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    ASSERT_TRUE(r.ok()) << c.args.back() << ": " << r.error;
    const Options& o = r.options;
    EXPECT_EQ(o.scene->number, 16);
    // Asserted because the next line dereferences the optional.
    ASSERT_TRUE(o.generator.has_value());
    EXPECT_EQ(*o.generator, c.state);
    EXPECT_EQ(o.points, c.points);
    EXPECT_EQ(o.width, c.width);
    EXPECT_EQ(o.height, c.height);
    EXPECT_EQ(o.dot, c.dot);
  }
  // A trace lists positions: the line's dot changes nothing there.
  const ParseResult traced = Parse({"--replay", kEndLine, "--trace"});
  ASSERT_TRUE(traced.ok()) << traced.error;
  // A dot of 2 from the line is accepted with --trace, whereas --dot 2 given beside it is refused,
  // as the next test shows.
  EXPECT_TRUE(traced.options.trace);
  // The log line leaves the output option empty; the name checked next comes from OutputPath,
  // which uses the scene's.
  EXPECT_EQ(Parse({"--replay", kEndLine}).options.output, "");
  EXPECT_EQ(OutputPath(Parse({"--replay", kEndLine}).options), "Hop3.png");
  // Without --generator the seeded stream is as it was.
  EXPECT_FALSE(Parse({"--scene", "16"}).options.generator.has_value());
}

// Compares whole messages, so any change of wording in them, even of the closing hint, has to be
// made here as well.
TEST(StillOptions, BadReplaysAndMixturesAreRefusedOnOneLine) {
  // A valid state, so that rows using it fail for the one reason they are about.
  const std::string g = " generator=1,2,3,4";
  struct Case {
    std::vector<std::string> args;
    std::string message;  // the whole line
  };
  // Text with a tab or newline is quoted in the shell's $'...' form with escapes, which keeps the
  // message on one line; other text gets plain quotes. An option that would replace what the line
  // gives is refused, not ignored, whichever of the two comes first.
  const Case cases[] = {
      // A grep of the log that found nothing: how to find a line.
      {{"--replay", ""},
       "--replay '' is no line: give it last (the latest scene in the show's history), an end "
       "line of attractor-show --log FILE (grep '^end ' FILE | tail -n 1 gives the last) or a "
       "picture attractor-still drew (see --help)"},
      {{"--replay", " \t"},
       "--replay $' \\t' is no line: give it last (the latest scene in the show's history), an "
       "end line of attractor-show --log FILE (grep '^end ' FILE | tail -n 1 gives the last) or "
       "a picture attractor-still drew (see --help)"},
      {{"--replay", "middle scene=1" + g},
       "--replay 'middle scene=1 generator=1,2,3,4' is not a scene log line: a scene log line "
       "begins with start or end (see --help)"},
      {{"--replay", "end scene=16" + g},
       "--replay 'end scene=16 generator=1,2,3,4' is not a scene log line: an end line needs "
       "points= (see --help)"},
      // Two lines pasted as one: the word that is wrong is quoted too.
      {{"--replay", "end scene=1" + g + " points=5\nend scene=2"},
       "--replay $'end scene=1 generator=1,2,3,4 points=5\\nend scene=2' is not a scene log "
       "line: $'points=5\\nend' has a wrong value: points is a whole number from 1 (see "
       "--help)"},
      {{"--replay", "end scene=32" + g + " points=5"},
       "--replay 'end scene=32 generator=1,2,3,4 points=5' has scene=32, and scenes go from 1 "
       "to 31 (see --help)"},
      {{"--replay", "end scene=16 name=Hop2" + g + " points=5"},
       "--replay 'end scene=16 name=Hop2 generator=1,2,3,4 points=5' has 'name=Hop2', but scene "
       "16 is Hop3 (see --help)"},
      {{"--replay", "end scene=16 dot=9" + g + " points=5"},
       "--replay 'end scene=16 dot=9 generator=1,2,3,4 points=5' has dot=9, and dots go from 1 "
       "to 8 (see --help)"},
      {{"--replay", "end scene=16 generator=0,0,0,0 points=5"},
       "--replay 'end scene=16 generator=0,0,0,0 points=5' has generator=0,0,0,0, not a state "
       "of the show's generator (see --help)"},
      {{"--replay", "end scene=16 size=16385x10" + g + " points=5"},
       "the --replay line's size=16385x10 is more than 16384 a side; give --size (see --help)"},
      {{"--replay", kStartLine},
       "--replay of a start line needs --points: only an end line gives them (see --help)"},
      {{"--replay", kEndLine, "--points", "5"},
       "--replay of an end line takes no --points: the line gives them (see --help)"},
      {{"--replay", kEndLine, "--scene", "16"},
       "--replay takes no --scene: the line gives the scene and the generator (see --help)"},
      {{"--generator", kLoggedText, "--replay", kEndLine},
       "--replay takes no --generator: the line gives the scene and the generator (see --help)"},
      {{"--replay", kEndLine, "--draws", "0.5"},
       "--replay takes no --draws: the line gives the scene and the generator (see --help)"},
      {{"--seed=3", "--replay", kEndLine},
       "--replay takes no --seed: the line gives the scene and the generator (see --help)"},
      {{"--replay", kEndLine, "--replay", kEndLine}, "--replay given twice (see --help)"},
      {{"--replay", kEndLine, "--dot", "2", "--trace"},
       "--trace lists positions; it takes no --dot (see --help)"},
      {{"--replay", kEndLine, "--list"}, "--list takes no other options (see --help)"},
      {{"--scene", "1", "--generator", kLoggedText, "--draws", "0.5"},
       "--generator takes no --draws: the show's generator makes every draw (see --help)"},
      {{"--scene", "1", "--generator", kLoggedText, "--seed", "2"},
       "--generator takes no --seed: the show's generator makes every draw (see --help)"},
      {{"--generator", kLoggedText}, "missing --scene or --replay (see --help)"},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    // Equality also proves that the parse failed, since no expected message is empty.
    EXPECT_EQ(r.error, c.message) << c.args.front() << " " << c.args.back();
  }
  // The all-zero state is well formed but refused, because a xoshiro generator can't leave it.
  // 10000000000000000 has 17 hex digits, which is 2^64 and one too many for a word. The last entry
  // differs from a good state by a trailing space alone.
  for (const std::string bad : {"0,0,0,0", "1,2,3", "1,2,3,4,5", "1,2,3,x", "", "1,2,3,-4",
                                "1,2,3,10000000000000000", "1,2,3,4 "}) {
    const ParseResult r = Parse({"--scene", "1", "--generator", bad});
    // The expected text is built with Quoted, so this checks the message around the value and
    // leaves the form of quoting to the rows above.
    EXPECT_EQ(r.error, "--generator " + common::Quoted(bad) +
                           " is not a state of the show's generator (four 64-bit hex words, "
                           "comma-separated, not all zero) (see --help)");
  }
}

}  // namespace
}  // namespace still

// The command line of attractor-still, parsed in-process.

#include "still/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace still {
namespace {

ParseResult Parse(const std::vector<std::string>& args) { return ParseOptions(args); }

TEST(StillOptions, DefaultsAreTheShowsSurfaceAndAFixedSeed) {
  const ParseResult r = Parse({"--scene", "LORENZ2"});
  ASSERT_TRUE(r.ok()) << r.error;
  const Options& o = r.options;
  EXPECT_EQ(o.mode, Mode::kRender);
  EXPECT_EQ(o.scene->number, 27);
  EXPECT_EQ(o.points, 2'000'000);
  EXPECT_TRUE(o.draws.empty());
  EXPECT_EQ(o.seed, kDefaultSeed);
  EXPECT_EQ(o.width, 1024);
  EXPECT_EQ(o.height, 768);
  EXPECT_FALSE(o.trace);
  EXPECT_EQ(o.dot, 1);
  EXPECT_EQ(OutputPath(o), "LORENZ2.png");
}

TEST(StillOptions, SceneByNumberOrNameInAnyCase) {
  struct Case {
    std::string arg;
    int number;
  };
  const Case cases[] = {{"1", 1},        {"31", 31},      {"Hop3", 16}, {"TP8", 25},
                        {"E8A", 12},     {"027", 27},     {"hop3", 16}, {"HOP3", 16},
                        {"lorenz2", 27}, {"Rossler", 31}, {"e8a", 12}};
  for (const Case& c : cases) {
    const ParseResult r = Parse({"--scene", c.arg});
    ASSERT_TRUE(r.ok()) << c.arg << ": " << r.error;
    EXPECT_EQ(r.options.scene->number, c.number) << c.arg;
  }
}

TEST(StillOptions, EveryValueIsTakenBothSeparateAndAfterAnEqualsSign) {
  for (const bool joined : {false, true}) {
    const std::vector<std::pair<std::string, std::string>> given = {
        {"--scene", "Hop1"},
        {"--points", "9223372036854775807"},
        {"--draws", "0,0.5,.25"},
        {"--seed", "18446744073709551615"},
        {"--size", "16384x1"},
        {"--output", "out/a.png"},
        {"--dot", "8"}};
    std::vector<std::string> args;
    for (const auto& [name, value] : given) {
      if (joined) {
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
    EXPECT_EQ(o.draws, (std::vector<float>{0.0f, 0.5f, 0.25f}));
    EXPECT_EQ(o.seed, UINT64_MAX);
    EXPECT_EQ(o.width, 16384);
    EXPECT_EQ(o.height, 1);
    EXPECT_EQ(o.dot, 8);
    EXPECT_EQ(OutputPath(o), "out/a.png");
  }
}

TEST(StillOptions, DrawsRoundToTheNearestSinglePrecisionValue) {
  const float below_one = std::nextafter(1.0f, 0.0f);  // 1 - 2^-24
  struct Case {
    std::string text;
    float expected;
  };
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
    ASSERT_EQ(r.options.draws.size(), 1u);
    EXPECT_EQ(r.options.draws[0], c.expected) << c.text;
  }
}

TEST(StillOptions, BadInputNamesTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string problem;  // a part of the one-line message
  };
  const Case cases[] = {
      {{}, "missing --scene"},
      {{"--points", "5"}, "missing --scene"},
      {{"--scene", "0"}, "--scene '0' names no scene (a number from 1 to 31"},
      {{"--scene", "32"}, "--scene '32' names no scene"},
      {{"--scene", "lorenz9"}, "--scene 'lorenz9' names no scene"},
      {{"--scene", "99999999999999999999"}, "--scene '99999999999999999999' names no scene"},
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
      {{"--scene", "1", "--colour", "9"}, "unknown option '--colour'"},
      {{"--s", "1"}, "ambiguous option '--s': --scene, --seed or --size?"},
      {{"-scene", "1"}, "unknown option '-scene'"},
      {{"--scene", "1", "extra"}, "unexpected argument 'extra'"},
      {{"--scene", "1", "--scene", "2"}, "--scene given twice"},
      {{"--scene", "1", "--trace", "--trace"}, "--trace given twice"},
      {{"--scene", "1", "--trace=yes"}, "--trace takes no value"},
      {{"--scene", "1", "--trace", "--output", "a.png"}, "takes no --output"},
      {{"--list", "--scene", "1"}, "--list takes no other options"},
  };
  for (const Case& c : cases) {
    const ParseResult r = Parse(c.args);
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_FALSE(r.ok()) << line;
    EXPECT_NE(r.error.find(c.problem), std::string::npos) << line << "-> " << r.error;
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
  EXPECT_EQ(Parse({"--version", "--scene", "99"}).error.find("--scene '99'"), 0u);
  EXPECT_EQ(Parse({"--version=1"}).error, "--version takes no value (see --help)");
}

TEST(StillOptions, HelpWinsOverEverythingElse) {
  EXPECT_EQ(Parse({"--scene", "nope", "--help"}).options.mode, Mode::kHelp);
  EXPECT_EQ(Parse({"--list"}).options.mode, Mode::kList);
  EXPECT_NE(UsageText().find("--scene <1..31 | procedure name>"), std::string_view::npos);
}

}  // namespace
}  // namespace still

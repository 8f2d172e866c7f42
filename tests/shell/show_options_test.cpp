// The show's command line: every good line and the target it chooses, every
// bad line and its one-line message.

#include "shell/show_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shell/show_target.h"

namespace shell {
namespace {

struct GoodLine {
  std::vector<std::string> args;
  const char* xscreensaver_window;  // nullptr: not set
  ShowAction action;
  TargetKind target;
  uint32_t host_window;
};

void PrintTo(const GoodLine& c, std::ostream* out) {
  for (const std::string& a : c.args) *out << a << ' ';
  if (c.xscreensaver_window != nullptr) *out << "XSCREENSAVER_WINDOW=" << c.xscreensaver_window;
}

class GoodLineTest : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLineTest, ChoosesItsTarget) {
  const GoodLine& c = GetParam();
  const ShowParse parsed = ParseShowOptions(c.args, c.xscreensaver_window);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.options.action, c.action);
  if (c.action != ShowAction::kShow) return;
  EXPECT_EQ(parsed.options.target, c.target);
  EXPECT_EQ(ShowTarget(parsed.options).HostWindow(), c.host_window);
}

constexpr auto kShow = ShowAction::kShow;
constexpr auto kFull = TargetKind::kFullScreen;
constexpr auto kHost = TargetKind::kHostWindow;
constexpr auto kRoot = TargetKind::kRootWindow;

const GoodLine kGoodLines[] = {
    // No options: today's show, whatever the environment says.
    {{}, nullptr, kShow, kFull, 0},
    {{}, "0x400007", kShow, kFull, 0},
    {{"--window"}, nullptr, kShow, TargetKind::kWindow, 0},
    {{"-window"}, nullptr, kShow, TargetKind::kWindow, 0},
    // --root: the daemon's window, hex (xscreensaver) or decimal (xsecurelock).
    {{"--root"}, "0x400007", kShow, kHost, 0x400007},
    {{"-root"}, "0X1A2b3C", kShow, kHost, 0x1A2B3C},
    {{"-root"}, "4194311", kShow, kHost, 4194311},
    {{"--root"}, "4294967295", kShow, kHost, 4294967295u},
    {{"--root"}, nullptr, kShow, kRoot, 0},
    {{"--root"}, "", kShow, kRoot, 0},
    // --window-id, in every spelling; it wins over --root and the environment.
    {{"--window-id", "0x2c00003"}, nullptr, kShow, kHost, 0x2c00003},
    {{"--window-id=46137347"}, nullptr, kShow, kHost, 46137347},
    {{"-window-id", "0x2C00003"}, nullptr, kShow, kHost, 0x2c00003},
    {{"-window-id=010"}, nullptr, kShow, kHost, 10},  // decimal, not octal
    {{"--root", "--window-id", "0x2c00003"}, "0x400007", kShow, kHost, 0x2c00003},
    {{"--window-id", "77", "-root"}, nullptr, kShow, kHost, 77},
    // A unique abbreviation is the option, as getopt has it.
    {{"--roo"}, nullptr, kShow, kRoot, 0},
    // --help wins over everything else on the line, even a fault.
    {{"--help"}, nullptr, ShowAction::kHelp, kFull, 0},
    {{"-help"}, nullptr, ShowAction::kHelp, kFull, 0},
    {{"--bogus", "--help"}, nullptr, ShowAction::kHelp, kFull, 0},
    {{"--window-id", "zz", "--version", "--help", "stray"}, nullptr, ShowAction::kHelp, kFull, 0},
    {{"--version"}, nullptr, ShowAction::kVersion, kFull, 0},
    {{"-version", "--root"}, nullptr, ShowAction::kVersion, kFull, 0},
};

INSTANTIATE_TEST_SUITE_P(Lines, GoodLineTest, ::testing::ValuesIn(kGoodLines));

struct BadLine {
  std::vector<std::string> args;
  const char* xscreensaver_window;
  const char* message;  // the whole line
};

void PrintTo(const BadLine& c, std::ostream* out) {
  for (const std::string& a : c.args) *out << a << ' ';
}

class BadLineTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLineTest, NamesTheFaultOnOneLine) {
  const BadLine& c = GetParam();
  const ShowParse parsed = ParseShowOptions(c.args, c.xscreensaver_window);
  EXPECT_EQ(parsed.error, c.message);
  EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

const BadLine kBadLines[] = {
    {{"--bogus"}, nullptr, "unknown option '--bogus' (see --help)"},
    {{"-x"}, nullptr, "unknown option '-x' (see --help)"},
    {{"-rootx"}, nullptr, "unknown option '-rootx' (see --help)"},
    {{"--root", "extra"}, nullptr, "unexpected argument 'extra' (see --help)"},
    {{"extra", "--root"}, nullptr, "unexpected argument 'extra' (see --help)"},
    {{""}, nullptr, "unexpected argument '' (see --help)"},
    {{"-"}, nullptr, "unexpected argument '-' (see --help)"},
    // After "--" nothing is an option, not even --help.
    {{"--", "--help"}, nullptr, "unexpected argument '--help' (see --help)"},
    {{"--win"}, nullptr, "ambiguous option '--win': --window or --window-id? (see --help)"},
    {{"--window-id"}, nullptr, "--window-id needs a value (see --help)"},
    {{"-window-id"}, nullptr, "-window-id needs a value (see --help)"},
    {{"--root=yes"}, nullptr, "--root takes no value (see --help)"},
    {{"--window-id", "zz"},
     nullptr,
     "--window-id 'zz' is not a window id (a decimal or 0x hex number, not 0) (see --help)"},
    {{"--window-id="},
     nullptr,
     "--window-id '' is not a window id (a decimal or 0x hex number, not 0) (see --help)"},
    {{"-window-id", "0"},
     nullptr,
     "-window-id '0' is not a window id (a decimal or 0x hex number, not 0) (see --help)"},
    {{"--window-id", "0x"},
     nullptr,
     "--window-id '0x' is not a window id (a decimal or 0x hex number, not 0) (see --help)"},
    {{"--window-id", "-5"},
     nullptr,
     "--window-id '-5' is not a window id (a decimal or 0x hex number, not 0) (see --help)"},
    {{"--window-id", "4294967296"},
     nullptr,
     "--window-id '4294967296' is not a window id (a decimal or 0x hex number, not 0) (see "
     "--help)"},
    {{"--window-id", " 12"},
     nullptr,
     "--window-id ' 12' is not a window id (a decimal or 0x hex number, not 0) (see --help)"},
    // Control characters are shown escaped, as Bash would take them back: the
    // message stays one line.
    {{"--window-id", "1\n2"},
     nullptr,
     "--window-id $'1\\n2' is not a window id (a decimal or 0x hex number, not 0) (see --help)"},
    {{"--x\x1b[2J'"}, nullptr, "unknown option $'--x\\E[2J\\'' (see --help)"},
    {{"--root", "--root"}, nullptr, "--root given twice (see --help)"},
    {{"--window-id", "1", "-window-id=2"}, nullptr, "-window-id given twice (see --help)"},
    {{"--window", "--root"},
     nullptr,
     "--window goes with neither --root nor --window-id (see --help)"},
    {{"--window-id", "5", "--window"},
     nullptr,
     "--window goes with neither --root nor --window-id (see --help)"},
    {{"--root"},
     "0x12zz",
     "XSCREENSAVER_WINDOW '0x12zz' is not a window id (a decimal or 0x hex number, not 0)"},
};

INSTANTIATE_TEST_SUITE_P(Lines, BadLineTest, ::testing::ValuesIn(kBadLines));

// getopt keeps its state in globals: a fault must not leak into the next read.
TEST(ShowOptionsTest, EachReadStartsAfresh) {
  EXPECT_FALSE(ParseShowOptions({"--root", "-x"}, nullptr).ok());
  const ShowParse again = ParseShowOptions({"--window-id", "9"}, nullptr);
  ASSERT_TRUE(again.ok()) << again.error;
  EXPECT_EQ(again.options.host_window, 9u);
}

TEST(ShowOptionsTest, UsageNamesEveryOptionAndVersionItsNumber) {
  const std::string usage = ShowUsage();
  for (const char* option : {"--help", "--version", "--root", "--window-id ID", "--window"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(usage.back(), '\n');
  const std::string version = ShowVersion();
  EXPECT_TRUE(version.starts_with("attractor-show ")) << version;
  EXPECT_EQ(version.find('\n'), version.size() - 1) << version;
}

}  // namespace
}  // namespace shell

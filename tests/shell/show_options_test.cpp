// The show's command line: every good line and the target it chooses, every
// bad line and its one-line message.

#include "shell/show/show_options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "attractors/scenes.h"
#include "shell/show/show_target.h"

namespace shell {
namespace {

// Feeds argument lists to ParseShowOptions and checks the ShowParse that comes back: options when
// the line is good, a one-line message when it is not. Tables of rows drive the parameterised
// tests, one each for targets, faults, Wayland paths and settings, and a row holds the words of
// the line and what they must give. The target is asked of a ShowTarget built from the options, so
// parser and target are tested together. Single tests at the end cover what a table cannot hold:
// scene and family names, the longest list, repeated reads and the usage text.
struct GoodLine {
  std::vector<std::string> args;
  const char* xscreensaver_window;  // nullptr: not set
  ShowAction action;
  TargetKind target;
  uint32_t host_window;
};

// GoogleTest finds this overload by the type's namespace and prints a failing row with it;
// otherwise it would dump the struct's raw bytes.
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
  // For --help and --version only the action counts, so the target and window in those rows are
  // never looked at.
  if (c.action != ShowAction::kShow) return;
  EXPECT_EQ(parsed.options.target, c.target);
  // Asked of the target and not of the raw option, because with --root the number comes from the
  // environment. Targets that have no host window must answer 0.
  EXPECT_EQ(ShowTarget(parsed.options).HostWindow(), c.host_window);
}

// Short names that keep a row of the table on one line.
constexpr auto kShow = ShowAction::kShow;
constexpr auto kFull = TargetKind::kFullScreen;
constexpr auto kHost = TargetKind::kHostWindow;
constexpr auto kRoot = TargetKind::kRootWindow;

// Each row gives the words, XSCREENSAVER_WINDOW, the action, the target and the host window. The
// same --root is kHostWindow with 0x400007 in the environment and kRootWindow when the variable is
// not set. Decimal and hex must agree: 4194311 is 0x400007, and 46137347 is 0x2c00003. 4294967295
// is the largest id that fits in 32 bits.
const GoodLine kGoodLines[] = {
    // No options: today's show, whatever the environment says.
    {{}, nullptr, kShow, kFull, 0},
    {{}, "0x400007", kShow, kFull, 0},
    {{"--window"}, nullptr, kShow, TargetKind::kWindow, 0},
    {{"-window"}, nullptr, kShow, TargetKind::kWindow, 0},
    // --idle: the full-screen show, ended by any input too.
    {{"--idle"}, nullptr, kShow, TargetKind::kIdleScreen, 0},
    {{"-idle", "--output", "DP-1"}, "0x400007", kShow, TargetKind::kIdleScreen, 0},
    // --wallpaper: under every window, whatever the environment says.
    {{"--wallpaper"}, "0x400007", kShow, TargetKind::kWallpaper, 0},
    {{"-wallpaper", "--output", "DP-1", "--monitors", "primary"},
     nullptr,
     kShow,
     TargetKind::kWallpaper,
     0},
    // ... or in the window given, in either order.
    {{"--wallpaper", "--window-id", "0x2c00003"},
     "0x400007",
     kShow,
     TargetKind::kHostWallpaper,
     0x2c00003},
    {{"-window-id=77", "-wallpaper"}, nullptr, kShow, TargetKind::kHostWallpaper, 77},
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
    // --help wins over everything else on the line, even a fault.
    {{"--help"}, nullptr, ShowAction::kHelp, kFull, 0},
    {{"-help"}, nullptr, ShowAction::kHelp, kFull, 0},
    {{"--bogus", "--help"}, nullptr, ShowAction::kHelp, kFull, 0},
    {{"--window-id", "zz", "--version", "--help", "stray"}, nullptr, ShowAction::kHelp, kFull, 0},
    {{"--version"}, nullptr, ShowAction::kVersion, kFull, 0},
    {{"-version", "--root"}, nullptr, ShowAction::kVersion, kFull, 0},
};

// Each row becomes a test of its own, numbered from 0 by its place in the table, so a row put in
// the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Lines, GoodLineTest, ::testing::ValuesIn(kGoodLines));

struct BadLine {
  std::vector<std::string> args;
  // Matters only to the rows that read the environment through --root; a fault found there is
  // reported under the variable's name and without the pointer to --help.
  const char* xscreensaver_window;
  // Compared in full, so a change of wording in the parser has to be made here as well.
  const char* message;  // the whole line
};

// Prints the words alone; the environment of a failing row has to be looked up in the table.
void PrintTo(const BadLine& c, std::ostream* out) {
  for (const std::string& a : c.args) *out << a << ' ';
}

class BadLineTest : public ::testing::TestWithParam<BadLine> {};

// Used by two tables, this one's faults of form and target and the settings' bad values further
// down.
TEST_P(BadLineTest, NamesTheFaultOnOneLine) {
  const BadLine& c = GetParam();
  const ShowParse parsed = ParseShowOptions(c.args, c.xscreensaver_window);
  EXPECT_EQ(parsed.error, c.message);
  // Holds for the table too: a row whose expected text had a line break in it would pass the check
  // above and fail here.
  EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
}

// The message repeats the option as it was typed, with one dash or two, and for a repeated option
// it names the second spelling: "--window-id 1 -window-id=2" complains of -window-id. 4294967296
// is one more than 32 bits hold and must be refused, not wrapped round to 0. Where a line breaks
// several rules the row also fixes which is reported: --wallpaper with --window-id and --window is
// told about --window, not about --wallpaper.
const BadLine kBadLines[] = {
    {{"--bogus"}, nullptr, "unknown option '--bogus' (see --help)"},
    {{"-x"}, nullptr, "unknown option '-x' (see --help)"},
    // Options are taken in full only: an abbreviation, unique or not, is
    // named with the options it may have meant, as is a slip of a letter.
    {{"-rootx"}, nullptr, "unknown option '-rootx': did you mean -root? (see --help)"},
    {{"--roo"}, nullptr, "unknown option '--roo': did you mean --root? (see --help)"},
    {{"--scen", "3"}, nullptr, "unknown option '--scen': did you mean --scenes? (see --help)"},
    {{"--sec"}, nullptr, "unknown option '--sec': did you mean --seconds? (see --help)"},
    {{"--sec=5"}, nullptr, "unknown option '--sec=5': did you mean --seconds? (see --help)"},
    {{"--fp=1"}, nullptr, "unknown option '--fp=1': did you mean --fps? (see --help)"},
    {{"--pase", "1000"}, nullptr, "unknown option '--pase': did you mean --pace? (see --help)"},
    {{"--hel"}, nullptr, "unknown option '--hel': did you mean --help? (see --help)"},
    {{"--seeds", "4"}, nullptr, "unknown option '--seeds': did you mean --seed? (see --help)"},
    {{"--skipdark"},
     nullptr,
     "unknown option '--skipdark': did you mean --skip-dark? (see --help)"},
    {{"--window-i", "7"},
     nullptr,
     "unknown option '--window-i': did you mean --window-id? (see --help)"},
    {{"--root", "extra"}, nullptr, "unexpected argument 'extra' (see --help)"},
    {{"extra", "--root"}, nullptr, "unexpected argument 'extra' (see --help)"},
    {{""}, nullptr, "unexpected argument '' (see --help)"},
    {{"-"}, nullptr, "unexpected argument '-' (see --help)"},
    // After "--" nothing is an option, not even --help.
    {{"--", "--help"}, nullptr, "unexpected argument '--help' (see --help)"},
    {{"--win"},
     nullptr,
     "unknown option '--win': did you mean --window or --window-id? (see --help)"},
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
    {{"--wayland", "x11"}, nullptr, "--wayland 'x11' is not auto, layer or window (see --help)"},
    {{"--output="}, nullptr, "--output '' is not an output's name (DP-1, HDMI-A-1) (see --help)"},
    {{"--window", "--output", "DP-1"},
     nullptr,
     "--output goes only with the full-screen show and --wallpaper (see --help)"},
    {{"--root", "--wayland", "layer"},
     nullptr,
     "--wayland layer goes only with the full-screen show and --wallpaper (see --help)"},
    {{"--output", "DP-1", "--wayland", "window"},
     nullptr,
     "--output goes with the layer shell, not --wayland window (see --help)"},
    {{"--idle", "--window"}, nullptr, "--idle goes only with the full-screen show (see --help)"},
    {{"--root", "--idle"}, "0x400007", "--idle goes only with the full-screen show (see --help)"},
    {{"--idle", "--window-id", "0x2c00003"},
     nullptr,
     "--idle goes only with the full-screen show (see --help)"},
    {{"--wallpaper", "--window"},
     nullptr,
     "--wallpaper goes with none of --window, --root and --idle (see --help)"},
    {{"--root", "--wallpaper"},
     "0x400007",
     "--wallpaper goes with none of --window, --root and --idle (see --help)"},
    {{"--wallpaper", "--idle"},
     nullptr,
     "--wallpaper goes with none of --window, --root and --idle (see --help)"},
    // A wallpaper in a given window is still no root window, try-out window
    // or idle screen, and covers no output of its own.
    {{"--window-id", "0x2c00003", "--wallpaper", "--root"},
     nullptr,
     "--wallpaper goes with none of --window, --root and --idle (see --help)"},
    {{"--wallpaper", "--window-id", "0x2c00003", "--window"},
     nullptr,
     "--window goes with neither --root nor --window-id (see --help)"},
    {{"--wallpaper", "--window-id", "0x2c00003", "--idle"},
     nullptr,
     "--idle goes only with the full-screen show (see --help)"},
    {{"--wallpaper", "--window-id", "0x2c00003", "--output", "DP-1"},
     nullptr,
     "--output goes only with the full-screen show and --wallpaper (see --help)"},
    {{"--wallpaper", "--window-id", "0x2c00003", "--wayland", "layer"},
     nullptr,
     "--wayland layer goes only with the full-screen show and --wallpaper (see --help)"},
    {{"--wallpaper", "--window-id", "zz"},
     nullptr,
     "--window-id 'zz' is not a window id (a decimal or 0x hex number, not 0) (see --help)"},
};

// The prefix sets these rows apart from the settings' rows, which run through the same test.
INSTANTIATE_TEST_SUITE_P(Lines, BadLineTest, ::testing::ValuesIn(kBadLines));

// How the full-screen show is made on Wayland, and the output it covers.
struct WaylandLine {
  std::vector<std::string> args;
  // What the target settles on, which need not be the word given: "--wayland auto" with an output
  // ends as kLayer.
  WaylandPath path;
  // Empty where the line names no output.
  const char* output;
};

void PrintTo(const WaylandLine& c, std::ostream* out) {
  for (const std::string& a : c.args) *out << a << ' ';
}

class WaylandLineTest : public ::testing::TestWithParam<WaylandLine> {};

TEST_P(WaylandLineTest, ChoosesThePathAndTheOutput) {
  const WaylandLine& c = GetParam();
  // No environment here: none of these rows depends on the daemon's window.
  const ShowParse parsed = ParseShowOptions(c.args, nullptr);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  const ShowTarget target(parsed.options);
  EXPECT_EQ(target.Wayland(), c.path);
  EXPECT_EQ(target.Output(), c.output);
}

// Two rules pull kAuto one way or the other. Naming an output forces kLayer, and a target other
// than the full-screen show or a wallpaper forces kWindow, even when auto is asked for by name.
// What is left stays kAuto, to be decided later than the command line.
const WaylandLine kWaylandLines[] = {
    {{}, WaylandPath::kAuto, ""},
    {{"--wayland", "layer"}, WaylandPath::kLayer, ""},
    {{"--wayland=window"}, WaylandPath::kWindow, ""},
    {{"-wayland", "auto"}, WaylandPath::kAuto, ""},
    // Only the layer shell can choose an output.
    {{"--output", "HDMI-A-1"}, WaylandPath::kLayer, "HDMI-A-1"},
    {{"--output=DP-2", "--wayland", "auto"}, WaylandPath::kLayer, "DP-2"},
    // The layer shell makes only the full-screen show.
    {{"--window"}, WaylandPath::kWindow, ""},
    {{"--window", "--wayland", "auto"}, WaylandPath::kWindow, ""},
    {{"--root"}, WaylandPath::kWindow, ""},
    // A wallpaper is made through the layer shell too, on any output.
    {{"--wallpaper"}, WaylandPath::kAuto, ""},
    {{"--wallpaper", "--output", "DP-2"}, WaylandPath::kLayer, "DP-2"},
};

// The prefix Lines serves several suites here; it has to be unique only within one suite.
INSTANTIATE_TEST_SUITE_P(Lines, WaylandLineTest, ::testing::ValuesIn(kWaylandLines));

// The settings: each option's good values in each spelling, and what the
// show is told.
struct SettingLine {
  std::vector<std::string> args;
  // A plain function pointer, so the lambdas in the table cannot capture anything. Each is handed
  // a fresh set of defaults and changes only what its line should change.
  void (*expect)(ShowSettings&);  // the defaults changed as the line says
};

void PrintTo(const SettingLine& c, std::ostream* out) {
  for (const std::string& a : c.args) *out << a << ' ';
}

class SettingLineTest : public ::testing::TestWithParam<SettingLine> {};

// The expected settings are built by editing the defaults, so a row also checks that its option
// leaves the other settings alone. With "--dot=8", a parser that changed the pace too would fail.
TEST_P(SettingLineTest, TellsTheShow) {
  const SettingLine& c = GetParam();
  const ShowParse parsed = ParseShowOptions(c.args, nullptr);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // Starts from ShowSettings' own defaults. The table's first row checks those by value, so the
  // other rows do not rest on defaults that nobody has looked at.
  ShowSettings expected;
  c.expect(expected);
  // The check that counts: it compares whole settings, including fields such as fps, dot and
  // history that have no line of their own below.
  EXPECT_TRUE(parsed.options.settings == expected);
  // Adds no new condition. When the comparison above fails it can only say false, while this line
  // and those after it print the two values that differ.
  EXPECT_EQ(parsed.options.settings.pace, expected.pace);
  EXPECT_EQ(parsed.options.settings.seconds, expected.seconds);
  EXPECT_EQ(parsed.options.settings.scenes, expected.scenes);
  EXPECT_EQ(parsed.options.settings.seed, expected.seed);
  EXPECT_EQ(parsed.options.settings.log, expected.log);
}

// A row that leaves its lambda empty says that the line amounts to the defaults. "--wallpaper
// --pace max --seconds 10" is one: it undoes both of the wallpaper's own values, which also shows
// that max is the same as the default pace of 0.
const SettingLine kSettingLines[] = {
    // Nothing given: as fast as the machine, 10 s, every scene, no overlay,
    // single pixels, the clock's seed, no log.
    {{},
     [](ShowSettings& s) {
       // This row changes nothing and looks at the defaults instead, which the other rows take as
       // their starting point.
       EXPECT_EQ(s.pace, 0);
       EXPECT_EQ(s.seconds, 10);
       // Fatal, so that the loop does not read past a shorter list. It leaves only this lambda;
       // the comparisons in the test still run.
       ASSERT_EQ(s.scenes.size(), 31u);
       // Scene numbers start at 1 and list places at 0: scenes[0] is 1 and scenes[30] is 31.
       for (int i = 0; i < 31; ++i) EXPECT_EQ(s.scenes[i], i + 1);
       EXPECT_FALSE(s.fps);
       EXPECT_EQ(s.dot, 1);
       EXPECT_FALSE(s.seed.has_value());
       EXPECT_FALSE(s.log.has_value());
       EXPECT_FALSE(s.skip_dark);
       EXPECT_TRUE(s.every_monitor);
     }},
    {{"--pace", "1000"}, [](ShowSettings& s) { s.pace = 1000; }},
    {{"--pace=100000000"}, [](ShowSettings& s) { s.pace = 100'000'000; }},
    {{"-pace", "0050000"}, [](ShowSettings& s) { s.pace = 50'000; }},
    {{"-pace=1234567"}, [](ShowSettings& s) { s.pace = 1'234'567; }},
    {{"--pace", "max"}, [](ShowSettings& s) { s.pace = kUnpaced; }},
    // In another program's window: 300000 points a second and dark scenes
    // skipped unless told, "max" as fast as the machine there too.
    {{"--root"},
     [](ShowSettings& s) {
       // The pace and the dark scenes are the two defaults that change in another program's
       // window. The same happens under --root with no daemon's window in the environment, as
       // here.
       s.pace = kHostWindowPace;
       s.skip_dark = true;
     }},
    {{"-window-id", "0x400007"},
     [](ShowSettings& s) {
       // The bare number, where the row before uses the constant, so the default is checked as a
       // value and not only by name.
       s.pace = 300'000;
       s.skip_dark = true;
     }},
    {{"--root", "--pace=max"},
     [](ShowSettings& s) {
       // An explicit pace replaces the host window's default, but skip_dark keeps it: the two
       // defaults are settled apart from each other.
       s.pace = kUnpaced;
       s.skip_dark = true;
     }},
    {{"--window-id", "7", "--pace", "1000"},
     [](ShowSettings& s) {
       s.pace = 1000;
       s.skip_dark = true;
     }},
    {{"--root", "--keep-dark"}, [](ShowSettings& s) { s.pace = kHostWindowPace; }},
    {{"-keep-dark", "--window-id", "7"}, [](ShowSettings& s) { s.pace = kHostWindowPace; }},
    {{"--window"}, [](ShowSettings& s) { s.pace = kUnpaced; }},
    // A wallpaper: slow and long unless told, dark scenes kept as elsewhere
    // in a window of the show's own.
    {{"--wallpaper"},
     [](ShowSettings& s) {
       // skip_dark is left out on purpose: a wallpaper keeps its dark scenes, so the default false
       // must come through.
       s.pace = kWallpaperPace;
       s.seconds = kWallpaperSeconds;
     }},
    {{"--wallpaper", "--pace", "max", "--seconds", "10"}, [](ShowSettings&) {}},
    {{"--seconds=5", "-wallpaper", "--skip-dark"},
     [](ShowSettings& s) {
       // --seconds stands before -wallpaper and still wins. The wallpaper's defaults may fill only
       // what the line did not say, whatever the order of the words.
       s.pace = kWallpaperPace;
       s.seconds = 5;
       s.skip_dark = true;
     }},
    // In a given window it is the same wallpaper: not the host's defaults.
    {{"--window-id", "7", "--wallpaper"},
     [](ShowSettings& s) {
       // --window-id alone would mean the host's pace and skip_dark. Together with --wallpaper
       // neither applies, so the wallpaper has to be known before the defaults are chosen.
       s.pace = kWallpaperPace;
       s.seconds = kWallpaperSeconds;
     }},
    {{"--wallpaper", "--window-id", "7", "--pace", "max", "--skip-dark"},
     [](ShowSettings& s) {
       // The pace is missing here because max equals the default that this lambda starts from.
       s.seconds = kWallpaperSeconds;
       s.skip_dark = true;
     }},
    {{"--window", "--keep-dark"}, [](ShowSettings&) {}},
    {{"--keep-dark"}, [](ShowSettings&) {}},
    {{"--seconds", "1"}, [](ShowSettings& s) { s.seconds = 1; }},
    {{"-seconds=3600"}, [](ShowSettings& s) { s.seconds = 3600; }},
    {{"--dot", "1"}, [](ShowSettings& s) { s.dot = 1; }},
    {{"--dot=8"}, [](ShowSettings& s) { s.dot = 8; }},
    {{"-dot", "3"}, [](ShowSettings& s) { s.dot = 3; }},
    {{"--fps"}, [](ShowSettings& s) { s.fps = true; }},
    {{"-fps"}, [](ShowSettings& s) { s.fps = true; }},
    {{"--name"}, [](ShowSettings& s) { s.name = true; }},
    {{"--seed", "0"}, [](ShowSettings& s) { s.seed = 0; }},
    {{"--seed=18446744073709551615"}, [](ShowSettings& s) { s.seed = 18446744073709551615u; }},
    {{"-seed", "42"}, [](ShowSettings& s) { s.seed = 42; }},
    {{"--monitors", "primary"}, [](ShowSettings& s) { s.every_monitor = false; }},
    {{"--monitors=all"}, [](ShowSettings& s) { s.every_monitor = true; }},
    {{"--log", "scenes.log"}, [](ShowSettings& s) { s.log = "scenes.log"; }},
    {{"--log", "-"}, [](ShowSettings& s) { s.log = "-"; }},
    {{"-log=/tmp/a b"}, [](ShowSettings& s) { s.log = "/tmp/a b"; }},
    {{"--history", "none"}, [](ShowSettings& s) { s.history = "none"; }},
    {{"--history=./none"}, [](ShowSettings& s) { s.history = "./none"; }},
    {{"--skip-dark"}, [](ShowSettings& s) { s.skip_dark = true; }},
    {{"-skip-dark", "--root"},
     [](ShowSettings& s) {
       // Asked for by name, skip_dark ends as it would by default under --root; the option must
       // not toggle it.
       s.skip_dark = true;
       s.pace = kHostWindowPace;
     }},
    {{"--window", "--skip-dark"}, [](ShowSettings& s) { s.skip_dark = true; }},
    // Scenes by name in any case or by number, in the order given; a scene
    // given twice is kept twice.
    {{"--scenes", "Hop3"}, [](ShowSettings& s) { s.scenes = {16}; }},
    {{"--scenes=hop3,LORENZ2,e8a,31,1"},
     [](ShowSettings& s) {
       // The names stand for 16, 27 and 12. The list keeps the order of the line and is not
       // sorted.
       s.scenes = {16, 27, 12, 31, 1};
     }},
    {{"-scenes", "tp8,Tp8,25"},
     [](ShowSettings& s) {
       // Two spellings of one name and its number, 25, which give three entries: the parser must
       // not drop repeats.
       s.scenes = {25, 25, 25};
     }},
    {{"--scenes", "07"}, [](ShowSettings& s) { s.scenes = {7}; }},
    // A family, in any case, stands for its scenes in table order, and mixes
    // with scenes.
    {{"--scenes", "hopalong,Diamond"},
     [](ShowSettings& s) { s.scenes = {3, 14, 15, 16, 17, 18, 26}; }},
    {{"--scenes=FLOWS,1,Square-Root"},
     [](ShowSettings& s) { s.scenes = {5, 27, 28, 31, 1, 11, 12, 13}; }},
    // Settings go with every target.
    {{"--root", "--pace", "5000", "--fps", "--dot", "2"},
     [](ShowSettings& s) {
       // The explicit pace replaces kHostWindowPace, while skip_dark below is still the host
       // window's default, not something this line asked for.
       s.pace = 5000;
       s.fps = true;
       s.dot = 2;
       s.skip_dark = true;
     }},
    {{"--window", "--seconds", "2", "--scenes", "Comet", "--seed", "7", "--log", "x"},
     [](ShowSettings& s) {
       // The --window target adds no defaults of its own, so only the words given show up here.
       s.seconds = 2;
       s.scenes = {1};
       s.seed = 7;
       s.log = "x";
     }},
};

// A row fails under its number, with the words of its line printed beside it by PrintTo.
INSTANTIATE_TEST_SUITE_P(Lines, SettingLineTest, ::testing::ValuesIn(kSettingLines));

// Each setting's bad values: one line naming the option and what it takes.
const BadLine kBadSettingLines[] = {
    {{"--pace", "999"},
     nullptr,
     "--pace '999' is not a whole number from 1000 to 100000000, or max (see --help)"},
    {{"--pace=100000001"},
     nullptr,
     "--pace '100000001' is not a whole number from 1000 to 100000000, or max (see --help)"},
    {{"-pace", "-5000"},
     nullptr,
     "-pace '-5000' is not a whole number from 1000 to 100000000, or max (see --help)"},
    {{"--pace", "+5000"},
     nullptr,
     "--pace '+5000' is not a whole number from 1000 to 100000000, or max (see --help)"},
    {{"--pace", "5e4"},
     nullptr,
     "--pace '5e4' is not a whole number from 1000 to 100000000, or max (see --help)"},
    {{"--pace", "99999999999999999999999"},
     nullptr,
     "--pace '99999999999999999999999' is not a whole number from 1000 to 100000000, or max "
     "(see --help)"},
    {{"--pace", "MAX"},
     nullptr,
     "--pace 'MAX' is not a whole number from 1000 to 100000000, or max (see --help)"},
    {{"--pace="},
     nullptr,
     "--pace '' is not a whole number from 1000 to 100000000, or max (see --help)"},
    {{"--pace"}, nullptr, "--pace needs a value (see --help)"},
    {{"--seconds", "0"},
     nullptr,
     "--seconds '0' is not a whole number from 1 to 3600 (see --help)"},
    {{"--seconds", "3601"},
     nullptr,
     "--seconds '3601' is not a whole number from 1 to 3600 (see --help)"},
    {{"--seconds", "1.5"},
     nullptr,
     "--seconds '1.5' is not a whole number from 1 to 3600 (see --help)"},
    {{"--seconds", " 5"},
     nullptr,
     "--seconds ' 5' is not a whole number from 1 to 3600 (see --help)"},
    {{"--dot", "0"}, nullptr, "--dot '0' is not a whole number from 1 to 8 (see --help)"},
    {{"-dot=9"}, nullptr, "-dot '9' is not a whole number from 1 to 8 (see --help)"},
    {{"--seed", "18446744073709551616"},
     nullptr,
     "--seed '18446744073709551616' is not a whole number from 0 to 18446744073709551615 (see "
     "--help)"},
    {{"--seed", "-1"},
     nullptr,
     "--seed '-1' is not a whole number from 0 to 18446744073709551615 (see --help)"},
    {{"--seed", "0x10"},
     nullptr,
     "--seed '0x10' is not a whole number from 0 to 18446744073709551615 (see --help)"},
    {{"--fps=1"}, nullptr, "--fps takes no value (see --help)"},
    {{"--fps", "--fps"}, nullptr, "--fps given twice (see --help)"},
    {{"--skip-dark=yes"}, nullptr, "--skip-dark takes no value (see --help)"},
    {{"--keep-dark=1"}, nullptr, "--keep-dark takes no value (see --help)"},
    {{"--root", "--skip-dark", "--keep-dark"},
     nullptr,
     "--skip-dark and --keep-dark say opposite things (see --help)"},
    {{"--keep-dark", "--skip-dark"},
     nullptr,
     "--skip-dark and --keep-dark say opposite things (see --help)"},
    {{"--pace", "5000", "--pace", "6000"}, nullptr, "--pace given twice (see --help)"},
    {{"--log="}, nullptr, "--log '' is not a file name (a path, or - for stderr) (see --help)"},
    {{"--history="}, nullptr, "--history '' is not a file name (a path, or none) (see --help)"},
    {{"--scenes", "Hop6"},
     nullptr,
     "--scenes 'Hop6' has 'Hop6', which is no scene or family (scene names or numbers from 1 to "
     "31, or family names, "
     "comma-separated) (see --help)"},
    {{"--scenes", "Hop3,32"},
     nullptr,
     "--scenes 'Hop3,32' has '32', which is no scene or family (scene names or numbers from 1 to "
     "31, or family names, "
     "comma-separated) (see --help)"},
    {{"--scenes", "0"},
     nullptr,
     "--scenes '0' has '0', which is no scene or family (scene names or numbers from 1 to 31, or "
     "family names, "
     "comma-separated) (see --help)"},
    {{"--scenes", "Hop3, E1"},
     nullptr,
     "--scenes 'Hop3, E1' has ' E1', which is no scene or family (scene names or numbers from 1 to "
     "31, or family names, "
     "comma-separated) (see --help)"},
    {{"--scenes", "Hop3,,E1"},
     nullptr,
     "--scenes 'Hop3,,E1' has an empty entry (scene names or numbers from 1 to 31, or family "
     "names, "
     "comma-separated) (see --help)"},
    {{"--scenes", "Hop3,"},
     nullptr,
     "--scenes 'Hop3,' has an empty entry (scene names or numbers from 1 to 31, or family names, "
     "comma-separated) (see --help)"},
    {{"--scenes="},
     nullptr,
     "--scenes '' has an empty entry (scene names or numbers from 1 to 31, or family names, "
     "comma-separated) (see "
     "--help)"},
    {{"--scenes", "hop"},
     nullptr,
     "--scenes 'hop' has 'hop', which is no scene or family (scene names or numbers from 1 to 31, "
     "or family names, comma-separated) (see --help)"},
    {{"--scenes", "three ply"},
     nullptr,
     "--scenes 'three ply' has 'three ply', which is no scene or family (scene names or numbers "
     "from 1 to 31, or family names, comma-separated) (see --help)"},
    {{"-s", "5"},
     nullptr,
     "unknown option '-s': did you mean -scenes, -seconds, -seed or -skip-dark? (see --help)"},
    {{"--monitors", "both"}, nullptr, "--monitors 'both' is neither all nor primary (see --help)"},
    // A bad setting is found before the target is looked at.
    {{"--window", "--root", "--dot", "10"},
     nullptr,
     "--dot '10' is not a whole number from 1 to 8 (see --help)"},
};

// A second set of rows for BadLineTest, so its prefix must differ from Lines. Its limits are the
// neighbours of values accepted above: 999 and 100000001 against 1000 and 100000000 for the pace,
// 0 and 3601 against 1 and 3600 for the seconds. 18446744073709551616 is 2^64, one more than a
// seed can hold, and must be refused instead of wrapping round to 0.
INSTANTIATE_TEST_SUITE_P(Settings, BadLineTest, ::testing::ValuesIn(kBadSettingLines));

TEST(ShowOptionsTest, EverySceneIsNamedInAnyCase) {
  // Goes through the scene table itself, so a scene added there is tested without a change here.
  for (const attractors::Scene& scene : attractors::SceneTable()) {
    std::string lower(scene.name);
    std::string upper(scene.name);
    // The cast to unsigned char comes first because tolower is undefined for a negative char other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const ShowParse parsed = ParseShowOptions(
        {"--scenes", lower + "," + upper + "," + std::string(scene.name)}, nullptr);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    // One scene in three spellings gives its number three times, so a single list tests them
    // together. The round brackets matter: this is three copies of the number, where braces would
    // make a list of two entries.
    EXPECT_EQ(parsed.options.settings.scenes, std::vector<int16_t>(3, scene.number)) << scene.name;
  }
}

TEST(ShowOptionsTest, EveryFamilyIsNamedInAnyCaseAndListedInTheUsage) {
  const std::string usage = ShowUsage();
  for (const attractors::Family* family : attractors::kFamilies) {
    // The family's scene numbers in the order MembersOf gives them, which is the order the parser
    // has to produce.
    std::vector<int16_t> members;
    for (const attractors::SceneFacts* scene : attractors::MembersOf(*family)) {
      members.push_back(scene->number);
    }
    std::string upper(family->name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // As the table spells it and in capitals. One spelling at a time, so that the whole list is
    // one family's scenes and can be compared directly.
    for (const std::string& spelling : {std::string(family->name), upper}) {
      const ShowParse parsed = ParseShowOptions({"--scenes", spelling}, nullptr);
      ASSERT_TRUE(parsed.ok()) << parsed.error;
      EXPECT_EQ(parsed.options.settings.scenes, members) << spelling;
    }
    // Its line in the usage: the name, then its scenes.
    const size_t at = usage.find("\n  " + std::string(family->name) + " ");
    ASSERT_NE(at, std::string::npos) << family->name;
    // Cuts out the line without its breaks. With one break at 100 and the next at 140 it takes 39
    // characters, from 101 to 139.
    const std::string line = usage.substr(at + 1, usage.find('\n', at + 1) - at - 1);
    // Ties the usage to the table: the names must be joined by commas without spaces, which is
    // also how --scenes takes a list.
    EXPECT_TRUE(line.ends_with(" " + attractors::MemberNames(*family, ","))) << line;
  }
}

// A family counts as its scenes towards the longest list.
TEST(ShowOptionsTest, AFamilyCountsAsItsScenesInTheLongestList) {
  // The loop starts at 4 to make up for the family: 996 names follow it, so the text has 997
  // entries but stands for 4 + 996 = 1000 scenes.
  std::string list = "flows";  // 4 scenes
  for (int i = 4; i < 1000; ++i) list += ",Hop3";
  const ShowParse longest = ParseShowOptions({"--scenes", list}, nullptr);
  // The message may quote the whole list, thousands of characters long, so only its beginning is
  // printed.
  ASSERT_TRUE(longest.ok()) << longest.error.substr(0, 200);
  EXPECT_EQ(longest.options.settings.scenes.size(), 1000u);
  // One more makes 1001 scenes from 998 entries in the text. A limit that counted entries as
  // written would let it pass.
  const ShowParse longer = ParseShowOptions({"--scenes", "Hop3," + list}, nullptr);
  EXPECT_NE(longer.error.find("has more than 1000 entries"), std::string::npos)
      << longer.error.substr(0, 200);
}

TEST(ShowOptionsTest, ASceneListHasAtMostAThousandEntries) {
  std::string list = "1";
  // Starts at 1 for the entry already there: 999 more make exactly 1000, the longest list allowed.
  for (int i = 1; i < 1000; ++i) list += ",Hop3";
  const ShowParse longest = ParseShowOptions({"--scenes", list}, nullptr);
  ASSERT_TRUE(longest.ok()) << longest.error.substr(0, 200);
  EXPECT_EQ(longest.options.settings.scenes.size(), 1000u);
  // The 1001st entry is a good scene by itself, so the length is all there is to refuse.
  const ShowParse longer = ParseShowOptions({"--scenes", list + ",2"}, nullptr);
  // Only the two ends of the message are compared, as the list quoted between them is too long to
  // write out.
  EXPECT_TRUE(longer.error.starts_with("--scenes '1,Hop3,Hop3,")) << longer.error.substr(0, 200);
  EXPECT_TRUE(
      longer.error.ends_with(",2' has more than 1000 entries (scene names or numbers from 1 to 31, "
                             "or family names, comma-separated) (see "
                             "--help)"))
      << longer.error.substr(longer.error.size() - 200);
}

// getopt keeps its state in globals: a fault must not leak into the next read.
TEST(ShowOptionsTest, EachReadStartsAfresh) {
  // Stops at a fault on the second word. A read that took up from that place would miss or misread
  // the line below.
  EXPECT_FALSE(ParseShowOptions({"--root", "-x"}, nullptr).ok());
  const ShowParse again = ParseShowOptions({"--window-id", "9"}, nullptr);
  ASSERT_TRUE(again.ok()) << again.error;
  // The --root of the failed line must not have stayed behind either: the second line has to parse
  // as if it were the first.
  EXPECT_EQ(again.options.host_window, 9u);
}

TEST(ShowOptionsTest, UsageNamesEveryOptionAndVersionItsNumber) {
  const std::string usage = ShowUsage();
  // The placeholder after an option is part of the text looked for, so the usage must say which
  // options take a value and what it is called.
  for (const char* option : {"--help", "--version", "--root", "--window-id ID", "--window",
                             "--pace N", "--seconds S", "--scenes LIST", "--fps", "--dot N",
                             "--seed N", "--log FILE", "--skip-dark", "--keep-dark"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(usage.back(), '\n');
  const std::string version = ShowVersion();
  EXPECT_TRUE(version.starts_with("attractor-show ")) << version;
  // The first line break is the last character: one line, properly ended. A version with no line
  // break at all fails here too.
  EXPECT_EQ(version.find('\n'), version.size() - 1) << version;
}

}  // namespace
}  // namespace shell

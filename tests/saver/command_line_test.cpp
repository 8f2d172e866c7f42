// The real show's command line under a private X server: a bad line is one
// line on stderr and status 2, --help and --version print and end, and none
// of them opens a window.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <fnmatch.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/show_run.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

struct Line {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> environment;
  int status;
  const char* stdout_pattern;  // a shell pattern (fnmatch) for the whole of stdout
  const char* stderr_pattern;  // ... and of stderr, which is then one line
};

void PrintTo(const Line& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public ::testing::TestWithParam<Line> {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>();
    std::string error;
    if (!server_->Start(error)) server_error_ = error;
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override { ASSERT_TRUE(server_error_.empty()) << server_error_; }

  static std::unique_ptr<XvfbServer> server_;
  static std::string server_error_;
};

std::unique_ptr<XvfbServer> CommandLineTest::server_;
std::string CommandLineTest::server_error_;

TEST_P(CommandLineTest, StatusOutputAndNoWindow) {
  const Line& c = GetParam();
  Display* x = server_->Connection();
  // Every window made on the screen, even one that is gone again at once.
  XSelectInput(x, DefaultRootWindow(x), SubstructureNotifyMask);
  XSync(x, True);

  std::vector<std::string> argv = {ATTRACTOR_SHOW};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  // The private server's display, unless the line names another.
  std::vector<std::string> set = c.environment;
  if (std::none_of(set.begin(), set.end(),
                   [](const std::string& v) { return v.starts_with("DISPLAY="); })) {
    set.push_back("DISPLAY=" + server_->DisplayName());
  }
  ChildProcess show;
  show.CaptureStdout();
  std::string error;
  ASSERT_TRUE(show.Start(
      argv, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XSCREENSAVER_WINDOW"}, set, error))
      << error;
  const std::optional<int> status = show.WaitForExit(milliseconds(2000));
  ASSERT_TRUE(status.has_value()) << "still running after 2 s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == c.status)
      << DescribeWaitStatus(*status);
  const std::string out = show.Stdout();
  const std::string err = show.Stderr();
  EXPECT_EQ(fnmatch(c.stdout_pattern, out.c_str(), 0), 0) << out;
  EXPECT_EQ(fnmatch(c.stderr_pattern, err.c_str(), 0), 0) << err;
  if (c.stderr_pattern[0] != '\0') {
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "not one line: " << err;
  }

  XSync(x, False);
  XEvent event;
  EXPECT_FALSE(XCheckTypedEvent(x, CreateNotify, &event)) << "the show made a window";
  XSelectInput(x, DefaultRootWindow(x), NoEventMask);
}

// One line of ours on stderr, naming what was wrong, pointing to --help.
#define BAD(what) "attractor-show: " what " (see --help)\n"

const Line kLines[] = {
    {"Help", {"--help"}, {}, 0, "Usage: attractor-show *--window-id ID*\n", ""},
    {"HelpOneDash", {"-help"}, {}, 0, "Usage: attractor-show *", ""},
    {"HelpWinsOverAFault", {"--bogus", "-help"}, {}, 0, "Usage: attractor-show *", ""},
    {"Version", {"--version"}, {}, 0, "attractor-show [0-9]*.[0-9]*.[0-9]*\n", ""},
    {"UnknownOption", {"--bogus"}, {}, 2, "", BAD("unknown option '--bogus'")},
    {"StrayArgument", {"-root", "now"}, {}, 2, "", BAD("unexpected argument 'now'")},
    {"BadWindowId", {"--window-id", "0xZZ"}, {}, 2, "", BAD("--window-id '0xZZ' is not *")},
    {"MissingWindowId", {"-window-id"}, {}, 2, "", BAD("-window-id needs a value")},
    {"WindowWithRoot", {"--window", "--root"}, {}, 2, "", BAD("--window goes with neither *")},
    {"BadXscreensaverWindow",
     {"--root"},
     {"XSCREENSAVER_WINDOW=window"},
     2,
     "",
     "attractor-show: XSCREENSAVER_WINDOW 'window' is not a window id*\n"},
    // The settings: the option and what it takes.
    {"PaceTooLow",
     {"--pace", "999"},
     {},
     2,
     "",
     BAD("--pace '999' is not a whole number from 1000 to 100000000, or max")},
    {"SecondsNotANumber",
     {"-seconds=ten"},
     {},
     2,
     "",
     BAD("-seconds 'ten' is not a whole number from 1 to 3600")},
    {"NoSuchScene",
     {"--scenes", "Hop3,Hop9"},
     {},
     2,
     "",
     BAD("--scenes 'Hop3,Hop9' has 'Hop9', which is no scene or family \\(scene names or numbers "
         "from 1 to 31, or family names, comma-separated\\)")},
    {"DotTooLarge", {"--dot", "9"}, {}, 2, "", BAD("--dot '9' is not a whole number from 1 to 8")},
    {"SeedTooLarge",
     {"--seed", "18446744073709551616"},
     {},
     2,
     "",
     BAD("--seed '18446744073709551616' is not a whole number from 0 to 18446744073709551615")},
    // Input with a line end or an escape in it is quoted as a shell would
    // take it back: the message stays one line and sends the terminal nothing.
    {"LineEndInAScene",
     {"--scenes", "Ho\np3"},
     {},
     2,
     "",
     BAD("--scenes $'Ho\\\\np3' has $'Ho\\\\np3', which is no scene or family *")},
    {"EscapeInALogPath",
     {"--log", "/nonexistent/\x1B[2J.log"},
     {},
     1,
     "",
     "attractor-show: cannot open the scene log $'/nonexistent/\\\\E\\[2J.log': No such file or "
     "directory\n"},
    {"EscapeInTheDisplay",
     {},
     {"DISPLAY=:2\x1B]0;x\a19", "XDG_RUNTIME_DIR=/nonexistent"},
     1,
     "",
     "attractor-show: cannot open the display $':2\\\\E]0;x\\\\a19'\n"},
    {"EscapeInTheVideoDriver",
     {},
     {"SDL_VIDEODRIVER=ev\x1B[2Jdev"},
     1,
     "",
     "attractor-show: cannot start the video driver $'ev\\\\E\\[2Jdev': $'ev\\\\E\\[2Jdev*'\n"},
    // A log that cannot be opened: said before any window, status 1.
    {"LogNotOpened",
     {"--log", "/nonexistent/scenes.log"},
     {},
     1,
     "",
     "attractor-show: cannot open the scene log '/nonexistent/scenes.log': No such file or "
     "directory\n"},
    // A display that cannot be opened is named, and so is a Wayland socket that is
    // not there (no compositor of the developer's own session answers instead).
    {"DisplayNotThere",
     {},
     {"DISPLAY=:219", "XDG_RUNTIME_DIR=/nonexistent"},
     1,
     "",
     "attractor-show: cannot open the display ':219'\n"},
    {"DisplayNorWaylandThere",
     {},
     {"DISPLAY=:219", "XDG_RUNTIME_DIR=/nonexistent", "WAYLAND_DISPLAY=wayland-219"},
     1,
     "",
     "attractor-show: cannot open the display ':219', nor the Wayland display 'wayland-219' (no "
     "socket '/nonexistent/wayland-219')\n"},
    {"WaylandChosenNotThere",
     {},
     {"SDL_VIDEODRIVER=wayland", "XDG_RUNTIME_DIR=/nonexistent", "WAYLAND_DISPLAY=wayland-219"},
     1,
     "",
     "attractor-show: cannot open the Wayland display 'wayland-219' (no socket "
     "'/nonexistent/wayland-219')\n"},
    {"HostWindowDisplayNotThere",
     {"--window-id", "0x400007"},
     {"DISPLAY=:219"},
     1,
     "",
     "attractor-show: cannot open the display ':219'\n"},
};

INSTANTIATE_TEST_SUITE_P(Lines, CommandLineTest, ::testing::ValuesIn(kLines),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window_test

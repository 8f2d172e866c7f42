// The show run by Debian's real xscreensaver under a private X server: the
// daemon's own window shows the show, on every X screen, and the daemon ends
// it when it unblanks.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
// clang-format on
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/saver_host.h"
#include "support/show_run.h"
#include "support/two_monitor_server.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

constexpr const char* kXscreensaver = "/usr/bin/xscreensaver";
constexpr const char* kCommand = "/usr/bin/xscreensaver-command";

// How long a show may take to end after xscreensaver-command -deactivate.
constexpr milliseconds kEndLimit(2000);

// Whether `window` has `property`; its atoms, when it holds atoms (32 at
// most), in `atoms`.
bool ReadProperty(Display* x, Window window, Atom property, std::vector<Atom>& atoms) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(x, window, property, 0, 32, False, AnyPropertyType, &type,
                                     &format, &count, &after, &data);
  atoms.clear();
  if (got == Success && type == XA_ATOM && format == 32) {
    const auto* first = reinterpret_cast<const Atom*>(data);
    atoms.assign(first, first + count);
  }
  if (data != nullptr) XFree(data);
  return got == Success && type != None;
}

// The daemon's own window: the root window's child with _SCREENSAVER_VERSION.
Window DaemonWindow(Display* x) {
  const Atom version = XInternAtom(x, "_SCREENSAVER_VERSION", False);
  std::vector<Atom> ignored;
  for (Window window : TopLevelWindows(x)) {
    if (ReadProperty(x, window, version, ignored)) return window;
  }
  return None;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Gives xscreensaver-gfx an X event: a property change on the daemon's
// window, which it listens to. A window that is gone by now is no fault.
void WakeXscreensaverGfx(Display* x, Window daemon) {
  const Atom wake = XInternAtom(x, "ATTRACTOR_TEST_WAKE", False);
  const long value = 1;
  const XErrorHandler before = XSetErrorHandler(IgnoreXError);
  XChangeProperty(x, daemon, wake, XA_INTEGER, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(x, False);
  XSetErrorHandler(before);
}

class XscreensaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kXscreensaver, X_OK) != 0 || access(kCommand, X_OK) != 0) {
      GTEST_SKIP() << "xscreensaver is not installed (make test installs it)";
    }
    std::string error;
    ASSERT_TRUE(home_.Make(error)) << error;
  }

  void TearDown() override {
    if (daemon_ && daemon_->Running()) {
      Command("-exit");
      daemon_->WaitForExit(milliseconds(2000));
    }
    daemon_.reset();
  }

  // Starts the daemon, its saver list holding only the copied show, and
  // waits until it answers.
  void StartDaemon(const std::string& display) {
    display_ = display;
    ASSERT_TRUE(home_.WriteFile(".xscreensaver",
                                "mode: one\n"
                                "selected: 0\n"
                                "timeout: 1:00:00\n"
                                "cycle: 0\n"
                                "lock: False\n"
                                "fade: False\n"
                                "unfade: False\n"
                                "splash: False\n"
                                "dpmsEnabled: False\n"
                                "grabDesktopImages: False\n"
                                "grabVideoFrames: False\n"
                                "programs: " +
                                    home_.Show() + " --root \\n\n"));
    daemon_ = std::make_unique<ChildProcess>();
    std::string error;
    ASSERT_TRUE(daemon_->Start(
        home_.AsUser({kXscreensaver, "-no-splash", "-verbose"}),
        {"DISPLAY", "XSCREENSAVER_WINDOW", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "HOME"},
        {"DISPLAY=" + display_, "HOME=" + home_.Home(), "ATTRACTOR_SHOW_STATS=1"}, error))
        << error;
    ASSERT_TRUE(WaitUntil([&] { return !daemon_->Running() || Command("-time") == 0; },
                          milliseconds(10000)) &&
                daemon_->Running())
        << "xscreensaver did not start: " << daemon_->Stderr();
  }

  // Runs xscreensaver-command with `option`; its exit status.
  int Command(const char* option) {
    ChildProcess command;
    std::string error;
    if (!command.Start({kCommand, option}, {"DISPLAY"}, {"DISPLAY=" + display_}, error)) return -1;
    const std::optional<int> status = command.WaitForExit(milliseconds(5000));
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

  // Unblanks with xscreensaver-command -deactivate (a failed command fails
  // the test) and waits at most kEndLimit for each of `shows` to end; the
  // shows that still run.
  //
  // xscreensaver-gfx, which runs the hacks, ends them from an Xt signal
  // callback: its SIGTERM handler only marks the callback pending, and libXt
  // runs pending callbacks before it blocks in poll() and when a signal
  // interrupts poll(). A SIGTERM that lands between the two is seen only at
  // gfx's next X event or timer (seen here: 3 to 5 s later, the show never
  // signalled and drawing on). -deactivate makes that likely, a few runs in
  // a hundred: its ClientMessage wakes gfx as well as the daemon, just as the
  // daemon sends the SIGTERM. The wait keeps giving gfx X events, so that it
  // acts on the SIGTERM it has and what is timed is the show's own ending.
  std::vector<pid_t> DeactivateAndWaitForShowsToEnd(Display* x, const std::vector<pid_t>& shows) {
    const Window daemon = DaemonWindow(x);
    EXPECT_NE(daemon, static_cast<Window>(None)) << "no window with _SCREENSAVER_VERSION";
    EXPECT_EQ(Command("-deactivate"), 0) << "xscreensaver-command -deactivate failed";
    const auto running = [&] {
      std::vector<pid_t> still;
      for (pid_t pid : shows) {
        if (ProcessAlive(pid)) still.push_back(pid);
      }
      return still;
    };
    WaitUntil(
        [&] {
          if (daemon != None) WakeXscreensaverGfx(x, daemon);
          return running().empty();
        },
        kEndLimit);
    return running();
  }

  // Blanks the screen until every X screen in `screens` shows the show's
  // points, within 3 s of -activate. A scene that draws nothing is given a
  // fresh start (unblank, blank) a few times.
  void ActivateUntilLit(Display* x, const std::vector<int>& screens) {
    constexpr int kStarts = 4;
    for (int start = 1; start <= kStarts; ++start) {
      ASSERT_EQ(Command("-activate"), 0) << "xscreensaver-command -activate failed";
      if (WaitUntil(
              [&] {
                for (int screen : screens) {
                  if (TakeScreenshot(x, screen).LitCount() == 0) return false;
                }
                return true;
              },
              milliseconds(3000))) {
        return;
      }
      std::printf("start %d: nothing drawn within 3 s of -activate; again\n", start);
      ASSERT_EQ(DeactivateAndWaitForShowsToEnd(x, home_.ShowProcesses()), std::vector<pid_t>())
          << "the dark shows still run 2 s after -deactivate; xscreensaver says: "
          << daemon_->Stderr();
    }
    FAIL() << "no points on the screen within 3 s of -activate, " << kStarts
           << " times in a row; xscreensaver says: " << daemon_->Stderr();
  }

  void ExpectShowColoursOnly(Display* x, int screen) {
    std::string stray;
    EXPECT_TRUE(TakeScreenshot(x, screen).OnlyShowColours(stray))
        << "screen " << screen << ": " << stray;
  }

  SaverHome home_;
  std::unique_ptr<ChildProcess> daemon_;
  std::string display_;
};

TEST_F(XscreensaverTest, ActivateShowsTheShowInItsWindowAndDeactivateEndsIt) {
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  ASSERT_NO_FATAL_FAILURE(StartDaemon(server.DisplayName()));
  ASSERT_NO_FATAL_FAILURE(ActivateUntilLit(server.Connection(), {0}));
  ExpectShowColoursOnly(server.Connection(), 0);

  const std::vector<pid_t> shows = home_.ShowProcesses();
  ASSERT_EQ(shows.size(), 1u) << "not one show running";
  EXPECT_EQ(TopLevelWindowsMadeBy(server.Connection(), shows[0]), std::vector<Window>())
      << "the show made a window of its own";
  const double cpu = CpuShare(shows[0], milliseconds(1000));
  std::printf("CPU of the show inside xscreensaver: %.0f%% of one core\n", cpu * 100);

  EXPECT_EQ(DeactivateAndWaitForShowsToEnd(server.Connection(), shows), std::vector<pid_t>())
      << "the show still runs 2 s after -deactivate; xscreensaver says: " << daemon_->Stderr();
  // The stats line the show prints as it ends (ATTRACTOR_SHOW_STATS).
  WaitUntil([&] { return daemon_->Stderr().find("points/s") != std::string::npos; },
            milliseconds(1000));
  std::istringstream said(daemon_->Stderr());
  for (std::string line; std::getline(said, line);) {
    if (line.starts_with("attractor-show:")) std::printf("%s\n", line.c_str());
    EXPECT_EQ(line.find("attractor-show: lost"), std::string::npos) << line;
  }
}

TEST_F(XscreensaverTest, EveryXScreenShowsTheShow) {
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error, {"1024x768x24", "800x600x24"})) << error;
  ASSERT_NO_FATAL_FAILURE(StartDaemon(server.DisplayName()));
  ASSERT_NO_FATAL_FAILURE(ActivateUntilLit(server.Connection(), {0, 1}));
  ExpectShowColoursOnly(server.Connection(), 0);
  ExpectShowColoursOnly(server.Connection(), 1);
  const std::vector<pid_t> shows = home_.ShowProcesses();
  EXPECT_EQ(shows.size(), 2u) << "not one show for each screen";
  EXPECT_EQ(DeactivateAndWaitForShowsToEnd(server.Connection(), shows), std::vector<pid_t>())
      << "shows still run 2 s after -deactivate; xscreensaver says: " << daemon_->Stderr();
}

// The windows of the daemon's that carry the full-screen state: the ones the
// shows draw in.
std::vector<Window> FullScreenWindows(Display* x) {
  const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
  const Atom full_screen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
  std::vector<Window> found;
  std::vector<Atom> states;
  for (Window window : TopLevelWindows(x)) {
    if (ReadProperty(x, window, state, states) &&
        std::find(states.begin(), states.end(), full_screen) != states.end()) {
      found.push_back(window);
    }
  }
  return found;
}

// On two monitors whose modes can change, the daemon's full-screen windows
// unmapped and mapped again while the shows draw in them: every monitor
// keeps its mode, while the shows run and after the daemon has gone.
TEST_F(XscreensaverTest, WindowsMappedAgainOnTwoMonitorsLeaveEveryModeAsItWas) {
  std::string error;
  if (!TwoMonitorServer::Installed(error)) GTEST_SKIP() << error;
  TwoMonitorServer server;
  ASSERT_TRUE(server.Start(error)) << error;
  Display* x = server.Connection();
  const std::string modes = server.Modes();
  ASSERT_NO_FATAL_FAILURE(StartDaemon(server.DisplayName()));
  ASSERT_NO_FATAL_FAILURE(ActivateUntilLit(x, {0}));
  const std::vector<Window> windows = FullScreenWindows(x);
  ASSERT_FALSE(windows.empty()) << "no window of the daemon's in the full-screen state";
  const XErrorHandler before = XSetErrorHandler(IgnoreXError);
  for (Window window : windows) {
    XUnmapWindow(x, window);
    XSync(x, False);
    XMapWindow(x, window);
    XSync(x, False);
  }
  XSetErrorHandler(before);
  // A mode set comes within a frame of the map; none may come at all.
  EXPECT_FALSE(WaitUntil([&] { return server.Modes() != modes; }, milliseconds(1000)))
      << "a monitor's mode changed:\n"
      << server.Modes() << "instead of\n"
      << modes;
  EXPECT_EQ(DeactivateAndWaitForShowsToEnd(x, home_.ShowProcesses()), std::vector<pid_t>())
      << "shows still run 2 s after -deactivate; xscreensaver says: " << daemon_->Stderr();
  EXPECT_EQ(Command("-exit"), 0);
  EXPECT_TRUE(daemon_->WaitForExit(milliseconds(2000)).has_value());
  EXPECT_EQ(server.Modes(), modes) << "a monitor's mode stayed changed";
}

}  // namespace
}  // namespace window_test

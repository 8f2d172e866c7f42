// The wallpaper under a window manager: a window of type desktop on each
// monitor, each with a show of its own, kept under every other window by the
// window manager, never taking the focus, ended only by a signal, and asleep
// while a full-screen window hides it.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/held_process.h"
#include "support/scratch_dir.h"
#include "support/show_run.h"
#include "support/stats_lines.h"
#include "support/two_monitor_server.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

constexpr const char* kOpenbox = "/usr/bin/openbox";
// The root window's colour, so that the show's black is told from it.
constexpr unsigned long kRootColour = 0x336699;
// A window of the test's own: neither black nor one of the show's colours.
constexpr unsigned long kWindowColour = 0x204060;
// A show that lights much of the screen at once, paced to be seen drawing.
const std::vector<std::string> kWallpaper = {
    "--wallpaper", "--pace", "300000", "--scenes", "Hop3", "--seed", "4", "--seconds", "600"};

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

Atom AtomOf(Display* x, const char* name) { return XInternAtom(x, name, False); }

// The 32-bit items of property `name` of `window` (atoms, windows, numbers).
std::vector<unsigned long> Property(Display* x, Window window, const char* name) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(x, window, AtomOf(x, name), 0, 1024, False, AnyPropertyType, &type,
                         &format, &count, &left, &data) == Success &&
      format == 32) {
    // Xlib hands each 32-bit item over in a long, sign-extended.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) items.push_back(values[i] & 0xFFFFFFFFul);
  }
  if (data != nullptr) XFree(data);
  return items;
}

bool Holds(const std::vector<unsigned long>& items, unsigned long item) {
  return std::find(items.begin(), items.end(), item) != items.end();
}

// The windows the window manager manages for process `pid` (its client list
// names them; the frames around them are its own).
std::vector<Window> ClientWindowsOf(Display* x, pid_t pid) {
  std::vector<Window> windows;
  for (unsigned long w : Property(x, DefaultRootWindow(x), "_NET_CLIENT_LIST")) {
    const std::vector<unsigned long> owner = Property(x, w, "_NET_WM_PID");
    if (owner.size() == 1 && owner[0] == static_cast<unsigned long>(pid)) windows.push_back(w);
  }
  return windows;
}

Rect RootPlaceOf(Display* x, Window w) {
  XWindowAttributes a{};
  Window child = 0;
  Rect r;
  if (XGetWindowAttributes(x, w, &a) == 0) return r;
  XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &r.x, &r.y, &child);
  r.width = a.width;
  r.height = a.height;
  return r;
}

// "1024x768+0+0", as X geometry is written.
std::string Text(const Rect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

Window ActiveWindow(Display* x) {
  const std::vector<unsigned long> active = Property(x, DefaultRootWindow(x), "_NET_ACTIVE_WINDOW");
  return active.empty() ? None : active[0];
}

Window FocusedWindow(Display* x) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x, &focus, &revert);
  return focus;
}

void ClickAt(Display* x, int at_x, int at_y) {
  XTestFakeMotionEvent(x, -1, at_x, at_y, CurrentTime);
  XTestFakeButtonEvent(x, 1, True, CurrentTime);
  XTestFakeButtonEvent(x, 1, False, CurrentTime);
  XSync(x, False);
}

// Openbox on a test's X server, with a home of its own.
class WindowManager {
 public:
  // False (and `error`) when it does not start or take the screen in time.
  bool Start(const std::string& display_name, Display* x, std::string& error) {
    home_.emplace("attractor-openbox");
    const std::string home = home_->path().string();
    if (!process_.Start({kOpenbox, "--sm-disable"}, {"SESSION_MANAGER"},
                        {"DISPLAY=" + display_name, "HOME=" + home, "XDG_CONFIG_HOME=" + home,
                         "XDG_CACHE_HOME=" + home, "XDG_DATA_HOME=" + home},
                        error)) {
      return false;
    }
    // It owns WM_S0 once it manages the screen.
    const Atom selection = AtomOf(x, ("WM_S" + std::to_string(DefaultScreen(x))).c_str());
    if (WaitUntil([&] { return XGetSelectionOwner(x, selection) != None; }, milliseconds(5000))) {
      return true;
    }
    error = "openbox did not take the screen within 5 s; its stderr: " + process_.Stderr();
    return false;
  }

 private:
  std::optional<testing_support::ScratchDir> home_;
  ChildProcess process_;
};

class WallpaperUnderWindowManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (access(kOpenbox, X_OK) != 0) return;  // each test skips, saying so
    server_ = std::make_unique<XvfbServer>();
    std::string error;
    if (!server_->Start(error)) {
      server_error_ = error;
      return;
    }
    XSetErrorHandler(IgnoreXErrors);  // windows of ended shows vanish
    Display* x = server_->Connection();
    XSetWindowBackground(x, DefaultRootWindow(x), kRootColour);
    XClearWindow(x, DefaultRootWindow(x));
    XSync(x, False);
    manager_ = std::make_unique<WindowManager>();
    if (!manager_->Start(server_->DisplayName(), x, error)) server_error_ = error;
  }
  static void TearDownTestSuite() {
    manager_.reset();
    server_.reset();
  }

  void SetUp() override {
    if (access(kOpenbox, X_OK) != 0) GTEST_SKIP() << kOpenbox << " is not installed";
    ASSERT_TRUE(server_error_.empty()) << server_error_;
  }
  void TearDown() override {
    show_.reset();
    for (Window w : made_) XDestroyWindow(X(), w);
    XSync(X(), False);
  }

  Display* X() { return server_->Connection(); }
  static constexpr Rect kScreen = {0, 0, 1024, 768};

  // Starts the wallpaper and waits for its points all over the screen, in
  // the one window of its own it makes.
  void StartWallpaper(const std::vector<std::string>& environment = {}) {
    ASSERT_NO_FATAL_FAILURE(
        StartShowUntilLit(show_, server_->DisplayName(), kWallpaper, environment,
                          [&] { return PointsIn(TakeScreenshot(X()), kRootColour) > 0; }));
    ASSERT_TRUE(WaitUntil([&] { return ClientWindowsOf(X(), show_->Pid()).size() == 1; },
                          milliseconds(2000)))
        << "not one window of the show's own managed by the window manager";
    desktop_ = ClientWindowsOf(X(), show_->Pid())[0];
  }

  // A window of the test's own, managed by the window manager; `full_screen`
  // asks it for the whole screen. Returns once its colour shows at its place.
  Window MapWindow(bool full_screen, Rect& place) {
    const Window w =
        XCreateSimpleWindow(X(), DefaultRootWindow(X()), 200, 150, 400, 300, 0, 0, kWindowColour);
    made_.push_back(w);
    if (full_screen) {
      const Atom state = AtomOf(X(), "_NET_WM_STATE_FULLSCREEN");
      XChangeProperty(X(), w, AtomOf(X(), "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&state), 1);
    }
    XMapWindow(X(), w);
    XSync(X(), False);
    EXPECT_TRUE(WaitUntil(
        [&] {
          place = RootPlaceOf(X(), w);
          return place.width > 0 && TakeScreenshot(X())
                                            .Crop(place.x, place.y, place.width, place.height)
                                            .CountOf(kWindowColour) == place.width * place.height;
        },
        milliseconds(3000)))
        << "the test's window " << Text(place) << " did not show within 3 s";
    return w;
  }

  void ExpectNeverFocused(const char* when) {
    EXPECT_NE(ActiveWindow(X()), desktop_) << "the show's window became the active one " << when;
    EXPECT_NE(FocusedWindow(X()), desktop_) << "the show's window took the focus " << when;
  }

  static std::unique_ptr<XvfbServer> server_;
  static std::unique_ptr<WindowManager> manager_;
  static std::string server_error_;
  std::unique_ptr<ChildProcess> show_;
  Window desktop_ = None;
  std::vector<Window> made_;
};

std::unique_ptr<XvfbServer> WallpaperUnderWindowManagerTest::server_;
std::unique_ptr<WindowManager> WallpaperUnderWindowManagerTest::manager_;
std::string WallpaperUnderWindowManagerTest::server_error_;

TEST_F(WallpaperUnderWindowManagerTest, ADesktopWindowUnderEveryWindowThatOnlyASignalEnds) {
  ASSERT_NO_FATAL_FAILURE(StartWallpaper());
  Display* x = X();

  // A desktop on every virtual desktop, out of the taskbar and the pager,
  // that takes no input, over the whole monitor.
  EXPECT_EQ(Property(x, desktop_, "_NET_WM_WINDOW_TYPE"),
            std::vector<unsigned long>{AtomOf(x, "_NET_WM_WINDOW_TYPE_DESKTOP")});
  const std::vector<unsigned long> state = Property(x, desktop_, "_NET_WM_STATE");
  for (const char* name :
       {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    EXPECT_TRUE(Holds(state, AtomOf(x, name))) << "no " << name;
  }
  EXPECT_EQ(Property(x, desktop_, "_NET_WM_DESKTOP"), std::vector<unsigned long>{0xFFFFFFFFul});
  XWMHints* hints = XGetWMHints(x, desktop_);
  ASSERT_NE(hints, nullptr) << "no WM_HINTS";
  EXPECT_TRUE((hints->flags & InputHint) != 0 && hints->input == False)
      << "WM_HINTS does not say it takes no input";
  XFree(hints);
  EXPECT_FALSE(Holds(Property(x, desktop_, "WM_PROTOCOLS"), AtomOf(x, "WM_TAKE_FOCUS")))
      << "it offers to take the focus";
  EXPECT_EQ(Text(RootPlaceOf(x, desktop_)), Text(kScreen));
  std::string stray;
  EXPECT_TRUE(TakeScreenshot(x).OnlyShowColours(stray)) << "the root shows through: " << stray;
  ExpectNeverFocused("as it started");

  // A window mapped after it lies above it, and stays there whatever is
  // typed or clicked.
  Rect above;
  ASSERT_NO_FATAL_FAILURE(MapWindow(false, above));
  for (unsigned long keysym : {XK_Escape, XK_a, XK_space, XK_q}) TapKey(x, keysym);
  ClickAt(x, 20, 20);  // on the desktop
  ExpectNeverFocused("after a click on it");
  // Keys that reach its window: the focus follows the pointer, which is on it.
  XSetInputFocus(x, PointerRoot, RevertToPointerRoot, CurrentTime);
  for (unsigned long keysym : {XK_Escape, XK_n, XK_q}) TapKey(x, keysym);
  ClickAt(x, 1000, 700);
  XSync(x, False);
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(500)))
      << "input ended the show: " << DescribeWaitStatus(*show_->WaitForExit(milliseconds(0)));
  ExpectNeverFocused("after the keys and clicks");
  const Screenshot shot = TakeScreenshot(x);
  EXPECT_EQ(shot.Crop(above.x, above.y, above.width, above.height).CountOf(kWindowColour),
            above.width * above.height)
      << "the show drew over the window mapped after it, or came above it";
  EXPECT_GT(PointsIn(shot, kWindowColour), 0) << "no picture around the window";

  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1500), "SIGTERM");
}

// Hidden by a full-screen window the show sleeps; shown again, it draws on.
TEST_F(WallpaperUnderWindowManagerTest, SleepsUnderAFullScreenWindow) {
  ASSERT_NO_FATAL_FAILURE(StartWallpaper({"ATTRACTOR_SHOW_STATS=1"}));
  Rect over;
  const Window cover = MapWindow(true, over);
  ASSERT_EQ(Text(over), Text(kScreen))
      << "the window manager did not make the test's window full screen";
  // Covered for two seconds: a loaded machine still leaves it more than half
  // a second asleep.
  std::this_thread::sleep_for(milliseconds(2000));
  XDestroyWindow(X(), cover);
  made_.clear();
  XSync(X(), False);
  // Its picture comes back where the window was, and it draws on.
  ExpectDrawsAgainOnceUncovered([&] { return TakeScreenshot(X()); }, kWindowColour, kRootColour);
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1500), "SIGTERM");
  const std::string summary = show_->Stderr();
  const std::vector<SummaryStats> shows = SummaryLines(summary);
  ASSERT_EQ(shows.size(), 1u) << summary;
  EXPECT_GE(shows[0].asleep, 0.5) << summary;
}

// Two monitors: a desktop window on each, each drawn by a show of its own
// (a copy of the program on the second) that presents as a wallpaper does,
// all ended by one SIGTERM.
TEST(WallpaperOnTwoMonitorsTest, EachMonitorHasADesktopWindowAndAShowOfItsOwn) {
  if (access(kOpenbox, X_OK) != 0) GTEST_SKIP() << kOpenbox << " is not installed";
  std::string error;
  if (!TwoMonitorServer::Installed(error)) GTEST_SKIP() << error;
  TwoMonitorServer server;
  ASSERT_TRUE(server.Start(error)) << error;
  XSetErrorHandler(IgnoreXErrors);
  Display* x = server.Connection();
  XSetWindowBackground(x, DefaultRootWindow(x), kRootColour);
  XClearWindow(x, DefaultRootWindow(x));
  XSync(x, False);
  WindowManager manager;
  ASSERT_TRUE(manager.Start(server.DisplayName(), x, error)) << error;

  constexpr int kW = TwoMonitorServer::kWidth;
  constexpr int kH = TwoMonitorServer::kHeight;
  const auto monitor = [&](int index) { return TakeScreenshot(x).Crop(index * kW, 0, kW, kH); };
  std::unique_ptr<ChildProcess> show;
  ASSERT_NO_FATAL_FAILURE(
      StartShowUntilLit(show, server.DisplayName(), kWallpaper, {"ATTRACTOR_SHOW_STATS=1"}, [&] {
        return PointsIn(monitor(0), kRootColour) > 0 && PointsIn(monitor(1), kRootColour) > 0;
      }));
  ASSERT_TRUE(
      WaitUntil([&] { return ClientWindowsOf(x, show->Pid()).size() == 2; }, milliseconds(2000)))
      << "not two windows of the show's own managed by the window manager";
  std::vector<std::string> places;
  for (Window w : ClientWindowsOf(x, show->Pid())) {
    EXPECT_EQ(Property(x, w, "_NET_WM_WINDOW_TYPE"),
              std::vector<unsigned long>{AtomOf(x, "_NET_WM_WINDOW_TYPE_DESKTOP")});
    places.push_back(Text(RootPlaceOf(x, w)));
  }
  std::sort(places.begin(), places.end());
  EXPECT_EQ(places, (std::vector<std::string>{Text({0, 0, kW, kH}), Text({kW, 0, kW, kH})}));
  for (int index : {0, 1}) {
    std::string stray;
    EXPECT_TRUE(monitor(index).OnlyShowColours(stray)) << "monitor " << index << ": " << stray;
  }
  EXPECT_FALSE(monitor(0).pixels == monitor(1).pixels) << "both monitors show the same picture";
  const std::vector<pid_t> copies = ChildrenOf(show->Pid());
  ASSERT_EQ(copies.size(), 1u) << "not one copy of the show for the second monitor";
  std::string held_error;
  const HeldProcess copy = HeldProcess::ChildOf(show->Pid(), copies[0], held_error);
  ASSERT_TRUE(copy.Held()) << "the second monitor's show: " << held_error;

  // A click on the second monitor is a click on the desktop too.
  ClickAt(x, kW + kW / 2, kH / 2);
  EXPECT_TRUE(show->StaysRunningFor(milliseconds(500)))
      << "a click on the second monitor ended the show";
  EXPECT_FALSE(copy.Ended()) << "a click on the second monitor ended its show";

  // Long enough that the display's rate (60) and the wallpaper's (20) are
  // told apart in the frames each show counts.
  EXPECT_TRUE(show->StaysRunningFor(milliseconds(2000)));

  show->Signal(SIGTERM);
  ExpectEndsWithStatus(*show, 0, milliseconds(1500), "SIGTERM");
  EXPECT_TRUE(copy.WaitForEnd(milliseconds(2000)))
      << "the second monitor's show runs on after SIGTERM";
  copy.Signal(SIGKILL);
  // At most the wallpaper's frames a second on each monitor, a frame or so
  // over as a second starts.
  const std::string summary = show->Stderr();
  const std::vector<SummaryStats> shows = SummaryLines(summary);
  ASSERT_EQ(shows.size(), 2u) << "not a summary from each monitor's show: " << summary;
  for (const SummaryStats& each : shows) {
    EXPECT_LE(static_cast<double>(each.frames), 22.0 * each.seconds) << summary;
  }
}

// Whether a window manager runs is read from what it leaves on the server:
// the owner of WM_S0, or a live check window that names itself on the root
// window. What a window manager that has gone leaves behind is not one.
struct DetectionCase {
  const char* name;
  // Sets up the server as the case has it (the test's connection, a window
  // of its own that `made` keeps until the end).
  void (*prepare)(Display* x, Window made);
  bool window_manager;
};

void PrintTo(const DetectionCase& c, std::ostream* out) { *out << c.name; }

void NameCheckWindow(Display* x, Window on, Window named) {
  XChangeProperty(x, on, AtomOf(x, "_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&named), 1);
}

class WindowManagerDetectionTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(WindowManagerDetectionTest, ADesktopWindowOnlyWhereAWindowManagerRuns) {
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  XSetErrorHandler(IgnoreXErrors);
  Display* x = server.Connection();
  XSetWindowBackground(x, DefaultRootWindow(x), kRootColour);
  XClearWindow(x, DefaultRootWindow(x));
  const Window made = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  GetParam().prepare(x, made);
  XSync(x, False);

  std::unique_ptr<ChildProcess> show;
  ASSERT_NO_FATAL_FAILURE(StartShowUntilLit(show, server.DisplayName(), kWallpaper, {}, [&] {
    return PointsIn(TakeScreenshot(x), kRootColour) > 0;
  }));
  const std::vector<Window> own = TopLevelWindowsMadeBy(x, show->Pid());
  if (GetParam().window_manager) {
    ASSERT_EQ(own.size(), 1u) << "not one window of its own";
    EXPECT_EQ(Property(x, own[0], "_NET_WM_WINDOW_TYPE"),
              std::vector<unsigned long>{AtomOf(x, "_NET_WM_WINDOW_TYPE_DESKTOP")});
    EXPECT_EQ(Text(RootPlaceOf(x, own[0])), Text({0, 0, 1024, 768}));
    EXPECT_NE(FocusedWindow(x), own[0]) << "its window took the focus";
  } else {
    EXPECT_TRUE(own.empty()) << "a window of its own where no window manager runs";
  }
  std::string stray;
  EXPECT_TRUE(TakeScreenshot(x).OnlyShowColours(stray)) << "not drawn all over: " << stray;
  show->Signal(SIGTERM);
  ExpectEndsWithStatus(*show, 0, milliseconds(1500), "SIGTERM");
}

INSTANTIATE_TEST_SUITE_P(
    Servers, WindowManagerDetectionTest,
    ::testing::Values(DetectionCase{"None", [](Display*, Window) {}, false},
                      DetectionCase{"CheckWindowGone",
                                    [](Display* x, Window) {
                                      const Window gone = XCreateSimpleWindow(
                                          x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
                                      NameCheckWindow(x, gone, gone);
                                      NameCheckWindow(x, DefaultRootWindow(x), gone);
                                      XDestroyWindow(x, gone);
                                    },
                                    false},
                      DetectionCase{"CheckWindowNotNamingItself",
                                    [](Display* x, Window made) {
                                      NameCheckWindow(x, DefaultRootWindow(x), made);
                                    },
                                    false},
                      DetectionCase{"CheckWindowNamingItself",
                                    [](Display* x, Window made) {
                                      NameCheckWindow(x, made, made);
                                      NameCheckWindow(x, DefaultRootWindow(x), made);
                                    },
                                    true},
                      DetectionCase{"SelectionOwned",
                                    [](Display* x, Window made) {
                                      XSetSelectionOwner(x, AtomOf(x, "WM_S0"), made, CurrentTime);
                                    },
                                    true}),
    [](const ::testing::TestParamInfo<DetectionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace window_test

// The show in a window that another program made, as screen-saver daemons
// hand it one: it draws there and only there, leaves the window as it found
// it, ignores the input, follows the window's size, and ends only when told
// or when the window goes away.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "attractors/scene_table.h"
#include "support/show_run.h"
#include "support/stats_lines.h"
#include "support/two_monitor_server.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The host's own colour: not black and not one of the show's.
constexpr unsigned long kHostColour = 0x204060;
constexpr unsigned long kParentColour = 0x603020;
constexpr long kHostEvents = KeyPressMask | ButtonPressMask;
constexpr long kShowEvents = StructureNotifyMask | ExposureMask | VisibilityChangeMask;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

std::vector<Atom> Properties(Display* display, Window window) {
  int count = 0;
  Atom* atoms = XListProperties(display, window, &count);
  std::vector<Atom> list(atoms, atoms + count);
  if (atoms != nullptr) XFree(atoms);
  std::sort(list.begin(), list.end());
  return list;
}

class EmbeddedShowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>();
    std::string error;
    if (!server_->Start(error)) server_error_ = error;
    XSetErrorHandler(IgnoreXErrors);  // windows of ended shows vanish
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override { ASSERT_TRUE(server_error_.empty()) << server_error_; }
  void TearDown() override {
    show_.reset();
    for (Window w : made_) XDestroyWindow(X(), w);
    XSync(X(), False);
  }

  Display* X() { return server_->Connection(); }

  // A mapped window of the test's own, as a screen-saver daemon makes one.
  Window MakeWindow(Window parent, Rect r, unsigned long colour) {
    const Window w = XCreateSimpleWindow(X(), parent, r.x, r.y, r.width, r.height, 0, 0, colour);
    XSelectInput(X(), w, StructureNotifyMask);
    XMapWindow(X(), w);
    XEvent event;
    EXPECT_TRUE(WaitUntil([&] { return XCheckTypedWindowEvent(X(), w, MapNotify, &event); },
                          milliseconds(2000)))
        << "the test's window was not mapped";
    XSelectInput(X(), w, kHostEvents);
    XSync(X(), False);
    made_.push_back(w);
    return w;
  }

  Window MakeHost(Rect r) { return MakeWindow(DefaultRootWindow(X()), r, kHostColour); }

  Screenshot Shot(Rect r) { return TakeScreenshot(X()).Crop(r.x, r.y, r.width, r.height); }

  // Starts the show in `area` and waits for its first `points` there.
  void StartIn(Rect area, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {}, int points = 1) {
    StartShowUntilLit(show_, server_->DisplayName(), args, environment,
                      [&] { return PointsIn(Shot(area), kHostColour) >= points; });
  }

  // Only black and the show's colours in `area`: the picture covers it all.
  void ExpectOnlyShowColours(Rect area, const char* where) {
    std::string stray;
    EXPECT_TRUE(Shot(area).OnlyShowColours(stray)) << where << ": " << stray;
  }

  // Nothing but black around `area`: the show drew nowhere else.
  void ExpectBlackOutside(Rect area) {
    const Screenshot shot = TakeScreenshot(X());
    int lit = 0;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        const bool inside =
            x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
        lit += !inside && shot.pixels[static_cast<size_t>(y) * shot.width + x] != 0 ? 1 : 0;
      }
    }
    EXPECT_EQ(lit, 0) << "pixels lit outside the host window";
  }

  // Within 1 s `area` holds only black and the show's colours, and some of
  // its points; `points` says how many there were at last.
  ::testing::AssertionResult CoveredWithPicture(Rect area, int& points) {
    std::string stray;
    if (WaitUntil(
            [&] {
              stray.clear();
              const Screenshot shot = Shot(area);
              points = PointsIn(shot, kHostColour);
              return shot.OnlyShowColours(stray) && points > 0;
            },
            milliseconds(1000)))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "no picture covering the window within 1 s: " << (stray.empty() ? "" : stray + "; ")
           << points << " points";
  }

  void ExpectNoWindowOfItsOwn(const std::vector<Window>& before) {
    EXPECT_EQ(TopLevelWindows(X()), before) << "a top-level window appeared";
    EXPECT_EQ(TopLevelWindowsMadeBy(X(), show_->Pid()), std::vector<Window>());
  }

  static std::unique_ptr<XvfbServer> server_;
  static std::string server_error_;
  std::unique_ptr<ChildProcess> show_;
  std::vector<Window> made_;
};

std::unique_ptr<XvfbServer> EmbeddedShowTest::server_;
std::string EmbeddedShowTest::server_error_;

constexpr Rect kHostArea = {100, 80, 400, 300};

TEST_F(EmbeddedShowTest, DrawsInTheWholeHostWindowAndNowhereElse) {
  const Window host = MakeHost(kHostArea);
  const std::vector<Window> windows_before = TopLevelWindows(X());
  const std::vector<Atom> properties_before = Properties(X(), host);
  Window focus_before = None;
  int revert = 0;
  XGetInputFocus(X(), &focus_before, &revert);

  ASSERT_NO_FATAL_FAILURE(StartIn(kHostArea, {"--window-id", HexId(host)}));
  ExpectOnlyShowColours(kHostArea, "inside the host window");
  ExpectBlackOutside(kHostArea);
  ExpectNoWindowOfItsOwn(windows_before);

  // The window is as the host left it, but for the show's own event
  // selections (event masks are each client's own; keys and buttons stay
  // the host's).
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(X(), host, &a));
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(a.x, kHostArea.x);
  EXPECT_EQ(a.y, kHostArea.y);
  EXPECT_EQ(a.width, kHostArea.width);
  EXPECT_EQ(a.height, kHostArea.height);
  EXPECT_EQ(a.all_event_masks & ~kHostEvents, kShowEvents);
  EXPECT_EQ(Properties(X(), host), properties_before) << "the host window's properties changed";
  Window focus = None;
  XGetInputFocus(X(), &focus, &revert);
  EXPECT_EQ(focus, focus_before) << "the show moved the focus";
  EXPECT_EQ(show_->Stderr(), "");
}

TEST_F(EmbeddedShowTest, IsBlackAtOnce) {
  const Window host = MakeHost(kHostArea);
  const auto started = Clock::now();
  ASSERT_NO_FATAL_FAILURE(StartShow(show_, server_->DisplayName(), {"--window-id", HexId(host)}));
  // The first change the host window shows is a clear to black: no
  // stale pixels of the host's, no picture before it.
  ASSERT_TRUE(
      WaitUntil([&] { return Shot(kHostArea).CountOf(kHostColour) == 0; }, milliseconds(1000)))
      << "the host window was not cleared within 1 s";
  const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
  std::printf("start to a black host window: %lld ms\n", static_cast<long long>(took.count()));
}

TEST_F(EmbeddedShowTest, KeysPointerAndFocusLeaveItRunning) {
  const Window host = MakeHost(kHostArea);
  const Window other = MakeHost({600, 500, 100, 100});
  ASSERT_NO_FATAL_FAILURE(StartIn(kHostArea, {"--window-id", HexId(host)}));
  XSetInputFocus(X(), host, RevertToPointerRoot, CurrentTime);
  for (unsigned long keysym : {XK_Escape, XK_a, XK_space, XK_Return, XK_q}) TapKey(X(), keysym);
  XTestFakeMotionEvent(X(), -1, 300, 200, CurrentTime);
  XTestFakeMotionEvent(X(), -1, 120, 100, CurrentTime);
  XTestFakeButtonEvent(X(), 1, True, CurrentTime);
  XTestFakeButtonEvent(X(), 1, False, CurrentTime);
  XSetInputFocus(X(), other, RevertToPointerRoot, CurrentTime);
  XSetInputFocus(X(), host, RevertToPointerRoot, CurrentTime);
  XSync(X(), False);
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(300)))
      << "input ended the show: " << DescribeWaitStatus(*show_->WaitForExit(milliseconds(0)));
  ExpectOnlyShowColours(kHostArea, "after the input");
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM after the input");
}

struct ResizeCase {
  const char* name;
  int width;
  int height;
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

class EmbeddedResizeTest : public EmbeddedShowTest,
                           public ::testing::WithParamInterface<ResizeCase> {};

// One scene, its orbit on the surface and drawing for as long as the test
// runs, so the picture of every run is the same.
const std::vector<std::string> kSteadyScene = {"--scenes", "Hop3",      "--seed",
                                               "3",        "--seconds", "3600"};

TEST_P(EmbeddedResizeTest, PictureFollowsTheNewSize) {
  const Window host = MakeHost(kHostArea);
  std::vector<std::string> args = {"--window-id", HexId(host)};
  args.insert(args.end(), kSteadyScene.begin(), kSteadyScene.end());
  ASSERT_NO_FATAL_FAILURE(StartIn(kHostArea, args, {}, 100));
  const Rect resized = {kHostArea.x, kHostArea.y, GetParam().width, GetParam().height};
  const int before = PointsIn(Shot(kHostArea), kHostColour);
  XResizeWindow(X(), host, resized.width, resized.height);
  XSync(X(), False);
  // The server repaints the whole resized window in the host's colour; the
  // show covers all of it again with its picture at the new size, and the
  // scene draws on into it.
  const auto from = Clock::now();
  int points = 0;
  EXPECT_TRUE(CoveredWithPicture(resized, points)) << " (" << before << " points before)";
  std::printf("resize followed in %lld ms\n",
              static_cast<long long>(
                  std::chrono::duration_cast<milliseconds>(Clock::now() - from).count()));
  const int kept = points;
  EXPECT_TRUE(WaitUntil([&] { return (points = PointsIn(Shot(resized), kHostColour)) > kept; },
                        milliseconds(2000)))
      << "no point drawn after the resize: " << points << " points, " << kept << " at first";
  ExpectBlackOutside(resized);
  EXPECT_TRUE(show_->Running()) << show_->Stderr();
}

INSTANTIATE_TEST_SUITE_P(Sizes, EmbeddedResizeTest,
                         ::testing::Values(ResizeCase{"Larger", 640, 480},
                                           ResizeCase{"Smaller", 320, 240}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the show draws: a host's window or a window of its own.
enum class ResizedTarget { kHostWindow, kOwnWindow };

struct EverySceneCase {
  ResizedTarget target;
  std::string scene;
};

void PrintTo(const EverySceneCase& c, std::ostream* out) { *out << c.scene; }

std::vector<EverySceneCase> EverySceneCases() {
  std::vector<EverySceneCase> cases;
  for (ResizedTarget target : {ResizedTarget::kHostWindow, ResizedTarget::kOwnWindow}) {
    for (const attractors::SceneFacts& scene : attractors::kSceneFacts) {
      cases.push_back({target, std::string(scene.name)});
    }
  }
  return cases;
}

class EverySceneResizeTest : public EmbeddedShowTest,
                             public ::testing::WithParamInterface<EverySceneCase> {
 protected:
  // The show's window and where it is on the screen.
  void Start(Window& window, Rect& area) {
    // A seed whose draws put every scene's orbit on the surface at first.
    std::vector<std::string> args = {"--scenes", GetParam().scene, "--seed",
                                     "11",       "--seconds",      "3600"};
    switch (GetParam().target) {
      case ResizedTarget::kHostWindow: {
        window = MakeHost(kHostArea);
        area = kHostArea;
        args.insert(args.begin(), {"--window-id", HexId(window)});
        ASSERT_NO_FATAL_FAILURE(StartShow(show_, server_->DisplayName(), args));
        break;
      }
      case ResizedTarget::kOwnWindow: {
        args.insert(args.begin(), "--window");
        ASSERT_NO_FATAL_FAILURE(StartShow(show_, server_->DisplayName(), args));
        std::vector<Window> own;
        ASSERT_TRUE(
            WaitUntil([&] { return !(own = TopLevelWindowsMadeBy(X(), show_->Pid())).empty(); },
                      milliseconds(2000)))
            << "no window of the show within 2 s; stderr: " << show_->Stderr();
        window = own.front();
        XWindowAttributes a;
        ASSERT_NE(XGetWindowAttributes(X(), window, &a), 0);
        area = {a.x, a.y, a.width, a.height};
        break;
      }
    }
  }
};

// A resize keeps the picture drawn so far, at the new size: a scene whose
// orbit has left the surface draws nothing more, and its picture must not be
// lost; the others draw on into it.
TEST_P(EverySceneResizeTest, PictureStaysAndDrawingGoesOn) {
  Window window = None;
  Rect area;
  ASSERT_NO_FATAL_FAILURE(Start(window, area));
  int points = 0;
  ASSERT_TRUE(WaitUntil([&] { return (points = PointsIn(Shot(area), kHostColour)) > 0; },
                        milliseconds(3000)))
      << "nothing drawn within 3 s; stderr: " << show_->Stderr();
  // Another shape: wider and less tall, so both the scale and the middle move.
  const Rect resized = {area.x, area.y, area.width * 7 / 5, area.height * 4 / 5};
  XResizeWindow(X(), window, resized.width, resized.height);
  XSync(X(), False);
  EXPECT_TRUE(CoveredWithPicture(resized, points));
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(300))) << show_->Stderr();
  EXPECT_GT(PointsIn(Shot(resized), kHostColour), 0) << "the picture went black after the resize";
}

INSTANTIATE_TEST_SUITE_P(Scenes, EverySceneResizeTest, ::testing::ValuesIn(EverySceneCases()),
                         [](const auto& info) {
                           const bool host = info.param.target == ResizedTarget::kHostWindow;
                           return std::string(host ? "WindowId_" : "Window_") + info.param.scene;
                         });

class EmbeddedStopSignalTest : public EmbeddedShowTest,
                               public ::testing::WithParamInterface<int> {};

TEST_P(EmbeddedStopSignalTest, EndsWithStatusZero) {
  const Window host = MakeHost(kHostArea);
  ASSERT_NO_FATAL_FAILURE(StartIn(kHostArea, {"--window-id", HexId(host)}));
  show_->Signal(GetParam());
  const milliseconds took =
      ExpectEndsWithStatus(*show_, 0, milliseconds(200), strsignal(GetParam()));
  std::printf("%s to exit: %lld ms\n", strsignal(GetParam()), static_cast<long long>(took.count()));
  EXPECT_EQ(show_->Stderr(), "");
  // The host's window is left as it was: mapped, where it was.
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(X(), host, &a));
  EXPECT_EQ(a.map_state, IsViewable);
}

INSTANTIATE_TEST_SUITE_P(Signals, EmbeddedStopSignalTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST_F(EmbeddedShowTest, HostWindowGoneEndsItQuietly) {
  const Window host = MakeHost(kHostArea);
  ASSERT_NO_FATAL_FAILURE(StartIn(kHostArea, {"--window-id", HexId(host)}));
  XDestroyWindow(X(), host);
  made_.clear();
  XSync(X(), False);
  const milliseconds took =
      ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "destroying the host window");
  std::printf("host window destroyed to exit: %lld ms\n", static_cast<long long>(took.count()));
  EXPECT_EQ(show_->Stderr(), "") << "the show said something";
}

TEST_F(EmbeddedShowTest, Usr1ClearsAndStartsTheNextScene) {
  const Window host = MakeHost(kHostArea);
  // Every scene starts from the same point: a picture of many points shows
  // the clear, one of a single point might not.
  ASSERT_NO_FATAL_FAILURE(StartIn(kHostArea, {"--window-id", HexId(host)}, {}, 100));
  // A scene only adds points until its tick, 10 s from start: a point that
  // goes dark means the picture was cleared.
  const Screenshot before = Shot(kHostArea);
  show_->Signal(SIGUSR1);
  EXPECT_TRUE(WaitUntil([&] { return Shot(kHostArea).DarkenedSince(before); }, milliseconds(1000)))
      << "SIGUSR1 did not clear the picture within 1 s";
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(100))) << show_->Stderr();
}

// A process that could not run for longer than a scene (stopped, or the
// machine suspended) ends the scene it was in on resuming, and the next scene
// has a whole period, not what is left of one on the old grid.
TEST_F(EmbeddedShowTest, AfterAStallTheNextSceneHasAWholePeriod) {
  const Window host = MakeHost(kHostArea);
  // Dark scenes kept: in a host's window one would otherwise give way two
  // seconds in, the scene's whole time here, and end a scene off the timer.
  // The scene log on standard error says when the second scene has begun.
  ASSERT_NO_FATAL_FAILURE(
      StartShow(show_, server_->DisplayName(),
                {"--window-id", HexId(host), "--seconds", "2", "--keep-dark", "--log", "-"},
                {"ATTRACTOR_SHOW_STATS=1"}));
  const auto started = [&] {
    size_t starts = 0;
    for (const std::string& line : Lines(show_->Stderr())) starts += line.starts_with("start ");
    return starts;
  };
  // Stopped before the second scene began, the show would end that scene
  // at once on resuming: the tick missed meanwhile was its end.
  ASSERT_TRUE(WaitUntil([&] { return started() == 2; }, milliseconds(3000)))
      << "the second scene did not begin within 3 s; stderr: " << show_->Stderr();
  ASSERT_EQ(SceneLines(show_->Stderr()).size(), 1u) << show_->Stderr();
  // Stopped just after a tick for two and a half periods: resumed halfway
  // between two points of the old grid.
  show_->Signal(SIGSTOP);
  std::this_thread::sleep_for(milliseconds(5000));
  show_->Signal(SIGCONT);
  ASSERT_TRUE(
      WaitUntil([&] { return SceneLines(show_->Stderr()).size() == 3; }, milliseconds(3500)))
      << "two more scenes did not end within 3.5 s of resuming; stderr: " << show_->Stderr();
  const std::vector<SceneStats> scenes = SceneLines(show_->Stderr());
  EXPECT_GE(scenes[1].seconds, 4.9) << "the stalled scene lasted through the stall";
  EXPECT_GT(scenes[2].seconds, 1.8) << "the scene after the stall was cut short";
  EXPECT_LT(scenes[2].seconds, 2.3);
}

// xscreensaver writes the id as 0x%lX, xsecurelock in decimal.
struct RootCase {
  const char* name;
  const char* option;
  bool hex;
};

void PrintTo(const RootCase& c, std::ostream* out) { *out << c.name; }

class EmbeddedRootTest : public EmbeddedShowTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(EmbeddedRootTest, DrawsInTheWindowXscreensaverWindowNames) {
  const Window host = MakeHost(kHostArea);
  const std::vector<Window> windows_before = TopLevelWindows(X());
  const std::string id = GetParam().hex ? HexId(host) : std::to_string(host);
  ASSERT_NO_FATAL_FAILURE(StartIn(kHostArea, {GetParam().option}, {"XSCREENSAVER_WINDOW=" + id}));
  ExpectOnlyShowColours(kHostArea, "inside the host window");
  ExpectBlackOutside(kHostArea);
  ExpectNoWindowOfItsOwn(windows_before);
}

INSTANTIATE_TEST_SUITE_P(Ids, EmbeddedRootTest,
                         ::testing::Values(RootCase{"Hex", "--root", true},
                                           RootCase{"Decimal", "-root", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmbeddedShowTest, RootAloneDrawsOnTheRootWindow) {
  const std::vector<Window> windows_before = TopLevelWindows(X());
  const Rect screen = {0, 0, 1024, 768};
  ASSERT_NO_FATAL_FAILURE(StartIn(screen, {"--root"}));
  ExpectOnlyShowColours(screen, "on the root window");
  ExpectNoWindowOfItsOwn(windows_before);
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
  // The root window keeps the last picture; the next test wants it black.
  XClearWindow(X(), DefaultRootWindow(X()));
  XSync(X(), False);
}

// As a wallpaper on a server without a window manager the show draws on
// the root window, under every window, mapped before it or after; keys,
// clicks and the focus leave it running.
TEST_F(EmbeddedShowTest, WallpaperLiesUnderEveryWindowAndOnlyASignalEndsIt) {
  const Rect screen = {0, 0, 1024, 768};
  const Rect earlier = {100, 80, 300, 200};
  const Rect later = {600, 450, 300, 200};
  const Window before = MakeHost(earlier);
  std::vector<Window> windows = TopLevelWindows(X());
  // A scene that lights much of the screen at once: a random one may stay
  // dark, or small, for its whole minute.
  ASSERT_NO_FATAL_FAILURE(
      StartIn(screen, {"--wallpaper", "--pace", "300000", "--scenes", "Hop3", "--seed", "4"}));
  const Window after = MakeHost(later);
  windows.push_back(after);
  XSetInputFocus(X(), after, RevertToPointerRoot, CurrentTime);
  for (unsigned long keysym : {XK_Escape, XK_a, XK_space, XK_q}) TapKey(X(), keysym);
  XSetInputFocus(X(), PointerRoot, RevertToPointerRoot, CurrentTime);
  TapKey(X(), XK_Escape);
  XTestFakeMotionEvent(X(), -1, 500, 20, CurrentTime);
  XTestFakeButtonEvent(X(), 1, True, CurrentTime);
  XTestFakeButtonEvent(X(), 1, False, CurrentTime);
  XSetInputFocus(X(), before, RevertToPointerRoot, CurrentTime);
  XSync(X(), False);
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(500)))
      << "input ended the show: " << DescribeWaitStatus(*show_->WaitForExit(milliseconds(0)));
  // Drawn on meanwhile, around the windows and never over them.
  EXPECT_TRUE(
      WaitUntil([&] { return PointsIn(Shot(screen), kHostColour) > 0; }, milliseconds(3000)))
      << "no picture around the windows";
  ExpectOnlyShowColours({0, 0, 1024, 60}, "above the windows");
  for (const Rect& r : {earlier, later}) {
    EXPECT_EQ(Shot(r).CountOf(kHostColour), r.width * r.height) << "the show drew over a window";
  }
  ExpectNoWindowOfItsOwn(windows);
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
  XClearWindow(X(), DefaultRootWindow(X()));
  XSync(X(), False);
}

// On the root window nobody sees the show while the windows mapped over it
// hide the whole screen, one or several together: it sleeps then, and wakes
// and draws again once one goes. Windows that leave a part of it seen, even
// a column, leave it drawing.
TEST_F(EmbeddedShowTest, OnTheRootWindowItSleepsOnlyWhileWindowsHideTheWholeScreen) {
  const Rect screen = {0, 0, 1024, 768};
  const std::vector<std::string> paced = {"--pace", "300000", "--scenes",  "Hop3",
                                          "--seed", "4",      "--seconds", "600"};
  const struct {
    const char* what;
    const char* target;
    std::vector<Rect> windows;
    bool sleeps;
  } cases[] = {
      {"a window the screen's size", "--wallpaper", {screen}, true},
      {"two windows side by side", "--wallpaper", {{0, 0, 512, 768}, {512, 0, 512, 768}}, true},
      {"a window larger than the screen", "--wallpaper", {{-20, -20, 1100, 800}}, true},
      {"a window over half of it", "--wallpaper", {{0, 0, 512, 768}}, false},
      {"a window a column short", "--wallpaper", {{0, 0, 1023, 768}}, false},
      {"--root under a window the screen's size", "--root", {screen}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {c.target};
    args.insert(args.end(), paced.begin(), paced.end());
    ASSERT_NO_FATAL_FAILURE(StartIn(screen, args, {"ATTRACTOR_SHOW_STATS=1"}));
    std::vector<Window> over;
    for (const Rect& r : c.windows) over.push_back(MakeHost(r));
    // Two seconds under them: a loaded machine still leaves it more than
    // half a second asleep.
    std::this_thread::sleep_for(milliseconds(2000));
    for (Window w : over) {
      XDestroyWindow(X(), w);
      made_.erase(std::find(made_.begin(), made_.end(), w));
    }
    XSync(X(), False);
    // Its picture comes back where the windows were, and it draws on.
    ExpectDrawsAgainOnceUncovered([&] { return Shot(screen); }, kHostColour, kHostColour);
    show_->Signal(SIGTERM);
    ExpectEndsWithStatus(*show_, 0, milliseconds(1500), "SIGTERM");
    const std::string summary = show_->Stderr();
    const std::vector<SummaryStats> shows = SummaryLines(summary);
    ASSERT_EQ(shows.size(), 1u) << summary;
    if (c.sleeps) {
      EXPECT_GE(shows[0].asleep, 0.5) << summary;
    } else {
      EXPECT_EQ(shows[0].asleep, 0.0) << summary;
    }
    show_.reset();
    XClearWindow(X(), DefaultRootWindow(X()));
    XSync(X(), False);
  }
}

TEST_F(EmbeddedShowTest, FillsASmallChildWindow) {
  // A preview: a 160x120 child inside a dialog of the test's own.
  const Rect dialog = {200, 150, 400, 300};
  const Window parent = MakeWindow(DefaultRootWindow(X()), dialog, kParentColour);
  const Window child = MakeWindow(parent, {50, 40, 160, 120}, kHostColour);
  const Rect preview = {dialog.x + 50, dialog.y + 40, 160, 120};
  ASSERT_NO_FATAL_FAILURE(StartIn(preview, {"--root", "--window-id", std::to_string(child)},
                                  {"XSCREENSAVER_WINDOW=" + HexId(parent)}));
  ExpectOnlyShowColours(preview, "inside the preview");
  const Screenshot around = Shot(dialog);
  EXPECT_EQ(around.CountOf(kParentColour), dialog.width * dialog.height - 160 * 120)
      << "the show drew on the dialog around the preview";
  ExpectBlackOutside(dialog);
}

// A window the show cannot draw in: one line at start naming it and why,
// status 1, and nothing else.
struct UndrawableCase {
  const char* name;
  Window (*make)(Display*);
  const char* says;  // the line, from its start
  const char* why;   // and what it ends in
};

void PrintTo(const UndrawableCase& c, std::ostream* out) { *out << c.name; }

Window GoneWindow(Display* display) {
  const Window gone =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  return gone;
}

Window InputOnlyWindow(Display* display) {
  XSetWindowAttributes attributes{};
  const Window w = XCreateWindow(display, DefaultRootWindow(display), 100, 80, 400, 300, 0, 0,
                                 InputOnly, CopyFromParent, 0, &attributes);
  XMapWindow(display, w);
  return w;
}

class UndrawableWindowTest : public EmbeddedShowTest,
                             public ::testing::WithParamInterface<UndrawableCase> {};

TEST_P(UndrawableWindowTest, IsOneLineAndStatusOne) {
  const Window window = GetParam().make(X());
  XSync(X(), False);
  ASSERT_NO_FATAL_FAILURE(StartShow(show_, server_->DisplayName(), {"--window-id", HexId(window)}));
  ExpectEndsWithStatus(*show_, 1, milliseconds(2000), GetParam().name);
  const std::string text = show_->Stderr();
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  EXPECT_TRUE(text.starts_with(std::string(GetParam().says) + id)) << text;
  EXPECT_TRUE(text.ends_with(std::string(GetParam().why) + "\n")) << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "not one line: " << text;
  XDestroyWindow(X(), window);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, UndrawableWindowTest,
    ::testing::Values(UndrawableCase{"NotThere", GoneWindow, "attractor-show: there is no window ",
                                     ""},
                      UndrawableCase{"InputOnly", InputOnlyWindow, "attractor-show: the window ",
                                     " is an input-only window: nothing can be drawn in it"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bare server resets when its last client leaves: the show, its only
// client, must not leave between clearing the root window and SDL's start.
TEST(BareServerTest, RootStartsOnAFreshServerEveryTime) {
  constexpr int kStarts = 15;
  for (int start = 0; start < kStarts; ++start) {
    ChildProcess server;
    std::string error;
    ASSERT_TRUE(
        server.Start({"/usr/bin/Xvfb", "-displayfd", "3", "-nolisten", "tcp"}, {}, {}, error))
        << error;
    const std::optional<std::string> number = server.LineOnFd3(milliseconds(10000));
    ASSERT_TRUE(number && !number->empty()) << "Xvfb gave no display; " << server.Stderr();
    std::unique_ptr<ChildProcess> show;
    ASSERT_NO_FATAL_FAILURE(StartShow(show, ":" + *number, {"--root"}));
    EXPECT_TRUE(show->StaysRunningFor(milliseconds(300)))
        << "start " << start + 1 << " of " << kStarts << ": "
        << DescribeWaitStatus(*show->WaitForExit(milliseconds(0))) << "; " << show->Stderr();
    show->Signal(SIGTERM);
    ExpectEndsWithStatus(*show, 0, milliseconds(2000), "SIGTERM");
    server.Signal(SIGTERM);
    server.WaitForExit(milliseconds(5000));
    if (HasFailure()) break;
  }
}

// Screens of other depths than 24: on 30-bit deep colour and 16-bit screens
// the show draws its palette in every target; on an 8-bit screen it says in
// one line at start that it cannot, with status 1.
enum class DepthTarget { kFullScreen, kWindow, kWindowId, kRoot };

struct DepthCase {
  const char* name;
  const char* screen;
  DepthTarget target;
  bool draws;
};

void PrintTo(const DepthCase& c, std::ostream* out) { *out << c.name; }

class ScreenDepthTest : public ::testing::TestWithParam<DepthCase> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Start(error, {GetParam().screen})) << error;
  }

  // The show's arguments for the case's target.
  std::vector<std::string> TargetArgs() {
    Display* x = server_.Connection();
    switch (GetParam().target) {
      case DepthTarget::kFullScreen:
        return {};
      case DepthTarget::kWindow:
        return {"--window"};
      case DepthTarget::kWindowId: {
        const Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), 50, 40, 400, 300, 0, 0, 0);
        XMapWindow(x, host);
        XSync(x, False);
        return {"--window-id", HexId(host)};
      }
      case DepthTarget::kRoot:
        return {"--root"};
    }
    return {};
  }

  XvfbServer server_;
  std::unique_ptr<ChildProcess> show_;
};

TEST_P(ScreenDepthTest, DrawsThePaletteOrSaysItCannot) {
  std::vector<std::string> args = TargetArgs();
  args.insert(args.end(), kSteadyScene.begin(), kSteadyScene.end());
  ASSERT_NO_FATAL_FAILURE(StartShow(show_, server_.DisplayName(), args));
  if (!GetParam().draws) {
    ExpectEndsWithStatus(*show_, 1, milliseconds(3000), GetParam().name);
    const std::string text = show_->Stderr();
    EXPECT_TRUE(
        text.ends_with("-bit pixels: the show draws only on true-colour windows of 15 "
                       "bits or more\n"))
        << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "not one line: " << text;
    return;
  }
  int points = 0;
  EXPECT_TRUE(WaitUntil(
                  [&] {
                    points = PointsIn(TakeScreenshot(server_.Connection()), 0);
                    return points >= 100 || !show_->Running();
                  },
                  milliseconds(3000)) &&
              points >= 100)
      << points << " points within 3 s; stderr: " << show_->Stderr();
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(200))) << show_->Stderr();
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(2000), "SIGTERM");
}

INSTANTIATE_TEST_SUITE_P(
    Depths, ScreenDepthTest,
    ::testing::Values(DepthCase{"Deep30FullScreen", "640x480x30", DepthTarget::kFullScreen, true},
                      DepthCase{"Deep30Window", "640x480x30", DepthTarget::kWindow, true},
                      DepthCase{"Deep30WindowId", "640x480x30", DepthTarget::kWindowId, true},
                      DepthCase{"Deep30Root", "640x480x30", DepthTarget::kRoot, true},
                      DepthCase{"High16FullScreen", "640x480x16", DepthTarget::kFullScreen, true},
                      DepthCase{"High16Window", "640x480x16", DepthTarget::kWindow, true},
                      DepthCase{"High16WindowId", "640x480x16", DepthTarget::kWindowId, true},
                      DepthCase{"High16Root", "640x480x16", DepthTarget::kRoot, true},
                      DepthCase{"Mapped8FullScreen", "640x480x8", DepthTarget::kFullScreen, false},
                      DepthCase{"Mapped8Window", "640x480x8", DepthTarget::kWindow, false},
                      DepthCase{"Mapped8WindowId", "640x480x8", DepthTarget::kWindowId, false},
                      DepthCase{"Mapped8Root", "640x480x8", DepthTarget::kRoot, false}),
    [](const auto& info) { return std::string(info.param.name); });

// In a host's window the show is paced unless told otherwise: its scenes'
// points a second, from its statistics.
struct PaceCase {
  const char* name;
  std::vector<std::string> args;  // after the window's option
  bool root;                      // --root with XSCREENSAVER_WINDOW, else --window-id
  int64_t pace;                   // 0: as fast as the machine
};

void PrintTo(const PaceCase& c, std::ostream* out) { *out << c.name; }

class EmbeddedPaceTest : public EmbeddedShowTest, public ::testing::WithParamInterface<PaceCase> {};

TEST_P(EmbeddedPaceTest, PacedByDefaultAndAsFastAsTheMachineWithMax) {
  constexpr int64_t kHostWindowPace = 300'000;
  const PaceCase& c = GetParam();
  const Window host = MakeHost(kHostArea);
  std::vector<std::string> args = {"--seconds", "1", "--scenes", "Hop3"};
  std::vector<std::string> environment = {"ATTRACTOR_SHOW_STATS=1"};
  if (c.root) {
    args.insert(args.begin(), "--root");
    environment.push_back("XSCREENSAVER_WINDOW=" + HexId(host));
  } else {
    args.insert(args.begin(), {"--window-id", HexId(host)});
  }
  args.insert(args.end(), c.args.begin(), c.args.end());
  ASSERT_NO_FATAL_FAILURE(StartShow(show_, server_->DisplayName(), args, environment));
  // The first scene is shorter (the timer counts from the start); the next
  // ones last their whole second.
  ASSERT_TRUE(
      WaitUntil([&] { return SceneLines(show_->Stderr()).size() >= 3; }, milliseconds(6000)))
      << "fewer than 3 scenes ended within 6 s; stderr: " << show_->Stderr();
  const std::vector<SceneStats> scenes = SceneLines(show_->Stderr());
  for (size_t i = 1; i < scenes.size(); ++i) {
    const SceneStats& s = scenes[i];
    const double per_second = static_cast<double>(s.points) / s.seconds;
    std::printf("%s: scene %zu, %.0f points a second\n", c.name, i, per_second);
    if (c.pace == 0) {
      // Unpaced, even a loaded machine draws Hop3 many times faster.
      EXPECT_GT(per_second, 5.0 * kHostWindowPace) << "scene " << i << " looks paced";
    } else {
      // The length is printed to a tenth of a second; a frame's share more.
      const double most = static_cast<double>(c.pace) * (s.seconds + 0.05) + c.pace / 60.0 + 1;
      EXPECT_LE(static_cast<double>(s.points), most) << "scene " << i << " in " << s.seconds;
      EXPECT_GE(static_cast<double>(s.points), c.pace * (s.seconds - 0.05) / 2)
          << "scene " << i << " fell far behind its pace";
    }
  }
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
}

INSTANTIATE_TEST_SUITE_P(Targets, EmbeddedPaceTest,
                         ::testing::Values(PaceCase{"RootByDefault", {}, true, 300'000},
                                           PaceCase{"WindowIdByDefault", {}, false, 300'000},
                                           PaceCase{"RootMax", {"--pace", "max"}, true, 0},
                                           PaceCase{"WindowIdMax", {"-pace=max"}, false, 0},
                                           PaceCase{
                                               "RootGivenPace", {"--pace", "20000"}, true, 20'000}),
                         [](const auto& info) { return std::string(info.param.name); });

// xscreensaver's windows carry the full-screen state, and its daemon unmaps
// and maps them again as it fades and wakes; on a desktop whose monitors
// have modes to change to, the show draws at the size it is given and every
// monitor keeps its mode, while the show runs and after.
TEST(EmbeddedShowModeTest, AFullScreenHostWindowMappedAgainLeavesEveryModeAsItWas) {
  std::string error;
  if (!TwoMonitorServer::Installed(error)) GTEST_SKIP() << error;
  TwoMonitorServer server;
  ASSERT_TRUE(server.Start(error)) << error;
  Display* x = server.Connection();
  XSetErrorHandler(IgnoreXErrors);
  const Rect area = {0, 0, TwoMonitorServer::kWidth, TwoMonitorServer::kHeight};
  const Window host = XCreateSimpleWindow(x, DefaultRootWindow(x), area.x, area.y, area.width,
                                          area.height, 0, 0, kHostColour);
  const Atom full_screen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(x, host, XInternAtom(x, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&full_screen), 1);
  XMapWindow(x, host);
  XSync(x, False);
  const std::string modes = server.Modes();
  ASSERT_NE(modes, "");
  const std::vector<Atom> properties = Properties(x, host);
  const auto shot = [&] { return TakeScreenshot(x).Crop(area.x, area.y, area.width, area.height); };

  std::unique_ptr<ChildProcess> show;
  ASSERT_NO_FATAL_FAILURE(StartShowUntilLit(show, server.DisplayName(),
                                            {"--window-id", HexId(host)}, {},
                                            [&] { return PointsIn(shot(), kHostColour) > 0; }));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("mapped again " + std::to_string(round) + " times");
    XUnmapWindow(x, host);
    XSync(x, False);
    XMapWindow(x, host);
    XSync(x, False);
    // Mapped again, the window is the host's colour until the show, having
    // had the news, puts its picture back.
    EXPECT_TRUE(WaitUntil([&] { return shot().CountOf(kHostColour) == 0; }, milliseconds(2000)))
        << "the picture did not come back; stderr: " << show->Stderr();
    EXPECT_EQ(server.Modes(), modes) << "a monitor's mode changed";
  }
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(x, host, &a));
  EXPECT_EQ(a.width, area.width);
  EXPECT_EQ(a.height, area.height);
  EXPECT_EQ(Properties(x, host), properties) << "the host window's properties changed";
  show->Signal(SIGTERM);
  ExpectEndsWithStatus(*show, 0, milliseconds(1500), "SIGTERM");
  EXPECT_EQ(server.Modes(), modes) << "a monitor's mode changed as the show ended";
  EXPECT_EQ(show->Stderr(), "");
}

}  // namespace
}  // namespace window_test

// The show in a window that another program made, as screen-saver daemons
// hand it one: it draws there and only there, leaves the window as it found
// it, ignores the input, follows the window's size, and ends only when told
// or when the window goes away.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/show_run.h"
#include "support/stats_lines.h"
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

TEST_P(EmbeddedResizeTest, PictureFollowsTheNewSize) {
  const Window host = MakeHost(kHostArea);
  ASSERT_NO_FATAL_FAILURE(StartIn(kHostArea, {"--window-id", HexId(host)}));
  const Rect resized = {kHostArea.x, kHostArea.y, GetParam().width, GetParam().height};
  const Rect overlap = {kHostArea.x, kHostArea.y, std::min(kHostArea.width, resized.width),
                        std::min(kHostArea.height, resized.height)};
  // The old picture's points where both sizes overlap are what the new
  // picture no longer has at first. Many of them, since every picture starts
  // from the same point; but not so many that the new picture covers them
  // all again by its first frame, as a scene filling the window would: such
  // a scene is replaced by the next one (SIGUSR1).
  const int most = overlap.width * overlap.height / 4;
  int points = 0;
  for (int scene = 0; scene < 8; ++scene) {
    WaitUntil([&] { return (points = PointsIn(Shot(overlap), kHostColour)) >= 100; },
              milliseconds(3000));
    if (points >= 100 && points <= most) break;
    show_->Signal(SIGUSR1);
    const Screenshot dense = Shot(overlap);
    WaitUntil([&] { return Shot(overlap).DarkenedSince(dense); }, milliseconds(1000));
  }
  ASSERT_TRUE(points >= 100 && points <= most)
      << points << " points where the old and new sizes overlap, 8 scenes in a row";
  const Screenshot before = Shot(overlap);
  XResizeWindow(X(), host, resized.width, resized.height);
  XSync(X(), False);
  // The server repaints the whole resized window in the host's colour; the
  // show covers all of it again, with a picture started afresh at the new
  // size (so points of the old one are gone).
  const auto from = Clock::now();
  std::string stray;
  bool restarted = false;
  EXPECT_TRUE(WaitUntil(
      [&] {
        stray.clear();
        const bool covered = Shot(resized).OnlyShowColours(stray);
        restarted = restarted || Shot(overlap).DarkenedSince(before);
        return covered && restarted;
      },
      milliseconds(1000)))
      << "the show did not start a picture of the new size within 1 s: "
      << (stray.empty() ? "" : stray + "; ") << (restarted ? "" : "the old picture stayed");
  std::printf("resize followed in %lld ms\n",
              static_cast<long long>(
                  std::chrono::duration_cast<milliseconds>(Clock::now() - from).count()));
  ExpectBlackOutside(resized);
  EXPECT_TRUE(show_->Running()) << show_->Stderr();
}

INSTANTIATE_TEST_SUITE_P(Sizes, EmbeddedResizeTest,
                         ::testing::Values(ResizeCase{"Larger", 640, 480},
                                           ResizeCase{"Smaller", 320, 240}),
                         [](const auto& info) { return std::string(info.param.name); });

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

TEST_F(EmbeddedShowTest, AWindowThatIsNotThereIsOneLineAndStatusOne) {
  const Window gone = XCreateSimpleWindow(X(), DefaultRootWindow(X()), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(X(), gone);
  XSync(X(), False);
  ASSERT_NO_FATAL_FAILURE(StartShow(show_, server_->DisplayName(), {"--window-id", HexId(gone)}));
  ExpectEndsWithStatus(*show_, 1, milliseconds(2000), "a window that is not there");
  const std::string text = show_->Stderr();
  EXPECT_TRUE(text.starts_with("attractor-show: there is no window ")) << text;
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "not one line: " << text;
}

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

}  // namespace
}  // namespace window_test

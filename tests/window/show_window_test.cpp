// The real show under a private X server: what it draws, and every way it
// ends (or does not).

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/stats_lines.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Variables that would send the show elsewhere than the private server.
const std::vector<std::string> kDisplayVariables = {"DISPLAY", "WAYLAND_DISPLAY",
                                                    "SDL_VIDEODRIVER"};

milliseconds Since(Clock::time_point from) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - from);
}

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }  // windows of ended shows vanish

class ShowWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = std::make_unique<XvfbServer>();
    std::string error;
    if (!server_->Start(error)) {
      server_error_ = error;
      return;
    }
    XSetErrorHandler(IgnoreXErrors);
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override { ASSERT_TRUE(server_error_.empty()) << server_error_; }

  Display* X() { return server_->Connection(); }

  // Starts the show and waits until its window is up, holds the focus and
  // shows lit pixels within 2 s. The first scene is drawn at random, and some
  // draws legitimately show nothing for the whole scene (a Crown orbit that
  // starts far off the surface or runs away at once), so a show that stays
  // dark is replaced by a fresh one a few times before the test fails.
  void StartShow(const std::vector<std::string>& environment = {}) {
    constexpr int kStarts = 4;
    for (int start = 1; start <= kStarts; ++start) {
      ASSERT_NO_FATAL_FAILURE(StartOneShow(environment));
      if (WaitUntil([&] { return TakeScreenshot(X()).LitCount() > 0; },
                    milliseconds(2000) - Since(started_at_))) {
        return;
      }
      std::printf("start %d: nothing lit within 2 s (a scene that draws nothing); again\n", start);
      show_->Signal(SIGKILL);
      show_->WaitForExit(milliseconds(2000));
    }
    FAIL() << "nothing lit within 2 s of starting, " << kStarts << " shows in a row";
  }

  void StartOneShow(const std::vector<std::string>& environment = {}) {
    std::string error;
    show_ = std::make_unique<ChildProcess>();
    started_at_ = Clock::now();
    std::vector<std::string> set = {"DISPLAY=" + server_->DisplayName()};
    set.insert(set.end(), environment.begin(), environment.end());
    ASSERT_TRUE(show_->Start({ATTRACTOR_SHOW}, kDisplayVariables, set, error)) << error;
    ASSERT_TRUE(WaitUntil(
        [&] {
          window_ = FindWindowOfProcess(X(), show_->Pid());
          return window_ != None;
        },
        milliseconds(2000)))
        << "no window of the show appeared within 2 s; stderr: " << show_->Stderr();
    ASSERT_TRUE(WaitUntil(
        [&] {
          Window focus = None;
          int revert = 0;
          XGetInputFocus(X(), &focus, &revert);
          return focus == window_;
        },
        milliseconds(2000)))
        << "the show's window did not take the focus within 2 s";
  }

  // The show ends with status 0 within `limit`; returns how long it took.
  milliseconds ExpectEndsWithStatusZero(milliseconds limit, const char* cause) {
    const auto from = Clock::now();
    const std::optional<int> status = show_->WaitForExit(limit);
    const milliseconds took = Since(from);
    EXPECT_TRUE(status.has_value())
        << cause << " did not end the show within " << limit.count() << " ms";
    if (status) {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
          << cause << ": the show " << DescribeWaitStatus(*status);
    }
    return took;
  }

  static std::unique_ptr<XvfbServer> server_;
  static std::string server_error_;
  std::unique_ptr<ChildProcess> show_;
  Window window_ = None;
  Clock::time_point started_at_;
};

std::unique_ptr<XvfbServer> ShowWindowTest::server_;
std::string ShowWindowTest::server_error_;

TEST_F(ShowWindowTest, CoversTheScreenInShowColours) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  XWindowAttributes attributes;
  ASSERT_TRUE(XGetWindowAttributes(X(), window_, &attributes));
  EXPECT_EQ(attributes.map_state, IsViewable);
  EXPECT_EQ(attributes.x, 0);
  EXPECT_EQ(attributes.y, 0);
  EXPECT_EQ(attributes.width, 1024);
  EXPECT_EQ(attributes.height, 768);

  const Screenshot shot = TakeScreenshot(X());
  EXPECT_GT(shot.LitCount(), 0);
  std::string stray;
  EXPECT_TRUE(shot.OnlyShowColours(stray)) << stray;
  EXPECT_TRUE(show_->Running()) << show_->Stderr();
}

TEST_F(ShowWindowTest, HasItsOwnIconInShowColours) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  // _NET_WM_ICON: width, height, then 0xAARRGGBB per pixel.
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(X(), window_, XInternAtom(X(), "_NET_WM_ICON", False), 0, 1 << 16,
                               False, XA_CARDINAL, &type, &format, &items, &after, &data),
            Success);
  ASSERT_NE(data, nullptr) << "the window has no icon";
  std::vector<unsigned long> icon(reinterpret_cast<unsigned long*>(data),
                                  reinterpret_cast<unsigned long*>(data) + items);
  XFree(data);
  ASSERT_EQ(items, 2u + 48 * 48);
  EXPECT_EQ(icon[0], 48u);
  EXPECT_EQ(icon[1], 48u);
  Screenshot picture;
  picture.width = 48;
  picture.height = 48;
  int see_through = 0;
  for (size_t i = 2; i < icon.size(); ++i) {
    const uint32_t argb = static_cast<uint32_t>(icon[i]);  // 32 bits of a long each
    see_through += (argb >> 24) != 0xFF ? 1 : 0;
    picture.pixels.push_back(argb & 0xFFFFFF);
  }
  EXPECT_EQ(see_through, 0) << "icon pixels that are not opaque";
  EXPECT_GT(picture.LitCount(), 48) << "the icon is (nearly) empty";
  EXPECT_LT(picture.LitCount(), 48 * 48 / 2) << "the icon is not an orbit on black";
  std::string stray;
  EXPECT_TRUE(picture.OnlyShowColours(stray)) << "icon " << stray;
}

TEST_F(ShowWindowTest, EscapeEndsTheShowAtOnce) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  TapKey(X(), XK_Escape);
  const milliseconds took = ExpectEndsWithStatusZero(milliseconds(1000), "Escape");
  std::printf("Escape ended the show in %lld ms\n", static_cast<long long>(took.count()));
  EXPECT_EQ(FindWindowOfProcess(X(), show_->Pid()), static_cast<Window>(None))
      << "the window outlived the show";
}

TEST_F(ShowWindowTest, OtherKeysAndTheMouseLeaveItRunning) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  // The try-out window's keys too: full screen they are keys like any other.
  for (unsigned long keysym :
       {XK_a, XK_space, XK_Return, XK_Shift_L, XK_F1, XK_n, XK_Right, XK_s}) {
    TapKey(X(), keysym);
  }
  XTestFakeMotionEvent(X(), -1, 500, 400, CurrentTime);
  XTestFakeMotionEvent(X(), -1, 20, 700, CurrentTime);
  XTestFakeButtonEvent(X(), 1, True, CurrentTime);
  XTestFakeButtonEvent(X(), 1, False, CurrentTime);
  XSync(X(), False);
  // The show polls its events every millisecond; 300 ms is plenty to act.
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(300)))
      << "an ordinary key or the mouse ended the show";
  EXPECT_EQ(show_->Stderr().find("saved"), std::string::npos) << show_->Stderr();
  // The same keyboard path still reaches it.
  TapKey(X(), XK_Escape);
  ExpectEndsWithStatusZero(milliseconds(1000), "Escape after the other input");
}

TEST_F(ShowWindowTest, LosingTheFocusEndsTheShow) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  const Window other = XCreateSimpleWindow(X(), DefaultRootWindow(X()), 0, 0, 64, 64, 0, 0, 0);
  XSelectInput(X(), other, StructureNotifyMask);
  XMapWindow(X(), other);
  XEvent event;
  ASSERT_TRUE(WaitUntil([&] { return XCheckTypedWindowEvent(X(), other, MapNotify, &event); },
                        milliseconds(2000)))
      << "the test's own window was not mapped";
  XSetInputFocus(X(), other, RevertToPointerRoot, CurrentTime);
  XFlush(X());
  ExpectEndsWithStatusZero(milliseconds(1000), "moving the focus to another window");
  XDestroyWindow(X(), other);
  XSync(X(), False);
}

TEST_F(ShowWindowTest, CloseRequestEndsTheShow) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  RequestClose(X(), window_);
  ExpectEndsWithStatusZero(milliseconds(1000), "a close request");
}

class StopSignalTest : public ShowWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignalTest, EndsTheShowWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartShow());
  show_->Signal(GetParam());
  ExpectEndsWithStatusZero(milliseconds(1000), strsignal(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(TermAndInt, StopSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

TEST_F(ShowWindowTest, EveryTenSecondsThePictureClearsAndDrawsOn) {
  // The statistics say when the first scene ended, and so the picture was
  // cleared: comparing screenshots misses the clear when the next scene has
  // lit every pixel the first had lit before the next screenshot is taken (a
  // dense scene, a loaded machine).
  ASSERT_NO_FATAL_FAILURE(StartShow({"ATTRACTOR_SHOW_STATS=1"}));
  // The first tick comes 10 s after the show loaded, and it loaded after it
  // was started: until then the picture only gains points.
  Screenshot last = TakeScreenshot(X());
  while (Since(started_at_) < milliseconds(9800)) {
    const Screenshot shot = TakeScreenshot(X());
    ASSERT_FALSE(shot.DarkenedSince(last)) << "the picture was cleared before the first tick";
    ASSERT_TRUE(SceneLines(show_->Stderr()).empty()) << "a scene ended before the first tick";
    last = shot;
  }
  ASSERT_TRUE(WaitUntil([&] { return !SceneLines(show_->Stderr()).empty(); },
                        milliseconds(12500) - Since(started_at_)))
      << "no scene ended by 12.5 s after start; stderr: " << show_->Stderr();
  const std::vector<SceneStats> scenes = SceneLines(show_->Stderr());
  ASSERT_FALSE(scenes.empty());
  // The first scene began after the show loaded, and ended at the tick.
  EXPECT_GT(scenes[0].seconds, 8.5) << scenes[0].name;
  EXPECT_LE(scenes[0].seconds, 10.3) << scenes[0].name;
  // The next scene draws on; one whose orbit runs away at once draws nothing
  // until the tick after, so allow for that.
  EXPECT_TRUE(WaitUntil([&] { return TakeScreenshot(X()).LitCount() > 0; }, milliseconds(11000)))
      << "nothing drawn after the tick";
  EXPECT_TRUE(show_->Running()) << show_->Stderr();
}

TEST_F(ShowWindowTest, PresentsThroughTheWindowSurface) {
  // X11 has SDL's native framebuffer, several times faster here than a
  // renderer's texture: the show keeps to it.
  ChildProcess show;
  std::string error;
  ASSERT_TRUE(show.Start({ATTRACTOR_SHOW}, kDisplayVariables,
                         {"DISPLAY=" + server_->DisplayName(), "ATTRACTOR_SHOW_STATS=1"}, error))
      << error;
  ASSERT_TRUE(
      WaitUntil([&] { return FindWindowOfProcess(X(), show.Pid()) != None; }, milliseconds(2000)))
      << "no window of the show appeared within 2 s; stderr: " << show.Stderr();
  show.Signal(SIGTERM);
  const std::optional<int> status = show.WaitForExit(milliseconds(1000));
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << (status ? DescribeWaitStatus(*status) : "still running 1 s after SIGTERM");
  EXPECT_NE(show.Stderr().find("frames through the window surface"), std::string::npos)
      << show.Stderr();
}

// The show's own MIT-SHM image where the server offers shared memory, SDL's
// window surface where it does not (a remote display): either way the
// picture reaches the screen, and the statistics name the path taken.
TEST(ShowPresentPath, SharedMemoryWhereOfferedTheWindowSurfaceWhereNot) {
  struct Case {
    const char* name;
    std::vector<std::string> server_options;
    const char* path;
  };
  const Case cases[] = {
      {"MIT-SHM offered", {}, "frames through the window surface, MIT-SHM without waiting;"},
      {"MIT-SHM refused", {"-extension", "MIT-SHM"}, "frames through the window surface;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XvfbServer server;
    std::string error;
    ASSERT_TRUE(server.Start(error, {"640x480x24"}, c.server_options)) << error;
    ChildProcess show;
    ASSERT_TRUE(show.Start({ATTRACTOR_SHOW, "--seed", "4"}, kDisplayVariables,
                           {"DISPLAY=" + server.DisplayName(), "ATTRACTOR_SHOW_STATS=1"}, error))
        << error;
    EXPECT_TRUE(WaitUntil([&] { return TakeScreenshot(server.Connection()).LitCount() > 0; },
                          milliseconds(3000)))
        << "nothing lit within 3 s; stderr: " << show.Stderr();
    show.Signal(SIGTERM);
    const std::optional<int> status = show.WaitForExit(milliseconds(2000));
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << (status ? DescribeWaitStatus(*status) : "still running 2 s after SIGTERM");
    EXPECT_NE(show.Stderr().find(c.path), std::string::npos) << show.Stderr();
  }
}

TEST_F(ShowWindowTest, StatsGiveALineAtTheEndOfEveryScene) {
  ASSERT_NO_FATAL_FAILURE(StartOneShow({"ATTRACTOR_SHOW_STATS=1"}));
  // SIGUSR1 ends the running scene as the timer's tick does.
  show_->Signal(SIGUSR1);
  ASSERT_TRUE(WaitUntil([&] { return !SceneLines(show_->Stderr()).empty(); }, milliseconds(2000)))
      << "no scene line within 2 s of SIGUSR1; stderr: " << show_->Stderr();
  show_->Signal(SIGTERM);
  ExpectEndsWithStatusZero(milliseconds(1000), "SIGTERM");
  const std::string text = show_->Stderr();
  const std::vector<SceneStats> scenes = SceneLines(text);
  ASSERT_EQ(scenes.size(), 2u) << "one line for the scene SIGUSR1 ended, one for the scene "
                                  "running at the end; stderr: "
                               << text;
  for (const SceneStats& scene : scenes) {
    bool known = false;
    for (const char* name :
         {"Comet", "Crown",   "Martin",   "Mira",    "LORENZ",   "E1",        "E2",     "E3",
          "E4",    "E5",      "E8",       "E8A",     "E8B",      "Hop1",      "Hop2",   "Hop3",
          "Hop4",  "Hop5",    "Threeply", "TP2",     "TP4",      "TP5",       "TP6",    "TP7",
          "TP8",   "Diamond", "LORENZ2",  "LORENZ3", "Pickover", "Pickover2", "ROSSLER"}) {
      known = known || scene.name == name;
    }
    EXPECT_TRUE(known) << scene.name;
    EXPECT_GT(scene.points, 0) << "every point of a scene is pumped: " << scene.name;
    EXPECT_LT(scene.seconds, 3.0) << scene.name;
  }
  const std::vector<std::string> lines = Lines(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("points/s"), std::string::npos)
      << "the summary comes last; stderr: " << text;
}

struct NoDisplayCase {
  const char* name;
  std::vector<std::string> environment;
  const char* message;  // the whole of stderr: one line naming what failed
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.name; }

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, SaysSoOnOneLineAndExitsOne) {
  ChildProcess show;
  std::string error;
  // Without XDG_RUNTIME_DIR no compositor of the developer's own session
  // can be found either.
  std::vector<std::string> unset = kDisplayVariables;
  unset.push_back("XDG_RUNTIME_DIR");
  ASSERT_TRUE(show.Start({ATTRACTOR_SHOW}, unset, GetParam().environment, error)) << error;
  const std::optional<int> status = show.WaitForExit(milliseconds(3000));
  ASSERT_TRUE(status.has_value()) << "the show without a display still runs after 3 s";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
  const std::string text = show.Stderr();
  EXPECT_EQ(text, GetParam().message);
}

const NoDisplayCase kNoDisplayCases[] = {
    {"NothingSet", {}, "attractor-show: no display (DISPLAY and WAYLAND_DISPLAY are not set)\n"},
    {"DisplayThatIsNotThere", {"DISPLAY=:999"}, "attractor-show: cannot open the display ':999'\n"},
    {"RuntimeDirWithoutCompositor",
     {"XDG_RUNTIME_DIR=/nonexistent", "WAYLAND_DISPLAY=wayland-9"},
     "attractor-show: cannot open the Wayland display 'wayland-9' (no socket "
     "'/nonexistent/wayland-9')\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NoDisplayTest, ::testing::ValuesIn(kNoDisplayCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window_test

// The full-screen show on a desktop of two monitors: the show on the primary
// one, the other covered black by a window of ours that takes no focus, and a
// click on that cover ends the show as a click on another window would.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "support/show_run.h"
#include "support/two_monitor_server.h"
#include "support/x_screen.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

// The desktop's colour, so that black on the second monitor is ours.
constexpr unsigned long kDesktopColour = 0x336699;
constexpr int kW = TwoMonitorServer::kWidth;
constexpr int kH = TwoMonitorServer::kHeight;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

class EveryMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!TwoMonitorServer::Installed(error)) GTEST_SKIP() << error;
    ASSERT_TRUE(server_.Start(error)) << error;
    XSetErrorHandler(IgnoreXErrors);
    x_ = server_.Connection();
    XSetWindowBackground(x_, DefaultRootWindow(x_), kDesktopColour);
    XClearWindow(x_, DefaultRootWindow(x_));
    XSync(x_, False);
  }

  Screenshot Monitor(int index) { return TakeScreenshot(x_).Crop(index * kW, 0, kW, kH); }

  TwoMonitorServer server_;
  Display* x_ = nullptr;
  std::unique_ptr<ChildProcess> show_;
};

TEST_F(EveryMonitorTest, SecondMonitorIsCoveredAndAClickThereEndsTheShow) {
  ASSERT_NO_FATAL_FAILURE(StartShowUntilLit(show_, server_.DisplayName(), {}, {}, [&] {
    return PointsIn(Monitor(0), kDesktopColour) > 0 && Monitor(1).CountOf(0) == kW * kH;
  }));
  std::string stray;
  EXPECT_TRUE(Monitor(0).OnlyShowColours(stray)) << "first monitor: " << stray;
  EXPECT_EQ(Monitor(1).CountOf(0), kW * kH) << "the second monitor is not all black";

  // Two windows of ours: the show's on the first monitor, the cover on the
  // second; the show's holds the focus.
  const std::vector<Window> ours = TopLevelWindowsMadeBy(x_, show_->Pid());
  ASSERT_EQ(ours.size(), 2u) << "not two windows of the show's own";
  Window show_window = None;
  Window cover = None;
  for (Window w : ours) {
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x_, w, &a));
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_EQ(a.width, kW);
    EXPECT_EQ(a.height, kH);
    (a.x == 0 ? show_window : cover) = w;
    if (a.x != 0) {
      EXPECT_EQ(a.x, kW) << "the cover is not on the second monitor";
    }
  }
  ASSERT_NE(show_window, static_cast<Window>(None));
  ASSERT_NE(cover, static_cast<Window>(None));
  EXPECT_TRUE(WaitUntil(
      [&] {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(x_, &focus, &revert);
        return focus == show_window;
      },
      milliseconds(2000)))
      << "the show's window does not hold the focus";

  XTestFakeMotionEvent(x_, -1, kW + kW / 2, kH / 2, CurrentTime);
  XTestFakeButtonEvent(x_, 1, True, CurrentTime);
  XTestFakeButtonEvent(x_, 1, False, CurrentTime);
  XSync(x_, False);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "a click on the cover");
  EXPECT_TRUE(
      WaitUntil([&] { return Monitor(1).CountOf(kDesktopColour) == kW * kH; }, milliseconds(1000)))
      << "the second monitor did not get the desktop back";
}

}  // namespace
}  // namespace window_test

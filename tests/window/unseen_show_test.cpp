// While nobody can see it (the X server's saver blanking the screen, a
// window covering the show's, another program's window unmapped) the show
// sleeps: its processor time falls to about nothing, and it draws again as
// soon as it can be seen.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "support/scratch_dir.h"
#include "support/show_run.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

// Loose bounds on the share of a core the show takes over a second and a
// half: asleep it wakes about once a second; drawing unpaced it takes what it
// gets of a core, well above this even on a loaded machine.
constexpr double kAsleep = 0.05;
constexpr double kDrawing = 0.25;
constexpr milliseconds kSpan{1500};

// The share of a core `pid` took over `span`.
double CpuShare(pid_t pid, milliseconds span) {
  const auto ticks = [pid] {
    const std::string text = testing_support::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = text.rfind(')');
    unsigned long long user = 0;
    unsigned long long system = 0;
    if (close == std::string::npos ||
        std::sscanf(text.c_str() + close + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &user,
                    &system) != 2) {
      return 0.0;
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  };
  const double before = ticks();
  std::this_thread::sleep_for(span);
  return (ticks() - before) / (static_cast<double>(span.count()) / 1000.0);
}

class UnseenShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Start(error)) << error;
    x_ = server_.Connection();
  }

  void StartDrawing(const std::vector<std::string>& args) {
    ASSERT_NO_FATAL_FAILURE(StartShowUntilLit(show_, server_.DisplayName(), args, {},
                                              [&] { return TakeScreenshot(x_).LitCount() > 0; }));
  }

  // The show sleeps while `hide` holds and draws again after `reveal`.
  void ExpectSleepsWhileHidden(const char* what, const std::function<void()>& hide,
                               const std::function<void()>& reveal) {
    SCOPED_TRACE(what);
    hide();
    XSync(x_, False);
    std::this_thread::sleep_for(milliseconds(200));
    const double asleep = CpuShare(show_->Pid(), kSpan);
    EXPECT_LT(asleep, kAsleep) << "the show drew on, unseen";
    reveal();
    XSync(x_, False);
    const double drawing = CpuShare(show_->Pid(), kSpan);
    std::printf("%s: %.1f%% of a core hidden, %.1f%% seen again\n", what, asleep * 100,
                drawing * 100);
    EXPECT_GT(drawing, kDrawing) << "the show did not draw again";
    EXPECT_TRUE(show_->Running()) << show_->Stderr();
  }

  // A plain window over the whole screen, above the show's.
  Window Covering() {
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x336699;
    const Window w = XCreateWindow(x_, DefaultRootWindow(x_), 0, 0, DisplayWidth(x_, 0),
                                   DisplayHeight(x_, 0), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    return w;
  }

  XvfbServer server_;
  Display* x_ = nullptr;
  std::unique_ptr<ChildProcess> show_;
};

TEST_F(UnseenShowTest, TheFullScreenShowSleepsWhileBlankedOrCovered) {
  ASSERT_NO_FATAL_FAILURE(StartDrawing({}));
  ExpectSleepsWhileHidden(
      "the X server's saver", [&] { XForceScreenSaver(x_, ScreenSaverActive); },
      [&] { XForceScreenSaver(x_, ScreenSaverReset); });
  const Window cover = Covering();
  ExpectSleepsWhileHidden(
      "a window over it", [&] { XMapRaised(x_, cover); }, [&] { XUnmapWindow(x_, cover); });
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
}

TEST_F(UnseenShowTest, AShowInAnotherProgramsWindowSleepsWhileItIsUnmappedOrCovered) {
  const Window host = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 400, 300, 0, 0, 0);
  XMapWindow(x_, host);
  XSync(x_, False);
  ASSERT_NO_FATAL_FAILURE(StartDrawing({"--window-id", HexId(host), "--pace", "max"}));
  ExpectSleepsWhileHidden(
      "the window unmapped", [&] { XUnmapWindow(x_, host); }, [&] { XMapWindow(x_, host); });
  const Window cover = Covering();
  ExpectSleepsWhileHidden(
      "a window over it", [&] { XMapRaised(x_, cover); }, [&] { XUnmapWindow(x_, cover); });
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
}

}  // namespace
}  // namespace window_test

// The full-screen show one a display at a time, and --idle, the show as an
// idle screen, under a private X server: a second show started over a
// running one ends at once, the first's end (however it ends) lets the next
// one run, and an idle screen ends on any key, a click, or the pointer moved
// once its first second is over.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/show_run.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

class OneShowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Start(error)) << error;
  }
  void TearDown() override {
    for (std::unique_ptr<ChildProcess>* show : {&first_, &second_}) show->reset();
  }

  Display* X() { return server_.Connection(); }

  // A show with `args`, up and drawing.
  void StartDrawing(std::unique_ptr<ChildProcess>& show, const std::vector<std::string>& args) {
    StartShowUntilLit(show, server_.DisplayName(), args, environment_,
                      [&] { return TakeScreenshot(X()).LitCount() > 0; });
  }

  void MovePointer(int x, int y) {
    XTestFakeMotionEvent(X(), -1, x, y, CurrentTime);
    XSync(X(), False);
  }

  XvfbServer server_;
  // The user's runtime folder, private as a session's is.
  testing_support::ScratchDir runtime_dir_{"one-show"};
  std::vector<std::string> environment_{"XDG_RUNTIME_DIR=" + runtime_dir_.path().string()};
  std::unique_ptr<ChildProcess> first_;
  std::unique_ptr<ChildProcess> second_;
};

TEST_F(OneShowTest, ASecondShowEndsAtOnceAndTheFirstsEndLetsTheNextRun) {
  for (const std::vector<std::string>& second_args :
       {std::vector<std::string>{}, std::vector<std::string>{"--idle"}}) {
    SCOPED_TRACE(second_args.empty() ? "the show twice" : "--idle over the show");
    ASSERT_NO_FATAL_FAILURE(StartDrawing(first_, {}));
    ASSERT_NO_FATAL_FAILURE(StartShow(second_, server_.DisplayName(), second_args, environment_));
    ExpectEndsWithStatus(*second_, 0, milliseconds(3000), "a show already running");
    EXPECT_EQ(second_->Stderr(), "attractor-show: a show is already running on display '" +
                                     server_.DisplayName() + "'\n");
    EXPECT_TRUE(first_->Running()) << "the second show ended the first: " << first_->Stderr();
    // However the first ends, even killed, the lock goes with it.
    first_->Signal(SIGKILL);
    ASSERT_TRUE(first_->WaitForExit(milliseconds(3000)).has_value());
    ASSERT_NO_FATAL_FAILURE(StartDrawing(second_, second_args));
    EXPECT_EQ(second_->Stderr(), "");
    second_->Signal(SIGTERM);
    ExpectEndsWithStatus(*second_, 0, milliseconds(2000), "SIGTERM");
  }
}

struct IdleCase {
  const char* name;
  std::function<void(Display*)> input;
};

void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name; }

class IdleScreenTest : public OneShowTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleScreenTest, EndsOnAnyInput) {
  ASSERT_NO_FATAL_FAILURE(StartDrawing(first_, {"--idle"}));
  GetParam().input(X());
  ExpectEndsWithStatus(*first_, 0, milliseconds(2000), GetParam().name);
  EXPECT_EQ(first_->Stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Inputs, IdleScreenTest,
                         ::testing::Values(IdleCase{"AKey", [](Display* x) { TapKey(x, XK_a); }},
                                           IdleCase{"AShift",
                                                    [](Display* x) { TapKey(x, XK_Shift_L); }},
                                           IdleCase{"AClick",
                                                    [](Display* x) {
                                                      XTestFakeButtonEvent(x, 1, True, CurrentTime);
                                                      XTestFakeButtonEvent(x, 1, False,
                                                                           CurrentTime);
                                                      XSync(x, False);
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The pointer moved a long way at the show's start is the pointer settling;
// moved later, it ends the show.
TEST_F(OneShowTest, AnIdleScreenEndsOnThePointerMovedAfterItsFirstSecond) {
  const auto started = std::chrono::steady_clock::now();
  ASSERT_NO_FATAL_FAILURE(StartDrawing(first_, {"--idle"}));
  int x = 100;
  const bool ended = WaitUntil(
      [&] {
        x = x == 100 ? 400 : 100;
        MovePointer(x, 300);
        return !first_->Running();
      },
      milliseconds(5000));
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(ended) << "the pointer moved for 5 s and the idle screen went on";
  EXPECT_GE(took, milliseconds(1000)) << "ended within its first second";
  ExpectEndsWithStatus(*first_, 0, milliseconds(1000), "the pointer");
}

// The full-screen show without --idle stays as it was: only Escape of the
// keys ends it, and a click on it or the pointer moved does nothing.
TEST_F(OneShowTest, WithoutIdleKeysClicksAndMotionLeaveTheShowRunning) {
  ASSERT_NO_FATAL_FAILURE(StartDrawing(first_, {}));
  TapKey(X(), XK_a);
  XTestFakeButtonEvent(X(), 1, True, CurrentTime);
  XTestFakeButtonEvent(X(), 1, False, CurrentTime);
  for (int i = 0; i < 20; ++i) MovePointer(100 + 30 * i, 300);
  EXPECT_TRUE(first_->StaysRunningFor(milliseconds(1500))) << first_->Stderr();
  TapKey(X(), XK_Escape);
  ExpectEndsWithStatus(*first_, 0, milliseconds(2000), "Escape");
}

}  // namespace
}  // namespace window_test

/*
 * Keeps one sway session, with its optional devices, in static members that the tests of a suite
 * share. StartSession records what went wrong instead of failing at once, and SetUp reports it in
 * each test. The helpers Shot, Run and OpenWindow all work through the shared session, so it must
 * have started before they are called.
 */
#include "seat_session_test.h"

#include <unistd.h>

#include <chrono>

namespace wayland_test {

using std::chrono::milliseconds;
using window_test::DescribeWaitStatus;
using window_test::WaitUntil;

std::unique_ptr<SwaySession> SeatSessionTest::session_;
std::unique_ptr<SeatKeyboard> SeatSessionTest::keyboard_;
std::unique_ptr<SeatPointer> SeatSessionTest::pointer_;
std::string SeatSessionTest::session_error_;
std::string SeatSessionTest::device_error_;
std::string SeatSessionTest::window_program_;

bool SeatSessionTest::StartSession(SeatDevices devices,
                                   const std::vector<std::vector<std::string>>& arrange) {
  // The statics outlive a suite, so an error left by an earlier one would fail this one's tests.
  session_error_.clear();
  device_error_.clear();
  session_ = std::make_unique<SwaySession>();
  std::string error;
  if (!session_->Start(error, {.count = 2})) {
    session_error_ = error;
    return false;
  }
  for (const std::vector<std::string>& command : arrange) {
    if (!session_->Swaymsg(command)) {
      session_error_ = "swaymsg";
      for (const std::string& arg : command) session_error_ += " " + arg;
      session_error_ += " failed";
      return false;
    }
  }
  window_program_ = session_->Install(WAYLAND_TEST_WINDOW);
  switch (devices) {
    case SeatDevices::kKeyboardAndPointer:
      break;
    case SeatDevices::kNone:
      return true;
  }
  keyboard_ = std::make_unique<SeatKeyboard>();
  pointer_ = std::make_unique<SeatPointer>();
  // The pointer starts only if the keyboard did, so `error` holds the first failure. The result is
  // still true, as the session itself is up; SetUp fails the tests through device_error_.
  if (!keyboard_->Start(*session_, session_->Install(WAYLAND_TEST_KEYBOARD), "keyboard", error) ||
      !pointer_->Start(*session_, session_->Install(WAYLAND_TEST_POINTER), "pointer", error)) {
    device_error_ = error;
  }
  return true;
}

void SeatSessionTest::TearDownTestSuite() {
  // The devices go before the session they are attached to.
  pointer_.reset();
  keyboard_.reset();
  session_.reset();
}

void SeatSessionTest::SetUp() {
  // Only a missing tool is a cause to skip; a session of ours that does not
  // start is a failure.
  if (std::string missing; !SwaySession::Installed(missing)) GTEST_SKIP() << missing;
  ASSERT_TRUE(session_error_.empty()) << "sway did not start: " << session_error_;
  ASSERT_TRUE(device_error_.empty()) << device_error_;
}

Screenshot SeatSessionTest::Shot(const std::string& output, bool with_cursor) {
  Screenshot shot;
  std::string error;
  EXPECT_TRUE(session_->TakeScreenshot(shot, error, output, with_cursor)) << error;
  return shot;
}

void SeatSessionTest::Run(const std::vector<std::string>& argv) {
  // The skip returns from this function only; the calling test goes on unless it checks for it.
  if (access(argv[0].c_str(), X_OK) != 0) GTEST_SKIP() << argv[0] << " is not installed";
  std::string error;
  ASSERT_TRUE(session_->RunToEnd(argv, milliseconds(5000), &error)) << error;
}

void SeatSessionTest::OpenWindow(ChildProcess& window, const std::string& mode,
                                 std::string& criteria) {
  std::string error;
  ASSERT_TRUE(window.Start(session_->Command({window_program_, mode}), {}, {}, error)) << error;
  criteria = "[pid=" + std::to_string(window.Pid()) + "]";
  // sway refuses a command whose criteria match no window, so the harmless "nop" succeeds only
  // once the window is there. For pid 1234 the command is "[pid=1234] nop".
  ASSERT_TRUE(WaitUntil([&] { return session_->Swaymsg({criteria + " nop"}); }, milliseconds(3000)))
      << "the test's window did not appear within 3 s; its stderr: " << window.Stderr() << "; it "
      << (window.Running() ? std::string("still runs")
                           : DescribeWaitStatus(*window.WaitForExit(milliseconds(100))));
}

}  // namespace wayland_test

#pragma once

// The fixture of the tests that run under a private headless sway: one
// session for each suite, the seat's keyboard and pointer for the whole of
// it, and what the tests do in it (pictures of an output, a tool run to its
// end, a window of the test's own).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "seat_keyboard.h"
#include "sway_session.h"

namespace wayland_test {

// What the seat has all along: a keyboard and a pointer, as a desktop's seat
// has, or nothing (a typing tool's keyboard then comes and goes alone).
enum class SeatDevices { kKeyboardAndPointer, kNone };

class SeatSessionTest : public ::testing::Test {
 protected:
  // Called from a suite's SetUpTestSuite: a session of two outputs, then
  // the swaymsg commands of `arrange` (the outputs placed side by side,
  // say), each of which must succeed. False when the session did not start;
  // every test of the suite then fails in SetUp, saying why.
  static bool StartSession(SeatDevices devices,
                           const std::vector<std::vector<std::string>>& arrange = {});
  static void TearDownTestSuite();

  // Skips when a tool the session needs is missing; fails when the session
  // or its devices did not start.
  void SetUp() override;

  // The output named `output`, the cursor drawn in when `with_cursor`.
  Screenshot Shot(const std::string& output, bool with_cursor = false);
  // Runs a tool of the session to its end, with status 0; skips when the
  // tool is not installed.
  void Run(const std::vector<std::string>& argv);
  // Starts the test's window program (`mode`: "under" or "over") and waits
  // until sway has its window; `criteria` then picks that window out.
  void OpenWindow(ChildProcess& window, const std::string& mode, std::string& criteria);

  static std::unique_ptr<SwaySession> session_;
  static std::unique_ptr<SeatKeyboard> keyboard_;
  static std::unique_ptr<SeatPointer> pointer_;

 private:
  static std::string session_error_;
  static std::string device_error_;
  static std::string window_program_;
};

}  // namespace wayland_test

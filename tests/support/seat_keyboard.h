#pragma once

#include <string>

#include "sway_session.h"

namespace wayland_test {

// Evdev key codes, as the compositor's keyboards send them.
enum EvdevKey : int {
  kKeyEscape = 1,
  kKeyReturn = 28,
  kKeyA = 30,
  kKeyLeftShift = 42,
  kKeySpace = 57,
  kKeyF1 = 59,
};

// A keyboard of the session's seat (wayland-test-keyboard), typed on
// command. The first one started stays for the whole session, so the seat
// always has a keyboard with a keymap and no keyboard comes or goes while a
// show runs.
class SeatKeyboard {
 public:
  // Starts `program` (an installed copy) and waits until the compositor has
  // the keyboard; false with `error` otherwise.
  bool Start(SwaySession& session, const std::string& program, const std::string& name,
             std::string& error);
  ~SeatKeyboard();

  // Presses and releases `key`; true once the compositor has both events.
  bool Tap(int key, std::string& error);
  // Takes the keyboard off the seat and waits until its program has ended.
  bool Remove(std::string& error);

 private:
  ChildProcess process_;
  int commands_ = -1;
};

}  // namespace wayland_test

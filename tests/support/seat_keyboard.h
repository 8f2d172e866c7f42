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

// A device of the session's seat: a small program of the test's that reads
// commands from a FIFO and answers each on its fd 3 once the compositor has
// what it sent.
class SeatDevice {
 public:
  // Starts `program` (an installed copy) and waits until the compositor has
  // the device; false with `error` otherwise.
  bool Start(SwaySession& session, const std::string& program, const std::string& name,
             std::string& error);
  ~SeatDevice();

  // Takes the device off the seat and waits until its program has ended.
  bool Remove(std::string& error);

 protected:
  // Sends `command` and waits for `answer`; false with `error` otherwise.
  bool Ask(const std::string& command, const std::string& answer, std::string& error);

 private:
  ChildProcess process_;
  int commands_ = -1;
};

// A keyboard of the session's seat (wayland-test-keyboard), typed on
// command. The first one started stays for the whole session, so the seat
// always has a keyboard with a keymap and no keyboard comes or goes while a
// show runs.
class SeatKeyboard : public SeatDevice {
 public:
  // Presses and releases `key`; true once the compositor has both events.
  bool Tap(int key, std::string& error);
  // Presses `key` and holds it down, or lets it go; true once the compositor
  // has the event.
  bool Press(int key, std::string& error);
  bool Release(int key, std::string& error);
};

// A pointer of the session's seat (wayland-test-pointer), moved and clicked
// on command.
class SeatPointer : public SeatDevice {
 public:
  // Moves to (x, y) of a layout `width` x `height` and clicks the left
  // button there; true once the compositor has the events.
  bool Click(int x, int y, int width, int height, std::string& error);
  // Only moves there.
  bool Move(int x, int y, int width, int height, std::string& error);
};

}  // namespace wayland_test

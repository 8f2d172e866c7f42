/*
 * Drives small device programs in a sway session by a strict exchange: one command line goes out
 * through a FIFO, and one answer line comes back on the program's fd 3. Start has to succeed
 * before a command is sent, since it opens the FIFO's writing end. The keyboard and pointer
 * methods only word their commands and expected answers; Ask does the sending and waiting.
 */
#include "seat_keyboard.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace wayland_test {

namespace {

// The error messages below spell this limit out as 5 s, so they have to change along with it.
constexpr std::chrono::seconds kAnswerWait(5);

// A partial write counts as a failure, since the program would be left with half a line.
bool Send(int fd, const std::string& line) {
  return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

}  // namespace

bool SeatDevice::Start(SwaySession& session, const std::string& program, const std::string& name,
                       std::string& error) {
  const std::string fifo = session.MakeFifo(name);
  if (fifo.empty()) {
    error = "cannot make the device's FIFO " + name;
    return false;
  }
  if (!process_.Start(session.Command({program, fifo}), {}, {}, error)) return false;
  // This wait has to come before the open below: opening a FIFO for writing alone blocks while
  // nobody reads it.
  const std::optional<std::string> ready = process_.LineOnFd3(kAnswerWait);
  if (!ready || *ready != "ready") {
    error = program + " did not come up within 5 s; its stderr: " + process_.Stderr();
    return false;
  }
  // The keyboard holds the FIFO open for reading, so this does not block.
  commands_ = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  if (commands_ < 0) {
    error = "cannot open the device's FIFO " + fifo;
    return false;
  }
  return true;
}

SeatDevice::~SeatDevice() {
  // The body runs before process_ is destroyed, so the writing end closes first.
  if (commands_ >= 0) close(commands_);
}

bool SeatDevice::Ask(const std::string& command, const std::string& answer, std::string& error) {
  if (!Send(commands_, command + "\n")) {
    error = "cannot reach the test's device";
    return false;
  }
  const std::optional<std::string> got = process_.LineOnFd3(kAnswerWait);
  // A timeout and a wrong answer fail alike. Answers repeat the arguments, so a reply to another
  // key or place does not match.
  if (!got || *got != answer) {
    error = "the test's device did not answer \"" + command +
            "\" within 5 s; its stderr: " + process_.Stderr();
    return false;
  }
  return true;
}

bool SeatKeyboard::Tap(int key, std::string& error) {
  // Key 30 sends "tap 30" and expects "tapped 30".
  return Ask("tap " + std::to_string(key), "tapped " + std::to_string(key), error);
}

bool SeatKeyboard::Press(int key, std::string& error) {
  return Ask("press " + std::to_string(key), "pressed " + std::to_string(key), error);
}

bool SeatKeyboard::Release(int key, std::string& error) {
  return Ask("release " + std::to_string(key), "released " + std::to_string(key), error);
}

bool SeatPointer::Click(int x, int y, int width, int height, std::string& error) {
  const std::string where = std::to_string(x) + " " + std::to_string(y) + " " +
                            std::to_string(width) + " " + std::to_string(height);
  return Ask("click " + where, "clicked " + where, error);
}

bool SeatPointer::Move(int x, int y, int width, int height, std::string& error) {
  const std::string where = std::to_string(x) + " " + std::to_string(y) + " " +
                            std::to_string(width) + " " + std::to_string(height);
  return Ask("move " + where, "moved " + where, error);
}

bool SeatDevice::Remove(std::string& error) {
  // When "quit" cannot be sent there is no wait, and the empty status fails the check below.
  const std::optional<int> status =
      Send(commands_, "quit\n") ? process_.WaitForExit(kAnswerWait) : std::nullopt;
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    error = "the test's device did not leave the seat cleanly; its stderr: " + process_.Stderr();
    return false;
  }
  return true;
}

}  // namespace wayland_test

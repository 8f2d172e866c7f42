#include "seat_keyboard.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace wayland_test {

namespace {

constexpr std::chrono::seconds kAnswerWait(5);

bool Send(int fd, const std::string& line) {
  return write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

}  // namespace

bool SeatKeyboard::Start(SwaySession& session, const std::string& program, const std::string& name,
                         std::string& error) {
  const std::string fifo = session.MakeFifo(name);
  if (fifo.empty()) {
    error = "cannot make the keyboard's FIFO " + name;
    return false;
  }
  if (!process_.Start(session.Command({program, fifo}), {}, {}, error)) return false;
  const std::optional<std::string> ready = process_.LineOnFd3(kAnswerWait);
  if (!ready || *ready != "ready") {
    error = "the test keyboard did not come up within 5 s; its stderr: " + process_.Stderr();
    return false;
  }
  // The keyboard holds the FIFO open for reading, so this does not block.
  commands_ = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
  if (commands_ < 0) {
    error = "cannot open the keyboard's FIFO " + fifo;
    return false;
  }
  return true;
}

SeatKeyboard::~SeatKeyboard() {
  if (commands_ >= 0) close(commands_);
}

bool SeatKeyboard::Tap(int key, std::string& error) {
  const std::string tapped = "tapped " + std::to_string(key);
  if (!Send(commands_, "tap " + std::to_string(key) + "\n")) {
    error = "cannot reach the test keyboard";
    return false;
  }
  const std::optional<std::string> answer = process_.LineOnFd3(kAnswerWait);
  if (!answer || *answer != tapped) {
    error = "the test keyboard did not type key " + std::to_string(key) +
            " within 5 s; its stderr: " + process_.Stderr();
    return false;
  }
  return true;
}

bool SeatKeyboard::Remove(std::string& error) {
  const std::optional<int> status =
      Send(commands_, "quit\n") ? process_.WaitForExit(kAnswerWait) : std::nullopt;
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    error = "the test keyboard did not leave the seat cleanly; its stderr: " + process_.Stderr();
    return false;
  }
  return true;
}

}  // namespace wayland_test

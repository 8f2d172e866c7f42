#pragma once

// How long a run waits for a FIFO's other end: a reader for --output, a
// writer for --replay. `cat picture.png > fifo &` and the run are started
// together, and either may come first; a FIFO whose other end never comes
// is refused once the wait is over, never waited for without end.

#include <fcntl.h>
#include <poll.h>
#include <time.h>

#include <cerrno>
#include <string>

namespace still {

inline constexpr int kFifoWaitMillis = 5000;
inline constexpr const char* kFifoWaitText = "5 s";

// Waits for the writer of a FIFO opened to read without blocking: true once
// there is something to read (or the writer has come and gone).
inline bool AwaitFifoWriter(int fd) {
  pollfd wanted{fd, POLLIN, 0};
  for (;;) {
    const int ready = poll(&wanted, 1, kFifoWaitMillis);
    if (ready < 0 && errno == EINTR) continue;
    return ready > 0;
  }
}

// Opens a FIFO or a device to write without blocking, waiting for a FIFO's
// reader up to the wait; -1 with errno set (ENXIO: no reader came).
inline int OpenWaitingForReader(const std::string& path, int flags) {
  constexpr int kStepMillis = 10;
  for (int waited = 0;; waited += kStepMillis) {
    const int fd = open(path.c_str(), flags);
    if (fd >= 0 || errno != ENXIO || waited >= kFifoWaitMillis) return fd;
    const timespec step{0, kStepMillis * 1'000'000L};
    nanosleep(&step, nullptr);
  }
}

}  // namespace still

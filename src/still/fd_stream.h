#pragma once

// A stdio stream over a file descriptor that keeps the errno of its first
// failed write. Stdio forgets why a write failed, and so writers above it
// (libpng says only "Write Error"); this stream remembers, so a message can
// name the cause: "No space left on device", "File too large".

#include <sys/types.h>

#include <cstdio>

namespace still {

class FdStream {
 public:
  // `owns_fd`: closing the stream closes the descriptor too.
  FdStream(int fd, bool owns_fd);
  ~FdStream();
  FdStream(const FdStream&) = delete;
  FdStream& operator=(const FdStream&) = delete;

  // Null when the stream could not be made (errno says why).
  std::FILE* get() { return stream_; }
  int fd() const { return cookie_.fd; }
  // The errno of the first write, flush or close that failed; 0 while none has.
  int failure() const { return cookie_.failure; }
  // Flushes and closes; false with failure() set when either fails.
  bool Close();

 private:
  struct Cookie {
    int fd;
    bool owns_fd;
    int failure = 0;
  };
  static ssize_t Write(void* cookie, const char* data, size_t size);
  static int CloseFd(void* cookie);

  Cookie cookie_;
  std::FILE* stream_ = nullptr;
};

}  // namespace still

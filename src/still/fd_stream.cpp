#include "fd_stream.h"

#include <unistd.h>

#include <cerrno>

namespace still {

ssize_t FdStream::Write(void* raw, const char* data, size_t size) {
  auto* cookie = static_cast<Cookie*>(raw);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(cookie->fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (cookie->failure == 0) cookie->failure = n < 0 ? errno : EIO;
      // Stdio takes a short count as the failure.
      return static_cast<ssize_t>(done);
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int FdStream::CloseFd(void* raw) {
  auto* cookie = static_cast<Cookie*>(raw);
  if (!cookie->owns_fd) return 0;
  // Linux frees the descriptor even when close fails, so it is never retried.
  if (close(cookie->fd) != 0 && errno != EINTR) {
    if (cookie->failure == 0) cookie->failure = errno;
    return -1;
  }
  return 0;
}

namespace {

// Fewer, larger writes: a picture is hundreds of kilobytes.
constexpr size_t kBufferSize = 1 << 16;

}  // namespace

FdStream::FdStream(int fd, bool owns_fd) : cookie_{fd, owns_fd} {
  cookie_io_functions_t io{};
  io.write = Write;
  io.close = CloseFd;
  stream_ = fopencookie(&cookie_, "w", io);
  if (stream_ != nullptr) {
    std::setvbuf(stream_, nullptr, _IOFBF, kBufferSize);
  } else if (owns_fd) {
    close(fd);
  }
}

FdStream::~FdStream() { Close(); }

bool FdStream::Close() {
  if (stream_ == nullptr) return cookie_.failure == 0;
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (closed != 0 && cookie_.failure == 0) cookie_.failure = errno != 0 ? errno : EIO;
  return cookie_.failure == 0;
}

}  // namespace still

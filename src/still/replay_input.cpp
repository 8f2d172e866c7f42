#include "replay_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/text_fields.h"
#include "fifo_wait.h"

namespace still {

namespace {

// A scene log line is a few hundred bytes; a stream that is not a picture and
// holds more than this is not one.
constexpr size_t kLongestLine = 1 << 16;

// Reads until `data` holds `size` bytes or the stream ends.
bool ReadUpTo(int fd, std::string& data, size_t size, std::string& error) {
  char buffer[4096];
  while (data.size() < size) {
    const ssize_t got = read(fd, buffer, std::min(sizeof buffer, size - data.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = std::string("cannot be read: ") + std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    data.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

// Opened without waiting for a writer, then read with waits: when nothing
// has come once the wait for a writer is over, nothing writes to the FIFO.
int OpenStream(const std::string& path, std::string& first, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return -1;
  }
  const auto fail = [&](const std::string& why) {
    error = why;
    close(fd);
    return -1;
  };
  if (isatty(fd)) return fail("is a terminal: give a picture or a scene log line");
  char buffer[sizeof kPngSignature];
  ssize_t got;
  do {
    got = read(fd, buffer, sizeof buffer);
  } while (got < 0 && errno == EINTR);
  struct stat st {};
  const bool fifo = fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
  // A FIFO's writer may not have opened it yet: the end at once means only
  // that, until the wait is over.
  if (fifo && got == 0 && AwaitFifoWriter(fd)) {
    do {
      got = read(fd, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
  }
  if (got == 0) {
    return fail(fifo ? std::string("is a FIFO that nothing wrote to within ") + kFifoWaitText
                     : "is empty");
  }
  if (got < 0 && errno != EAGAIN)
    return fail(std::string("cannot be read: ") + std::strerror(errno));
  if (got > 0) first.assign(buffer, static_cast<size_t>(got));
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    return fail(std::string("cannot be read: ") + std::strerror(errno));
  }
  return fd;
}

}  // namespace

ReplayFrom ReplaySourceOf(std::string_view value) {
  if (value == "-") return ReplayFrom::kStream;
  const std::string path(value);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    return S_ISREG(st.st_mode) ? ReplayFrom::kPictureFile : ReplayFrom::kStream;
  }
  constexpr std::string_view kSuffix = ".png";
  const bool png =
      value.size() > kSuffix.size() &&
      common::SameIgnoringAsciiCase(value.substr(value.size() - kSuffix.size()), kSuffix);
  return png ? ReplayFrom::kPictureFile : ReplayFrom::kLine;
}

bool ReadReplayStream(const std::string& value, int stdin_fd, StreamedReplay& got,
                      std::string& error) {
  got = {};
  std::string data;
  const bool standard_input = value == "-";
  int fd = stdin_fd;
  if (standard_input && isatty(fd)) {
    error = "reads standard input, and it is a terminal: pipe a picture or a scene log line in";
    return false;
  }
  if (!standard_input && (fd = OpenStream(value, data, error)) < 0) return false;
  const auto close_own = [&] {
    if (!standard_input) close(fd);
  };
  bool read = ReadUpTo(fd, data, sizeof kPngSignature, error);
  if (read && data.size() == sizeof kPngSignature &&
      std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) == 0) {
    got.picture = true;
    ByteReader in(fd, "");
    read = ReadPngTextsAfterSignature(in, got.texts, error);
    if (!read) error = "cannot be read: " + error;
    close_own();
    return read;
  }
  read = read && ReadUpTo(fd, data, kLongestLine + 1, error);
  close_own();
  if (!read) return false;
  while (!data.empty() && (data.back() == '\n' || data.back() == '\r')) data.pop_back();
  if (data.empty()) {
    error = standard_input ? "reads standard input, and it is empty" : "is empty";
    return false;
  }
  if (data.size() > kLongestLine || data.find('\n') != std::string::npos) {
    error = std::string(standard_input ? "reads standard input, which holds" : "holds") +
            " neither a PNG picture nor one line of the show's scene log (give one line: tail "
            "-n 1 LOG)";
    return false;
  }
  got.line = std::move(data);
  return true;
}

}  // namespace still

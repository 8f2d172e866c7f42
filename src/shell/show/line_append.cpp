#include "line_append.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace shell {

namespace {

// Writes all of `text`; how much was written when a write failed, with
// errno set.
size_t WriteAll(int fd, const std::string& text, bool& failed) {
  size_t done = 0;
  failed = false;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      failed = true;
      break;
    }
    done += static_cast<size_t>(wrote);
  }
  return done;
}

// Copies of the show writing to the same file hold its lock while they
// write, so what another wrote is never cut.
void MendCutLine(int fd, size_t written) {
  struct stat st {};
  const off_t end = lseek(fd, 0, SEEK_CUR);
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && end >= static_cast<off_t>(written) &&
      st.st_size == end && ftruncate(fd, end - static_cast<off_t>(written)) == 0)
    return;
  bool failed = false;
  WriteAll(fd, " cut\n", failed);
}

}  // namespace

bool AppendLinesLocked(int fd, const std::string& text, int& cause) {
  bool failed = false;
  const size_t done = WriteAll(fd, text, failed);
  cause = errno;
  if (failed && done > 0) MendCutLine(fd, done);
  return !failed;
}

bool AppendLines(int fd, const std::string& text, int& cause) {
  const bool locked = flock(fd, LOCK_EX) == 0;
  const bool appended = AppendLinesLocked(fd, text, cause);
  if (locked) flock(fd, LOCK_UN);
  return appended;
}

}  // namespace shell

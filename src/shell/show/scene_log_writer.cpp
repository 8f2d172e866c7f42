#include "scene_log_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/option_table.h"

namespace shell {

SceneLog::~SceneLog() { Stop(); }

bool SceneLog::Open(const std::string& path, std::string& error) {
  Stop();
  if (path == "-") {
    fd_ = STDERR_FILENO;
    owned_ = false;
    name_ = "standard error";
    return true;
  }
  name_ = cli::Quoted(path);
  // Non-blocking only while opening, so that a FIFO nobody reads is an error
  // and not a show that never starts.
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = "cannot open the scene log " + name_ + ": " + std::strerror(errno);
    return false;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    error = "cannot open the scene log " + name_ + ": " + std::strerror(errno);
    close(fd);
    return false;
  }
  fd_ = fd;
  owned_ = true;
  return true;
}

void SceneLog::SceneStarting(int16_t number, std::string_view name,
                             const std::array<uint64_t, 4>& generator, int width, int height,
                             int dot, int64_t pumps) {
  running_ = true;
  scene_ = {};
  scene_.scene = number;
  scene_.name = name;
  scene_.generator = generator;
  scene_.width = width;
  scene_.height = height;
  scene_.dot = dot;
  scene_.monitor = monitor_;
  started_at_ = pumps;
  Write(scene_);
}

void SceneLog::SceneEnded(int width, int height, int dot, int64_t pumps, bool skipped_dark) {
  if (!running_) return;
  running_ = false;
  scene_.ended = true;
  scene_.width = width;
  scene_.height = height;
  scene_.dot = dot;
  scene_.points = pumps - started_at_;
  scene_.skipped_dark = skipped_dark;
  Write(scene_);
}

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

// A line written only in part (the disk filled up) must not stay cut: taken
// back when nothing follows it in the file, ended otherwise with a word that
// no reader takes for a field, so it reads as the malformed line it is.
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

void SceneLog::Write(const common::SceneLogLine& line) {
  if (fd_ < 0) return;
  const std::string text = common::FormatSceneLogLine(line) + "\n";
  // No lock on a pipe or a terminal: nothing there can be taken back.
  const bool locked = flock(fd_, LOCK_EX) == 0;
  bool failed = false;
  const size_t done = WriteAll(fd_, text, failed);
  const int cause = errno;
  if (failed && done > 0) MendCutLine(fd_, done);
  if (locked) flock(fd_, LOCK_UN);
  if (!failed) {
    failing_ = false;
    return;
  }
  // Said once while the writes go on failing; the next scene's line is
  // tried again, so the log goes on when space comes back.
  if (failing_) return;
  failing_ = true;
  // Named by monitor: the copies on the other monitors write the same log.
  const std::string message = "attractor-show: writing the scene log " + name_ + " from monitor " +
                              std::to_string(monitor_) + " failed (" + std::strerror(cause) +
                              "); the show goes on and tries again at the next line\n";
  const ssize_t said = write(STDERR_FILENO, message.data(), message.size());
  (void)said;
}

void SceneLog::Stop() {
  if (fd_ >= 0 && owned_) close(fd_);
  fd_ = -1;
  owned_ = false;
}

}  // namespace shell

#include "scene_log_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/option_table.h"
#include "common/scene_history.h"
#include "line_append.h"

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
  scene_.time = common::UtcTimeText(clock_());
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
  scene_.time = common::UtcTimeText(clock_());
  Write(scene_);
}

void SceneLog::KeepHistory(const std::string& path) {
  history_.emplace(path, common::kHistoryLines);
}

void SceneLog::Write(const common::SceneLogLine& line) {
  const std::string text = common::FormatSceneLogLine(line) + "\n";
  std::string error;
  if (history_ && !history_->Append(text, error) && !history_failed_) {
    // Said once: the history is a convenience, and the show goes on (and
    // tries again at every line, so it goes on when space comes back).
    history_failed_ = true;
    const std::string message = "attractor-show: monitor " + std::to_string(monitor_) + ": " +
                                error + "; the show goes on without its history\n";
    const ssize_t said = write(STDERR_FILENO, message.data(), message.size());
    (void)said;
  }
  if (fd_ < 0) return;
  int cause = 0;
  const bool failed = !AppendLines(fd_, text, cause);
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

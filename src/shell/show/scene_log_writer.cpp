#include "scene_log_writer.h"

#include <fcntl.h>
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

void SceneLog::SceneEnded(int width, int height, int dot, int64_t pumps) {
  if (!running_) return;
  running_ = false;
  scene_.ended = true;
  scene_.width = width;
  scene_.height = height;
  scene_.dot = dot;
  scene_.points = pumps - started_at_;
  Write(scene_);
}

void SceneLog::Write(const common::SceneLogLine& line) {
  if (fd_ < 0) return;
  const std::string text = common::FormatSceneLogLine(line) + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd_, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int cause = wrote < 0 ? errno : EIO;
      const std::string message = "attractor-show: writing the scene log " + name_ + " failed (" +
                                  std::strerror(cause) + "); the show goes on without it\n";
      Stop();
      const ssize_t said = write(STDERR_FILENO, message.data(), message.size());
      (void)said;
      return;
    }
    done += static_cast<size_t>(wrote);
  }
}

void SceneLog::Stop() {
  if (fd_ >= 0 && owned_) close(fd_);
  fd_ = -1;
  owned_ = false;
}

}  // namespace shell

#pragma once

// The show's --log: a line as each scene starts and one as it ends, in the
// words of common/scene_log.h, each written whole with one write(2) as it
// happens, so that nothing waits in a buffer when the show ends at once. The
// same lines go to the history (common/scene_history.h) unless it is off.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "common/scene_log.h"
#include "history_file.h"

namespace shell {

class SceneLog {
 public:
  SceneLog() = default;
  SceneLog(const SceneLog&) = delete;
  SceneLog& operator=(const SceneLog&) = delete;
  ~SceneLog();

  // Opens `path` ("-": standard error) to add lines at its end, creating it
  // when missing. False, with `error` on one line, when it cannot be opened
  // or is a directory. A FIFO without a reader is refused rather than waited
  // for.
  bool Open(const std::string& path, std::string& error);
  bool Logging() const { return fd_ >= 0; }
  // Adds every line to the history at `path` as well. A history that cannot
  // be written is said once on standard error; the show goes on without it.
  void KeepHistory(const std::string& path);
  // Whether lines go anywhere: to the log or to the history.
  bool Writing() const { return Logging() || history_.has_value(); }
  // Where time= comes from (the system's clock unless told).
  void SetClock(std::time_t (*clock)()) { clock_ = clock; }
  // The monitor whose show this is, named on every line (0, the primary's,
  // unless told).
  void SetMonitor(int monitor) { monitor_ = monitor; }

  // The scene of that number and name begins, the show's generator at
  // `generator` (its next draw is the scene's first), `pumps` pumps into the
  // show, on a surface of `width` x `height` pixels with points of `dot`.
  void SceneStarting(int16_t number, std::string_view name,
                     const std::array<uint64_t, 4>& generator, int width, int height, int dot,
                     int64_t pumps);
  // The running scene has ended, `pumps` pumps into the show (early, as
  // dark, when `skipped_dark`); nothing when no scene is running.
  void SceneEnded(int width, int height, int dot, int64_t pumps, bool skipped_dark = false);

 private:
  // A write that fails is said once on standard error, until one succeeds
  // again; the show goes on, and so does the log with the next line. A
  // line never stays cut in the file.
  void Write(const common::SceneLogLine& line);
  void Stop();

  int fd_ = -1;
  bool owned_ = false;
  std::string name_;
  bool running_ = false;
  bool failing_ = false;
  common::SceneLogLine scene_;
  int64_t started_at_ = 0;  // pumps
  int monitor_ = 0;
  std::optional<HistoryFile> history_;
  bool history_failed_ = false;
  std::time_t (*clock_)() = [] { return std::time(nullptr); };
};

}  // namespace shell

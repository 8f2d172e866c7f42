#pragma once

// The lines the show prints on stderr with ATTRACTOR_SHOW_STATS set.

#include <cstdint>
#include <string>
#include <vector>

namespace window_test {

// A line at the end of a scene.
struct SceneStats {
  std::string name;
  int64_t points = 0;
  double seconds = 0;
};

// A show's summary as it ends.
struct SummaryStats {
  double seconds = 0;  // from its start
  int64_t frames = 0;  // presented
  double asleep = 0;   // seconds asleep unseen
};

// The lines of `text`, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// The scene lines of `text`: each read back and written again in the exact
// form "attractor-show: scene NAME: P points in S s, F frames, T ms
// presenting" (S and T with one decimal), so a line that only looks alike
// does not count.
std::vector<SceneStats> SceneLines(const std::string& text);

// The summary lines of `text`, one for each show that wrote there (a show
// and its copies share its stderr).
std::vector<SummaryStats> SummaryLines(const std::string& text);

}  // namespace window_test

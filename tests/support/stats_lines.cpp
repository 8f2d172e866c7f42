/*
 * Splits text into lines and turns those that fit a fixed sscanf pattern into records, skipping
 * the rest. Results keep the order of the text, and no state is kept between calls.
 */
#include "stats_lines.h"

#include <cstdio>

namespace window_test {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\n\nb\n" gives "a", "" and "b": an empty line is kept, but a final newline adds no entry,
  // since start then equals the size.
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<SceneStats> SceneLines(const std::string& text) {
  std::vector<SceneStats> found;
  for (const std::string& line : Lines(text)) {
    char name[64] = {};
    long long points = 0;
    long long frames = 0;
    double seconds = 0;
    double presenting = 0;
    if (std::sscanf(line.c_str(),
                    "attractor-show: scene %63[A-Za-z0-9]: %lld points in %lf s, %lld frames, "
                    "%lf ms presenting",
                    name, &points, &seconds, &frames, &presenting) != 5) {
      continue;
    }
    // sscanf tolerates other spacing, more decimals and trailing text, so the values are printed
    // again and compared: "2.50 s" reads as 2.5, prints as "2.5 s" and is dropped.
    char again[256];
    std::snprintf(
        again, sizeof again,
        "attractor-show: scene %s: %lld points in %.1f s, %lld frames, %.1f ms presenting", name,
        points, seconds, frames, presenting);
    if (line == again) found.push_back({name, points, seconds});
  }
  return found;
}

std::vector<SummaryStats> SummaryLines(const std::string& text) {
  std::vector<SummaryStats> found;
  for (const std::string& line : Lines(text)) {
    long long points = 0;
    long long frames = 0;
    SummaryStats stats;
    if (std::sscanf(line.c_str(),
                    "attractor-show: %lld points in %lf s (%*[^)]); %lld frames presented", &points,
                    &stats.seconds, &frames) != 3) {
      continue;
    }
    const size_t asleep = line.rfind(" s asleep unseen");
    if (asleep == std::string::npos) continue;
    // In " 3.2 s asleep unseen" the search back from before the matched space finds the one in
    // front of 3.2.
    if (std::sscanf(line.c_str() + line.rfind(' ', asleep - 1), " %lf", &stats.asleep) != 1) {
      continue;
    }
    stats.frames = frames;
    found.push_back(stats);
  }
  return found;
}

}  // namespace window_test

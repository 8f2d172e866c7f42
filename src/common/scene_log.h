#pragma once

// The show's scene log (`attractor-show --log FILE`): a line as each scene
// starts and one as it ends, which attractor-still --replay turns back into
// that scene's picture. Words of `key=value` after the event, readable by a
// person and parsed here for a program:
//
//   start scene=16 name=Hop3 size=1920x1080 dot=1 generator=HEX,HEX,HEX,HEX
//   end scene=16 name=Hop3 size=1920x1080 dot=1 generator=HEX,HEX,HEX,HEX points=2345678
//   end scene=10 name=E5 size=1920x1080 dot=1 generator=HEX,HEX,HEX,HEX points=61234 skipped=dark
//
// generator is the show's generator's whole state (xoshiro256**, four 64-bit
// words in hex) just before the scene's procedure starts, so its first draw
// is the procedure's first; points is how many points the scene drew (its
// pumps: the tick came during the last one); size is the window's size in
// pixels and dot the size of a point, as the scene ended. skipped=dark on an
// end line: the scene was still dark two seconds in and gave way early
// (--skip-dark). The show writes monitor=N last: which monitor's show the
// line is from (0 the primary's, 1 and on the copies' on the other monitors,
// all adding to the one file); a line without it is the primary's. Before it
// comes time=, when the line was written, in UTC to the second
// (time=2027-01-04T15:20:07Z); lines of older shows have none.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quoted.h"
#include "text_fields.h"

namespace common {

struct SceneLogLine {
  bool ended = false;  // the "end" line, with points
  int scene = 0;
  std::string name;
  int width = 0;
  int height = 0;
  int dot = 1;
  std::array<uint64_t, 4> generator{};
  int64_t points = 0;         // only on the end line
  bool skipped_dark = false;  // only on the end line: ended early, dark
  std::string time;           // "2027-01-04T15:20:07Z"; empty when the line has none
  std::optional<int> monitor;
};

// `seconds` since the epoch as time= writes it: UTC, ISO 8601, to the second.
inline std::string UtcTimeText(std::time_t seconds) {
  std::tm utc{};
  char text[32] = "";
  if (gmtime_r(&seconds, &utc) == nullptr ||
      std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0)
    return "";
  return text;
}

// The form UtcTimeText writes: YYYY-MM-DDTHH:MM:SSZ, each field in range.
inline bool IsUtcTimeText(std::string_view text) {
  constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != kForm.size()) return false;
  for (size_t i = 0; i < kForm.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) return false;
  }
  const auto field = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  return field(5) >= 1 && field(5) <= 12 && field(8) >= 1 && field(8) <= 31 && field(11) <= 23 &&
         field(14) <= 59 && field(17) <= 60;
}

inline std::string GeneratorText(const std::array<uint64_t, 4>& state) {
  std::string text;
  for (size_t i = 0; i < state.size(); ++i) {
    char word[17];
    const auto [end, ec] = std::to_chars(word, word + 16, state[i], 16);
    (void)ec;
    if (i > 0) text.push_back(',');
    text.append(16 - static_cast<size_t>(end - word), '0');
    text.append(word, end);
  }
  return text;
}

inline std::string FormatSceneLogLine(const SceneLogLine& line) {
  std::string text = line.ended ? "end" : "start";
  text += " scene=" + std::to_string(line.scene) + " name=" + line.name +
          " size=" + std::to_string(line.width) + "x" + std::to_string(line.height) +
          " dot=" + std::to_string(line.dot) + " generator=" + GeneratorText(line.generator);
  if (line.ended) text += " points=" + std::to_string(line.points);
  if (line.ended && line.skipped_dark) text += " skipped=dark";
  if (!line.time.empty()) text += " time=" + line.time;
  if (line.monitor) text += " monitor=" + std::to_string(*line.monitor);
  return text;
}

// Four 64-bit words in hex, comma-separated (the generator= value).
inline bool ParseGeneratorText(std::string_view text, std::array<uint64_t, 4>& state) {
  const std::vector<std::string_view> words = SplitAtCommas(text);
  if (words.size() != state.size()) return false;
  for (size_t i = 0; i < state.size(); ++i) {
    if (words[i].size() > 16 || !ParseNumber(words[i], state[i], 16)) return false;
  }
  return true;
}

// Parses a whole line as FormatSceneLogLine writes it (surrounding blanks and
// a line end are allowed). On failure `error` names the word that is wrong.
inline std::optional<SceneLogLine> ParseSceneLogLine(std::string_view text, std::string& error) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  SceneLogLine line;
  bool seen_scene = false;
  bool seen_generator = false;
  bool seen_points = false;
  bool first = true;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text.remove_prefix(space == std::string_view::npos ? text.size() : space + 1);
    if (word.empty()) continue;
    if (first) {
      first = false;
      if (word == "start" || word == "end") {
        line.ended = word == "end";
        continue;
      }
      error = "a scene log line begins with start or end";
      return std::nullopt;
    }
    const size_t equals = word.find('=');
    const std::string_view key = word.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1);
    bool good = false;
    // What a good value of the field is, for the message when it is not one.
    const char* wanted = nullptr;
    if (equals == std::string_view::npos) {
      good = false;
    } else if (key == "scene") {
      good = ParseNumber(value, line.scene) && line.scene >= 1;
      seen_scene = good;
      wanted = "a scene number, a whole number from 1";
    } else if (key == "name") {
      line.name = value;
      good = !value.empty();
      wanted = "a procedure's name";
    } else if (key == "size") {
      const size_t x = value.find('x');
      good = x != std::string_view::npos && ParseNumber(value.substr(0, x), line.width) &&
             ParseNumber(value.substr(x + 1), line.height) && line.width > 0 && line.height > 0;
      wanted = "WxH in pixels, each side a whole number from 1";
    } else if (key == "dot") {
      good = ParseNumber(value, line.dot) && line.dot >= 1;
      wanted = "a whole number from 1";
    } else if (key == "generator") {
      good = ParseGeneratorText(value, line.generator);
      seen_generator = good;
      wanted = "four 64-bit hex words, comma-separated";
    } else if (key == "points") {
      good = ParseNumber(value, line.points) && line.points >= 1;
      seen_points = good;
      wanted = "a whole number from 1";
    } else if (key == "skipped") {
      // The one reason a scene ends early.
      good = value == "dark";
      line.skipped_dark = good;
      wanted = "dark";
    } else if (key == "time") {
      good = IsUtcTimeText(value);
      if (good) line.time = value;
      wanted = "the time in UTC, YYYY-MM-DDTHH:MM:SSZ";
    } else if (key == "monitor") {
      int monitor = 0;
      good = ParseNumber(value, monitor) && monitor >= 0;
      if (good) line.monitor = monitor;
      wanted = "a whole number from 0";
    } else {
      good = false;
    }
    if (!good && wanted != nullptr) {
      error = Quoted(word) + " has a wrong value: " + std::string(key) + " is " + wanted;
      return std::nullopt;
    }
    if (!good) {
      error = Quoted(word) + " is not a field of a scene log line";
      return std::nullopt;
    }
  }
  if (first) {
    error = "an empty scene log line";
    return std::nullopt;
  }
  if (!seen_scene || !seen_generator) {
    error = "a scene log line needs scene= and generator=";
    return std::nullopt;
  }
  if (line.ended != seen_points) {
    error = line.ended ? "an end line needs points=" : "only an end line has points=";
    return std::nullopt;
  }
  if (line.skipped_dark && !line.ended) {
    error = "only an end line has skipped=";
    return std::nullopt;
  }
  return line;
}

// The lines of a whole log, in order. A line that does not parse (one that a
// full disk cut short, which the show ends with a word that is no field) is
// skipped, and `skipped` gets a word for it: its number and what is wrong.
inline std::vector<SceneLogLine> ParseSceneLog(std::string_view text,
                                               std::vector<std::string>& skipped) {
  std::vector<SceneLogLine> lines;
  for (int number = 1; !text.empty(); ++number) {
    const size_t end = text.find('\n');
    const std::string_view one = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::string error;
    if (std::optional<SceneLogLine> line = ParseSceneLogLine(one, error)) {
      lines.push_back(std::move(*line));
    } else {
      skipped.push_back("line " + std::to_string(number) + " skipped: " + error);
    }
  }
  return lines;
}

}  // namespace common

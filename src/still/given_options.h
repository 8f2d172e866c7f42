#pragma once

// What attractor-still's command line says as its rows read it, before the
// options are checked against each other: options.cpp reads and checks it,
// replay.cpp puts a --replay's line or picture in place of the options it
// stands for.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "attractors/scenes.h"
#include "common/scene_log.h"
#include "options.h"

namespace still {

// What the line says, before the options are checked against each other.
struct Given {
  Options options;
  std::optional<common::SceneLogLine> replay;
  // --replay FILE.png: the options the picture's note holds, read once the
  // command line has been.
  std::optional<std::vector<std::string>> note_args;
  std::string note_path;
  bool scene = false, points = false, draws = false, seed = false, generator = false;
  bool size = false, dot = false, output = false, trace = false, list = false, version = false;
  // --replay last-N: the Nth ended scene before the history's latest.
  std::optional<int64_t> replay_back;
  bool history = false;
  bool animate = false, format = false, pace = false, fps = false, seconds = false;
  bool render = false, gamma = false, supersample = false, colours = false, tone = false;
  bool count_given = false, skip_dark = false;
  int count = 0;  // options given
};

// "1 to 31": the scene numbers, as messages and usage state them.
inline std::string SceneNumbers() { return "1 to " + std::to_string(attractors::kSceneCount); }

}  // namespace still

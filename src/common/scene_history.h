#pragma once

// The show's history: every scene line it writes (as in its --log, see
// scene_log.h), kept by default in the user's state folder, the newest
// thousand or so, so that a scene one liked can be drawn again without having
// asked for a log beforehand (attractor-still --replay last).

#include <cstddef>
#include <string>
#include <vector>

#include "scene_log.h"

namespace common {

// About this many lines are kept: the oldest go as new ones come.
inline constexpr size_t kHistoryLines = 1000;

// Where the history is kept unless told: $XDG_STATE_HOME/attractor-show/
// history.log, or ~/.local/state/attractor-show/history.log where
// XDG_STATE_HOME is unset or not an absolute path. Empty where neither gives
// a place (no HOME either). Either argument may be null.
std::string DefaultHistoryPath(const char* xdg_state_home, const char* home);

// The history's ended scenes, oldest first. False, with `error` on one line,
// when the file cannot be read. A malformed line is skipped, and `skipped`
// gets a word for it.
bool ReadEndedScenes(const std::string& path, std::vector<SceneLogLine>& ended,
                     std::vector<std::string>& skipped, std::string& error);

}  // namespace common

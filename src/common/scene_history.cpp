/*
 * Chooses where the history log lives and reads it back, keeping only ended scenes and passing on
 * what the parser skipped.
 */
#include "scene_history.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "quoted.h"

namespace common {

std::string DefaultHistoryPath(const char* xdg_state_home, const char* home) {
  constexpr const char* kInState = "/attractor-show/history.log";
  // A relative XDG_STATE_HOME is to be ignored, as the base directories say.
  if (xdg_state_home != nullptr && xdg_state_home[0] == '/') {
    return std::string(xdg_state_home) + kInState;
  }
  // A home of "/home/u" gives /home/u/.local/state/attractor-show/history.log; with neither
  // directory the path is empty.
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state" + kInState;
  return "";
}

// Appends to `ended` and `skipped` without clearing them; a false return leaves both untouched.
bool ReadEndedScenes(const std::string& path, std::vector<SceneLogLine>& ended,
                     std::vector<std::string>& skipped, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the history " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // An empty file sets failbit on `text` only, so it is no error.
  if (in.bad()) {
    error = "cannot read the history " + Quoted(path) + ": " + std::strerror(errno);
    return false;
  }
  // Kept apart so that words already in `skipped` don't get the prefix.
  std::vector<std::string> skipped_here;
  for (SceneLogLine& line : ParseSceneLog(text.str(), skipped_here)) {
    if (line.ended) ended.push_back(std::move(line));
  }
  for (std::string& word : skipped_here) skipped.push_back("the history's " + word);
  return true;
}

}  // namespace common

#pragma once

// The lines of a scene log file, each read back as a program reads them; a
// line that does not read back fails the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/scene_log.h"

namespace testing_support {

inline std::vector<common::SceneLogLine> ReadSceneLog(const std::filesystem::path& path) {
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> skipped;
  std::vector<common::SceneLogLine> lines = common::ParseSceneLog(text, skipped);
  for (const std::string& word : skipped) ADD_FAILURE() << path << ": " << word;
  return lines;
}

}  // namespace testing_support

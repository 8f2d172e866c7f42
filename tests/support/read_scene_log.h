#pragma once

// The lines of a scene log file, each read back as a program reads them; a
// line that does not read back fails the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/scene_log.h"

namespace testing_support {

inline std::vector<common::SceneLogLine> ReadSceneLog(const std::filesystem::path& path) {
  std::vector<common::SceneLogLine> lines;
  std::ifstream in(path);
  for (std::string text; std::getline(in, text);) {
    std::string error;
    const auto line = common::ParseSceneLogLine(text, error);
    EXPECT_TRUE(line) << text << ": " << error;
    if (line) lines.push_back(*line);
  }
  return lines;
}

}  // namespace testing_support

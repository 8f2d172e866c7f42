#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame.h"

namespace attractors {

struct Scene {
  int16_t number;
  std::string_view name;
  Procedure procedure;
};

inline constexpr int kSceneCount = 31;

// The scene table, in scene-number order: row i holds scene i + 1.
const std::array<Scene, kSceneCount>& SceneTable();

// The scene with that number (1 to 31) or that procedure name, exactly as the
// table spells it; nullptr when there is none.
const Scene* FindScene(int number);
const Scene* FindScene(std::string_view name);

}  // namespace attractors

#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frame.h"

namespace attractors {

// A row of the scene table, with its procedure built for platform type P.
template <class P>
struct SceneOn {
  int16_t number;
  std::string_view name;
  void (*procedure)(BasicShow<P>&);
};

using Scene = SceneOn<Platform>;

inline constexpr int kSceneCount = 31;

template <class P>
using SceneListOn = std::array<SceneOn<P>, kSceneCount>;

// The scene table, in scene-number order: row i holds scene i + 1. Built for
// every platform type of ATTRACTORS_BUILD_PROCEDURE.
template <class P>
const SceneListOn<P>& SceneTableOn();
inline const SceneListOn<Platform>& SceneTable() { return SceneTableOn<Platform>(); }

// The scene with that number (1 to 31) or that procedure name, exactly as the
// table spells it; nullptr when there is none.
const Scene* FindScene(int number);
const Scene* FindScene(std::string_view name);

}  // namespace attractors

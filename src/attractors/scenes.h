#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "scene_table.h"
#include "show.h"

namespace attractors {

// A row of the scene table with its procedure built for platform type P.
template <class P>
struct SceneOn {
  int16_t number;
  std::string_view name;
  void (*procedure)(BasicShow<P>&);
};

using Scene = SceneOn<Platform>;

template <class P>
using SceneListOn = std::array<SceneOn<P>, kSceneCount>;

// The scene table's procedures, in scene-number order: row i holds scene
// i + 1. Built for each platform type the engine draws on, one library a type
// (attractors_Platform, attractors_WindowCanvas, ...): a program links the
// types it draws on.
template <class P>
const SceneListOn<P>& SceneTableOn();
inline const SceneListOn<Platform>& SceneTable() { return SceneTableOn<Platform>(); }

// The row of that number or procedure name (as FindSceneFacts finds them),
// built for the Platform interface; nullptr when there is none.
inline const Scene* FindScene(int number) {
  const SceneFacts* facts = FindSceneFacts(number);
  return facts == nullptr ? nullptr : &SceneTable()[facts->number - 1];
}
inline const Scene* FindScene(std::string_view name) {
  const SceneFacts* facts = FindSceneFacts(name);
  return facts == nullptr ? nullptr : &SceneTable()[facts->number - 1];
}

}  // namespace attractors

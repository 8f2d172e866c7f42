#include "scenes.h"

#include "procedures.h"

namespace attractors {

namespace {

constexpr std::array<Scene, kSceneCount> kScenes = {{
    {1, "Comet", Comet},
    {2, "Crown", Crown},
    {3, "Martin", Martin},
    {4, "Mira", Mira},
    {5, "LORENZ", LORENZ},
    {6, "E1", E1},
    {7, "E2", E2},
    {8, "E3", E3},
    {9, "E4", E4},
    {10, "E5", E5},
    {11, "E8", E8},
    {12, "E8A", E8A},
    {13, "E8B", E8B},
    {14, "Hop1", Hop1},
    {15, "Hop2", Hop2},
    {16, "Hop3", Hop3},
    {17, "Hop4", Hop4},
    {18, "Hop5", Hop5},
    {19, "Threeply", Threeply},
    {20, "TP2", TP2},
    {21, "TP4", TP4},
    {22, "TP5", TP5},
    {23, "TP6", TP6},
    {24, "TP7", TP7},
    {25, "TP8", TP8},
    {26, "Diamond", Diamond},
    {27, "LORENZ2", LORENZ2},
    {28, "LORENZ3", LORENZ3},
    {29, "Pickover", Pickover},
    {30, "Pickover2", Pickover2},
    {31, "ROSSLER", ROSSLER},
}};

}  // namespace

const std::array<Scene, kSceneCount>& SceneTable() { return kScenes; }

const Scene* FindScene(int number) {
  if (number < 1 || number > kSceneCount) return nullptr;
  return &kScenes[number - 1];
}

const Scene* FindScene(std::string_view name) {
  for (const Scene& scene : kScenes) {
    if (scene.name == name) return &scene;
  }
  return nullptr;
}

}  // namespace attractors

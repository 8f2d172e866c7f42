#pragma once

// The scene table: what each scene is (its number, its procedure's name and
// its family), written once. The procedures' tables (scenes.h), the command
// lines, their messages and usage texts, the manual pages and the settings
// dialog's choices all read the scenes from here, so a new scene is one row.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace attractors {

// Scenes whose procedures share their formulas' shape. A family's name is one
// word, lower case, and differs from every scene's name in any case, so a
// command line can take either.
struct Family {
  std::string_view name;   // "three-ply", as command lines take it
  std::string_view title;  // "Three-ply maps", as the settings dialog shows it
};

inline constexpr Family kFlows{"flows", "Lorenz and Rössler flows"};
inline constexpr Family kPickoverMaps{"pickover-maps", "Pickover maps"};
inline constexpr Family kPiecewise{"piecewise", "Piecewise maps"};
inline constexpr Family kSquareRoot{"square-root", "Square-root maps"};
inline constexpr Family kThreePly{"three-ply", "Three-ply maps"};
inline constexpr Family kHopalong{"hopalong", "Hopalong maps"};
inline constexpr Family kGumowskiMira{"gumowski-mira", "Gumowski-Mira maps"};
inline constexpr Family kQuadratic{"quadratic", "Quadratic area-preserving orbits"};
inline constexpr Family kDiamondMap{"diamond-map", "The diamond map"};

// The families in the order they are shown.
inline constexpr std::array<const Family*, 9> kFamilies = {
    &kFlows,    &kPickoverMaps, &kPiecewise, &kSquareRoot, &kThreePly,
    &kHopalong, &kGumowskiMira, &kQuadratic, &kDiamondMap,
};

// The rows, in scene-number order: ROW(number, procedure, family). Each
// reader expands them as it needs (names and families here, the procedures
// built for one platform type in scenes.cpp).
#define ATTRACTORS_SCENE_ROWS(ROW)  \
  ROW(1, Comet, kQuadratic)         \
  ROW(2, Crown, kGumowskiMira)      \
  ROW(3, Martin, kHopalong)         \
  ROW(4, Mira, kGumowskiMira)       \
  ROW(5, LORENZ, kFlows)            \
  ROW(6, E1, kPiecewise)            \
  ROW(7, E2, kPiecewise)            \
  ROW(8, E3, kPiecewise)            \
  ROW(9, E4, kPiecewise)            \
  ROW(10, E5, kPiecewise)           \
  ROW(11, E8, kSquareRoot)          \
  ROW(12, E8A, kSquareRoot)         \
  ROW(13, E8B, kSquareRoot)         \
  ROW(14, Hop1, kHopalong)          \
  ROW(15, Hop2, kHopalong)          \
  ROW(16, Hop3, kHopalong)          \
  ROW(17, Hop4, kHopalong)          \
  ROW(18, Hop5, kHopalong)          \
  ROW(19, Threeply, kThreePly)      \
  ROW(20, TP2, kThreePly)           \
  ROW(21, TP4, kThreePly)           \
  ROW(22, TP5, kThreePly)           \
  ROW(23, TP6, kThreePly)           \
  ROW(24, TP7, kThreePly)           \
  ROW(25, TP8, kThreePly)           \
  ROW(26, Diamond, kDiamondMap)     \
  ROW(27, LORENZ2, kFlows)          \
  ROW(28, LORENZ3, kFlows)          \
  ROW(29, Pickover, kPickoverMaps)  \
  ROW(30, Pickover2, kPickoverMaps) \
  ROW(31, ROSSLER, kFlows)

// One scene: its number (what screne draws), its procedure's name and its
// family.
struct SceneFacts {
  int16_t number;
  std::string_view name;
  const Family* family;
};

#define ATTRACTORS_SCENE_FACTS(number, procedure, family) SceneFacts{number, #procedure, &family},
inline constexpr std::array kSceneFacts = {ATTRACTORS_SCENE_ROWS(ATTRACTORS_SCENE_FACTS)};
#undef ATTRACTORS_SCENE_FACTS

inline constexpr int kSceneCount = static_cast<int>(kSceneFacts.size());

// The scene with that number (1 to kSceneCount) or that procedure name in any
// case ("Hop3", "hop3", "HOP3": no two names differ only in case); nullptr
// when there is none.
const SceneFacts* FindSceneFacts(int number);
const SceneFacts* FindSceneFacts(std::string_view name);

// The family of that name in any case; nullptr when there is none.
const Family* FindFamily(std::string_view name);

// A family's scenes, in table order.
std::vector<const SceneFacts*> MembersOf(const Family& family);
// Their names, in table order, `separator` between them: "E8,E8A,E8B".
std::string MemberNames(const Family& family, std::string_view separator);

// What a scene argument of a command line names: a scene by its number
// (decimal digits alone) or its name, or a family by its name, in any case.
// Both null when it names nothing.
struct SceneArgument {
  const SceneFacts* scene = nullptr;
  const Family* family = nullptr;
};
SceneArgument ReadSceneArgument(std::string_view text);

}  // namespace attractors

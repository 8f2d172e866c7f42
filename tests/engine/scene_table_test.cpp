// Looking scenes up in the table, as both programs' command lines do.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "attractors/scenes.h"

namespace attractors {
namespace {

std::string InCase(std::string_view name, int (*change)(int)) {
  std::string changed(name);
  for (char& c : changed) c = static_cast<char>(change(static_cast<unsigned char>(c)));
  return changed;
}

TEST(SceneTable, EveryNameIsFoundInAnyCase) {
  for (const Scene& scene : SceneTable()) {
    for (const std::string& spelling :
         {std::string(scene.name), InCase(scene.name, ::tolower), InCase(scene.name, ::toupper)}) {
      const Scene* found = FindScene(spelling);
      ASSERT_NE(found, nullptr) << spelling;
      EXPECT_EQ(found->number, scene.number) << spelling;
    }
    EXPECT_EQ(FindScene(scene.number), &scene);
  }
  EXPECT_EQ(FindScene("hOp3")->number, 16);
  EXPECT_EQ(FindScene("lorenz2")->number, 27);
  EXPECT_EQ(FindScene("Lorenz")->number, 5);
}

TEST(SceneTable, NearMissesFindNothing) {
  for (const char* name :
       {"", "Hop", "Hop6", "Hop3 ", " Hop3", "Hop-3", "LORENZ22", "E8C", "TP3", "16"}) {
    EXPECT_EQ(FindScene(name), nullptr) << name;
  }
  for (const int number : {0, -1, kSceneCount + 1}) EXPECT_EQ(FindScene(number), nullptr);
}

}  // namespace
}  // namespace attractors

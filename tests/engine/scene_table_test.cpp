// Looking scenes up in the table, as both programs' command lines do.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "attractors/scenes.h"
#include "scene_texts.h"
#include "support/scratch_dir.h"

namespace attractors {
namespace {

// Checks that scene and family lookups by name, number or command-line text agree with one table,
// and that the settings page and the manual text filled from it agree too. Scene rows, facts rows
// and families are compared by pointer in places as well as by value, so a lookup has to hand back
// the table's own entry rather than an equal copy.
std::string InCase(std::string_view name, int (*change)(int)) {
  std::string changed(name);
  // The cast to unsigned char is needed because tolower and toupper are undefined for negative
  // char values other than EOF.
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
  // "16" is among these because FindScene takes text as a name only; ReadSceneArgument is what
  // reads digits as a number.
  for (const char* name :
       {"", "Hop", "Hop6", "Hop3 ", " Hop3", "Hop-3", "LORENZ22", "E8C", "TP3", "16"}) {
    EXPECT_EQ(FindScene(name), nullptr) << name;
  }
  for (const int number : {0, -1, kSceneCount + 1}) EXPECT_EQ(FindScene(number), nullptr);
}

TEST(SceneTable, EveryFamilyIsFoundInAnyCaseAndHoldsItsScenesInOrder) {
  size_t scenes = 0;
  for (const Family* family : kFamilies) {
    for (const std::string& spelling :
         {std::string(family->name), InCase(family->name, ::toupper)}) {
      EXPECT_EQ(FindFamily(spelling), family) << spelling;
      EXPECT_EQ(ReadSceneArgument(spelling).family, family) << spelling;
      EXPECT_EQ(ReadSceneArgument(spelling).scene, nullptr) << spelling;
    }
    const std::vector<const SceneFacts*> members = MembersOf(*family);
    ASSERT_FALSE(members.empty()) << family->name;
    for (size_t i = 0; i < members.size(); ++i) {
      EXPECT_EQ(members[i]->family, family);
      if (i > 0) {
        EXPECT_LT(members[i - 1]->number, members[i]->number) << family->name;
      }
    }
    // Each member points back to this family and the numbers rise strictly, so no scene is added
    // twice within it. A sum equal to the number of facts rows therefore shows that none is left
    // out.
    scenes += members.size();
  }
  EXPECT_EQ(scenes, kSceneFacts.size()) << "every scene is in one family";
  EXPECT_EQ(MemberNames(kFlows, ","), "LORENZ,LORENZ2,LORENZ3,ROSSLER");
  EXPECT_EQ(MemberNames(kSquareRoot, ", "), "E8, E8A, E8B");
  EXPECT_EQ(FindSceneFacts(19)->family, &kThreePly);
  EXPECT_EQ(FindSceneFacts(26)->family, &kDiamondMap);
}

// The procedures' table and the facts are the same rows.
TEST(SceneTable, TheProceduresRowsAreTheFactsRows) {
  for (const SceneFacts& facts : kSceneFacts) {
    // Rows lie in number order from 1, so number n is at index n - 1.
    const Scene& scene = SceneTable()[facts.number - 1];
    EXPECT_EQ(scene.number, facts.number);
    EXPECT_EQ(scene.name, facts.name);
    EXPECT_EQ(FindSceneFacts(facts.name), &facts);
  }
}

TEST(SceneTable, ASceneArgumentIsANumberAName_OrAFamily) {
  struct Case {
    const char* text;
    int scene;             // 0: none
    const Family* family;  // nullptr: none
  };
  // 99999999999999999999 is larger than 64 bits can hold and must find nothing rather than wrap
  // round to a valid number. A leading zero is accepted; a sign or a trailing space is not.
  const Case cases[] = {
      {"16", 16, nullptr},
      {"016", 16, nullptr},
      {"hop3", 16, nullptr},
      {"Diamond", 26, nullptr},
      {"diamond-map", 0, &kDiamondMap},
      {"Pickover-Maps", 0, &kPickoverMaps},
      {"0", 0, nullptr},
      {"32", 0, nullptr},
      {"99999999999999999999", 0, nullptr},
      {"", 0, nullptr},
      {"-1", 0, nullptr},
      {"+5", 0, nullptr},
      {"flows ", 0, nullptr},
      {"three_ply", 0, nullptr},
      {"threeply", 19, nullptr},
  };
  for (const Case& c : cases) {
    const SceneArgument named = ReadSceneArgument(c.text);
    // Scene numbers start at 1, so 0 can stand for no scene.
    EXPECT_EQ(named.scene == nullptr ? 0 : named.scene->number, c.scene) << c.text;
    EXPECT_EQ(named.family, c.family) << c.text;
  }
}

// The settings dialog's page is a file of its own: its choice of scenes must
// be the one written from the table.
TEST(SceneTable, TheSettingsDialogOffersEveryFamily) {
  const std::string xml = testing_support::ReadFile(ATTRACTOR_SHOW_XML);
  ASSERT_FALSE(xml.empty()) << ATTRACTOR_SHOW_XML;
  const size_t start = xml.find("   <select id=\"scenes\">\n");
  const std::string end = "   </select>\n";
  ASSERT_NE(start, std::string::npos);
  // Searched from start, so that the closing tag of an earlier choice is not picked up.
  const size_t stop = xml.find(end, start);
  ASSERT_NE(stop, std::string::npos);
  // The slice takes in the closing tag and is compared byte for byte, indentation and line ends
  // included.
  EXPECT_EQ(xml.substr(start, stop + end.size() - start), scene_texts::XmlSceneChoice())
      << "packaging/attractor-show.xml: put in the choice that `scene-facts --xml-choice` prints";
  // Needed besides the comparison above, which would also pass if the page and the generator both
  // left a family out.
  for (const Family* family : kFamilies) {
    EXPECT_NE(xml.find("arg-set=\"--scenes " + std::string(family->name) + "\""), std::string::npos)
        << family->name;
  }
}

TEST(SceneTable, ManualPagesTakeTheFactsFromTheTable) {
  std::string error;
  EXPECT_EQ(scene_texts::FillManPage("from 1 to %%SCENE_COUNT%%.\n", error),
            "from 1 to " + std::to_string(kSceneCount) + ".\n");
  EXPECT_EQ(error, "");
  const std::string families = scene_texts::FillManPage("%%FAMILIES%%\n", error);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(
      families.starts_with(".TP\n.B flows\nLorenz and R\\(:ossler flows: LORENZ, LORENZ2, "
                           "LORENZ3, ROSSLER.\n.TP\n"))
      << families;
  EXPECT_NE(families.find(".B gumowski\\-mira\nGumowski\\-Mira maps: Crown, Mira.\n"),
            std::string::npos)
      << families;
  EXPECT_TRUE(families.ends_with("The diamond map: Diamond.\n")) << families;
  for (const char* bad : {"%%SCENES%%", "100%% sure", "%%scene_count%%"}) {
    // Emptied each time, so a message left by the previous text cannot satisfy the check below.
    error.clear();
    EXPECT_EQ(scene_texts::FillManPage(bad, error), "") << bad;
    EXPECT_NE(error, "") << bad;
  }
}

}  // namespace
}  // namespace attractors

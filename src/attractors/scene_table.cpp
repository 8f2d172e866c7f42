/*
 * Looks up scenes and families by number or by name in the constant tables of the header.
 * Compile-time checks first prove what the lookups depend on, such as rows in number order and
 * names that stay distinct in any case. ReadSceneArgument joins the lookups to interpret one
 * command-line word. The pointers handed out lead into those constant tables, so they stay valid
 * for the whole run and nobody frees them.
 */
#include "scene_table.h"

#include <array>

#include "ascii_text.h"

namespace attractors {

namespace {

// What the lookups rely on, checked where the table is built.
constexpr bool NumberedInOrder() {
  for (size_t i = 0; i < kSceneFacts.size(); ++i) {
    if (kSceneFacts[i].number != static_cast<int>(i) + 1) return false;
  }
  return true;
}

constexpr bool NoTwoNamesAlike() {
  // Scenes and families share one list, 31 + 9 = 40 names, so a scene cannot clash with a family
  // either.
  std::array<std::string_view, kSceneFacts.size() + kFamilies.size()> names{};
  size_t n = 0;
  for (const SceneFacts& scene : kSceneFacts) names[n++] = scene.name;
  for (const Family* family : kFamilies) names[n++] = family->name;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (SameIgnoringAsciiCase(names[i], names[j])) return false;
    }
  }
  return true;
}

// Families are told apart by name (no two are alike): some compilers do not
// compare the addresses of distinct objects at compile time (g++ under
// AddressSanitizer).
constexpr bool EveryFamilyListedAndUsed() {
  for (const SceneFacts& scene : kSceneFacts) {
    bool listed = false;
    for (const Family* family : kFamilies) listed = listed || family->name == scene.family->name;
    if (!listed) return false;
  }
  for (const Family* family : kFamilies) {
    bool used = false;
    for (const SceneFacts& scene : kSceneFacts) used = used || family->name == scene.family->name;
    if (!used) return false;
  }
  return true;
}

// A family's name is one word of lower-case letters, digits and hyphens, so
// that it stands on a command line as it is.
constexpr bool FamilyNamesAreWords() {
  for (const Family* family : kFamilies) {
    // The empty test must come first: front() and back() of an empty view are undefined.
    if (family->name.empty() || family->name.front() == '-' || family->name.back() == '-') {
      return false;
    }
    for (const char c : family->name) {
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    }
  }
  return true;
}

static_assert(NumberedInOrder(), "row i holds scene i + 1");
static_assert(NoTwoNamesAlike(), "a name in any case names one scene or one family");
// The "once" rests on NoTwoNamesAlike, where a family listed twice would meet its own name.
static_assert(EveryFamilyListedAndUsed(), "kFamilies lists each family of the rows, once");
static_assert(FamilyNamesAreWords(), "a family's name is a lower-case word");

}  // namespace

const SceneFacts* FindSceneFacts(int number) {
  if (number < 1 || number > kSceneCount) return nullptr;
  // Relies on NumberedInOrder: scene 31 is at index 30, and the range test keeps the index inside
  // the table.
  return &kSceneFacts[number - 1];
}

const SceneFacts* FindSceneFacts(std::string_view name) {
  for (const SceneFacts& scene : kSceneFacts) {
    if (SameIgnoringAsciiCase(scene.name, name)) return &scene;
  }
  return nullptr;
}

const Family* FindFamily(std::string_view name) {
  for (const Family* family : kFamilies) {
    if (SameIgnoringAsciiCase(family->name, name)) return family;
  }
  return nullptr;
}

std::vector<const SceneFacts*> MembersOf(const Family& family) {
  std::vector<const SceneFacts*> members;
  for (const SceneFacts& scene : kSceneFacts) {
    // Compares addresses, not names, so a copy of a Family has no members; pass the object that
    // FindFamily or kFamilies gives.
    if (scene.family == &family) members.push_back(&scene);
  }
  return members;
}

std::string MemberNames(const Family& family, std::string_view separator) {
  std::string names;
  for (const SceneFacts* scene : MembersOf(family)) {
    if (!names.empty()) names.append(separator);
    names.append(scene->name);
  }
  return names;
}

SceneArgument ReadSceneArgument(std::string_view text) {
  // A number is settled here and never tried as a name: "12" gives E8A, while "0" and "32" leave
  // both pointers null.
  if (AllDigits(text)) {
    int number = 0;
    if (!ParseNumber(text, number)) return {};
    return {FindSceneFacts(number), nullptr};
  }
  // Trying scenes before families decides nothing, since no name belongs to both.
  if (const SceneFacts* scene = FindSceneFacts(text)) return {scene, nullptr};
  return {nullptr, FindFamily(text)};
}

}  // namespace attractors

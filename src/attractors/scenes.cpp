/*
 * Builds one constant table of scene procedures per drawing type and looks rows up in the Platform
 * one. A number indexes the table directly; a name is compared row by row, ignoring ASCII case.
 * Both lookups return a pointer into static storage, or nullptr without a match.
 */
#include "scenes.h"

#include "procedures.h"

namespace attractors {

template <class P>
const SceneListOn<P>& SceneTableOn() {
  // Lookup by number never compares the number field, so a moved row would return the wrong scene.
  // Too few rows still compile, leaving null procedures at the end.
  static constexpr SceneListOn<P> kScenes = {{
      {1, "Comet", Comet<P>},
      {2, "Crown", Crown<P>},
      {3, "Martin", Martin<P>},
      {4, "Mira", Mira<P>},
      {5, "LORENZ", LORENZ<P>},
      {6, "E1", E1<P>},
      {7, "E2", E2<P>},
      {8, "E3", E3<P>},
      {9, "E4", E4<P>},
      {10, "E5", E5<P>},
      {11, "E8", E8<P>},
      {12, "E8A", E8A<P>},
      {13, "E8B", E8B<P>},
      {14, "Hop1", Hop1<P>},
      {15, "Hop2", Hop2<P>},
      {16, "Hop3", Hop3<P>},
      {17, "Hop4", Hop4<P>},
      {18, "Hop5", Hop5<P>},
      {19, "Threeply", Threeply<P>},
      {20, "TP2", TP2<P>},
      {21, "TP4", TP4<P>},
      {22, "TP5", TP5<P>},
      {23, "TP6", TP6<P>},
      {24, "TP7", TP7<P>},
      {25, "TP8", TP8<P>},
      {26, "Diamond", Diamond<P>},
      {27, "LORENZ2", LORENZ2<P>},
      {28, "LORENZ3", LORENZ3<P>},
      {29, "Pickover", Pickover<P>},
      {30, "Pickover2", Pickover2<P>},
      {31, "ROSSLER", ROSSLER<P>},
  }};
  return kScenes;
}

// The template's body is here, so another canvas type needs its own line to link.
template const SceneListOn<Platform>& SceneTableOn();
template const SceneListOn<WindowCanvas>& SceneTableOn();
template const SceneListOn<PictureCanvas>& SceneTableOn();
template const SceneListOn<DensityCanvas>& SceneTableOn();

const Scene* FindScene(int number) {
  // Number 5 reads index 4, LORENZ; 0 would index before the table.
  if (number < 1 || number > kSceneCount) return nullptr;
  return &SceneTable()[number - 1];
}

namespace {

// ASCII letters only: the names are ASCII, and a locale must not change them.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  // Equal lengths keep b[i] in range and "E8" from matching "E8A".
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

const Scene* FindScene(std::string_view name) {
  for (const Scene& scene : SceneTable()) {
    if (SameIgnoringCase(scene.name, name)) return &scene;
  }
  return nullptr;
}

}  // namespace attractors

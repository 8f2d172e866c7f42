#include "scenes.h"

#include "built_for.h"
#include "procedures.h"

namespace attractors {

template <class P>
const SceneListOn<P>& SceneTableOn() {
#define ATTRACTORS_SCENE_PROCEDURE(number, procedure, family) {number, #procedure, procedure<P>},
  static constexpr SceneListOn<P> kScenes = {{ATTRACTORS_SCENE_ROWS(ATTRACTORS_SCENE_PROCEDURE)}};
#undef ATTRACTORS_SCENE_PROCEDURE
  return kScenes;
}

template const SceneListOn<ATTRACTORS_BUILT_FOR>& SceneTableOn();

}  // namespace attractors

#include "frm1.h"

#include <cmath>

#include "attractors/frame.h"

namespace shell {

template <class P>
void BasicFrm1<P>::Load() {
  platform_.SeedRandom();
  state_.X = 0;
  state_.XNew = 0;
  state_.Y = 0;
  state_.YNew = 0;
  state_.Z = 0;
}

template <class P>
void BasicFrm1<P>::GotFocus() {
  // The focus can come back while the show runs (the window system's
  // business, not ours); a second scene loop nested inside the running
  // scene's pump would never return, so only the first one starts the show.
  if (running_) return;
  running_ = true;
  RunScenes();
  running_ = false;
}

template <class P>
void BasicFrm1<P>::KeyDown(ShowKey key, int /*shift*/) {
  if (key != ShowKey::kEscape) return;
  state_.QuitFlag = 1;
  state_.TimeUp = 1;
  EndShow();
}

template <class P>
void BasicFrm1<P>::RunScenes() {
  if (state_.QuitFlag == 1) state_.QuitFlag = 0;
  for (;;) {
    screne();
    state_.TimeUp = 0;
    if (state_.QuitFlag == 1) break;
  }
}

template <class P>
void BasicFrm1<P>::screne() {
  if (state_.TimeUp == 1) return;
  // With every scene to choose from, entry i is scene i: the number is
  // floor(rnd*31) + 1.
  const double draw = static_cast<double>(platform_.NextRandom());
  int16_t entry = 0;
  attractors::ToInt16(std::floor(draw * static_cast<double>(choice_.size())) + 1, entry);
  const int16_t number = choice_[entry - 1];
  platform_.ClearSurface();
  attractors::BasicShow<P> show{state_, platform_};
  const auto& scene = scenes_[number - 1];
  host_.SceneStarting(scene.number, scene.name);
  scene.procedure(show);
  host_.SceneEnded();
}

template class BasicFrm1<attractors::Platform>;
template class BasicFrm1<attractors::WindowCanvas>;

}  // namespace shell

#pragma once

#include <SDL_keycode.h>

#include "shell/show/show_events.h"

namespace shell {

// The show's key for SDL's key code: the symbol the keyboard's layout gives
// the key, so n is the key that types n, wherever it sits.
constexpr ShowKey ShowKeyOfSdl(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
      return ShowKey::kEscape;
    case SDLK_RIGHT:
      return ShowKey::kRight;
    case SDLK_SPACE:
      return ShowKey::kSpace;
    case SDLK_n:
      return ShowKey::kN;
    case SDLK_s:
      return ShowKey::kS;
    default:
      return ShowKey::kOther;
  }
}

}  // namespace shell

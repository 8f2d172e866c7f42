#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

namespace shell {

inline constexpr int kIconSize = 48;
using IconPixels = std::array<uint32_t, kIconSize * kIconSize>;  // 0xAARRGGBB

// The show's icon: a Lorenz butterfly drawn by the engine itself on a 48x48
// surface, palette colours on opaque black.
IconPixels DrawIcon();

// Gives the window that icon (a window without one keeps the system's).
void SetShowIcon(SDL_Window* window);

}  // namespace shell

#include "sdl_present_path.h"

#include <cstdlib>
#include <string>

#include "common/quoted.h"
#include "sdl_surface_paths.h"
#include "sdl_texture_path.h"
#include "sdl_x11_paths.h"
#include "shell/sdl/x11/x11_window.h"

namespace shell {

namespace {

// The window surface as SDL makes it, one pixel of it drawn and shown (the
// whole picture is cleared once the show binds to it; filling a large one
// here too would only cost time). SDL decides its path only on the first
// call: without a native framebuffer (Wayland) and with the framebuffer hint
// "0" there is none, and SDL says nothing about it (no error text, and later
// calls do not try again).
bool WindowSurfaceWorks(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->pixels == nullptr) return false;
  SDL_Rect corner = {0, 0, 1, 1};
  if (SDL_FillRect(surface, &corner, 0) != 0) return false;
  return SDL_UpdateWindowSurfaceRects(window, &corner, 1) == 0;
}

const char* UserFramebufferChoice() {
  const char* chosen = std::getenv("SDL_FRAMEBUFFER_ACCELERATION");
  return chosen != nullptr && chosen[0] != '\0' ? chosen : nullptr;
}

}  // namespace

std::string SdlErrorOr(const char* fallback) {
  const char* error = SDL_GetError();
  std::string text = error != nullptr && error[0] != '\0' ? error : fallback;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return common::Printable(text);
}

bool RectsPath::Present(attractors::WindowCanvas& canvas, ChangedRects& changed) {
  rects_.clear();
  for (const PixelRect& r : changed.Take(canvas)) rects_.push_back({r.x, r.y, r.w, r.h});
  if (rects_.empty()) return false;
  Put(canvas.Pixels(), canvas.Pitch(), canvas.Units().WidthPixels(), canvas.Units().HeightPixels(),
      rects_);
  return true;
}

std::unique_ptr<PresentPath> ChoosePresentPath(SDL_Window* window, bool renderer_allowed,
                                               std::string& error) {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string on = std::string(" on the ") + (driver != nullptr ? driver : "?") + " display";
  // An 8-bit window would need colours allocated from its colour map (or,
  // in 8-bit true colour, has no room for the palette's): the show draws only
  // in true colour of 15 bits or more.
  if (int depth = 0; X11WindowLacksTrueColour(window, depth)) {
    error = "attractor-show: the window" + on + " has " + std::to_string(depth) +
            "-bit pixels: the show draws only on true-colour windows of 15 bits or more";
    return nullptr;
  }
  const char* chosen = UserFramebufferChoice();
  if (chosen == nullptr || std::string(chosen) == "0") {
    // Without shared memory (a remote display) or at another depth, SDL's
    // window surface serves.
    std::string why;
    if (std::unique_ptr<PresentPath> shm = ShmImagePath::Open(window, why)) return shm;
  }
  if (WindowSurfaceWorks(window)) return WindowSurfacePathOf(window);
  if (chosen != nullptr) {
    error = "attractor-show: no window surface with SDL_FRAMEBUFFER_ACCELERATION " +
            common::Quoted(chosen) + on + ": " + SdlErrorOr("SDL offers none");
    return nullptr;
  }
  if (!renderer_allowed) {
    const std::string sdl_says = SdlErrorOr("SDL offers none");
    std::string why;
    if (std::unique_ptr<PresentPath> x_image = XImagePath::Create(window, why)) return x_image;
    error = "attractor-show: no window surface in the window given" + on + ": " + sdl_says +
            "; nor an X image: " + why;
    return nullptr;
  }
  std::string why;
  if (std::unique_ptr<PresentPath> texture = StreamingTexturePath::Create(window, why))
    return texture;
  error = "attractor-show: cannot draw into the window" + on + ": " + why;
  return nullptr;
}

}  // namespace shell

#include "sdl_present_path.h"

#include <cstdlib>
#include <string>

#include "common/quoted.h"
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

// SDL's last error on one line, or `fallback` when it has none.
std::string SdlErrorOr(const char* fallback) {
  const char* error = SDL_GetError();
  std::string text = error != nullptr && error[0] != '\0' ? error : fallback;
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return common::Printable(text);
}

}  // namespace

std::unique_ptr<StreamingTexture> StreamingTexture::Create(SDL_Window* window, std::string& error) {
  SDL_ClearError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    error = SdlErrorOr("no renderer");
    return nullptr;
  }
  std::unique_ptr<StreamingTexture> texture(new StreamingTexture(renderer));
  int width = 0;
  int height = 0;
  if (!texture->PixelSize(width, height) || !texture->Resize(width, height)) {
    error = SdlErrorOr("no streaming texture");
    return nullptr;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  if (SDL_RenderClear(renderer) != 0) {
    error = SdlErrorOr("the renderer does not draw");
    return nullptr;
  }
  SDL_RenderPresent(renderer);
  return texture;
}

StreamingTexture::~StreamingTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

bool StreamingTexture::PixelSize(int& width, int& height) {
  return SDL_GetRendererOutputSize(renderer_, &width, &height) == 0 && width > 0 && height > 0;
}

bool StreamingTexture::Resize(int width, int height) {
  if (texture_ != nullptr && width == width_ && height == height_) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  width_ = texture_ != nullptr ? width : 0;
  height_ = texture_ != nullptr ? height : 0;
  return texture_ != nullptr;
}

bool StreamingTexture::Present(const uint32_t* pixels, int width, int height,
                               const std::vector<SDL_Rect>& changed) {
  const bool fresh = texture_ == nullptr || width != width_ || height != height_;
  if (!Resize(width, height)) return false;
  const int pitch = width * static_cast<int>(sizeof(uint32_t));
  if (fresh) {
    if (SDL_UpdateTexture(texture_, nullptr, pixels, pitch) != 0) return false;
  } else {
    for (const SDL_Rect& r : changed) {
      const uint32_t* first = pixels + static_cast<size_t>(r.y) * width + r.x;
      if (SDL_UpdateTexture(texture_, &r, first, pitch) != 0) return false;
    }
  }
  if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return false;
  SDL_RenderPresent(renderer_);
  return true;
}

bool ChoosePresentPath(SDL_Window* window, bool renderer_allowed, PresentPath& path,
                       std::string& error) {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string on = std::string(" on the ") + (driver != nullptr ? driver : "?") + " display";
  // An 8-bit window would need colours allocated from its colour map (or,
  // in 8-bit true colour, has no room for the palette's): the show draws only
  // in true colour of 15 bits or more.
  if (int depth = 0; X11WindowLacksTrueColour(window, depth)) {
    error = "attractor-show: the window" + on + " has " + std::to_string(depth) +
            "-bit pixels: the show draws only on true-colour windows of 15 bits or more";
    return false;
  }
  path.texture.reset();
  const char* chosen = UserFramebufferChoice();
  if (chosen == nullptr || std::string(chosen) == "0") {
    // Without shared memory (a remote display) or at another depth, SDL's
    // window surface serves.
    std::string why;
    path.shm = X11ShmImage::Open(window, why);
    if (path.shm != nullptr) return true;
  }
  if (WindowSurfaceWorks(window)) return true;
  if (chosen != nullptr) {
    error = "attractor-show: no window surface with SDL_FRAMEBUFFER_ACCELERATION " +
            common::Quoted(chosen) + on + ": " + SdlErrorOr("SDL offers none");
    return false;
  }
  if (!renderer_allowed) {
    const std::string sdl_says = SdlErrorOr("SDL offers none");
    std::string why;
    path.x_image = XImagePresenter::Create(window, why);
    if (path.x_image != nullptr) return true;
    error = "attractor-show: no window surface in the window given" + on + ": " + sdl_says +
            "; nor an X image: " + why;
    return false;
  }
  std::string why;
  path.texture = StreamingTexture::Create(window, why);
  if (path.texture == nullptr) {
    error = "attractor-show: cannot draw into the window" + on + ": " + why;
    return false;
  }
  return true;
}

}  // namespace shell

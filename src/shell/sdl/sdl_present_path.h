#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/sdl/x11/x11_image_presenter.h"
#include "shell/sdl/x11/x11_shm_image.h"

namespace shell {

// Frames through an SDL renderer: a streaming texture at the window's pixel
// size, copied to the window and presented. For video drivers without a
// native framebuffer (Wayland), where the window surface gives nothing.
class StreamingTexture {
 public:
  // Null, with `error` set, when no renderer or texture can be made.
  static std::unique_ptr<StreamingTexture> Create(SDL_Window* window, std::string& error);
  ~StreamingTexture();
  StreamingTexture(const StreamingTexture&) = delete;
  StreamingTexture& operator=(const StreamingTexture&) = delete;

  // The window's size in pixels as the renderer draws it.
  bool PixelSize(int& width, int& height);
  // Shows a picture of 0x00RRGGBB pixels, row by row, of which only the
  // rectangles `changed` have changed since the last picture shown; a
  // picture of another size than the texture's makes a new texture first
  // and copies all of it.
  bool Present(const uint32_t* pixels, int width, int height, const std::vector<SDL_Rect>& changed);

 private:
  StreamingTexture(SDL_Renderer* renderer) : renderer_(renderer) {}
  bool Resize(int width, int height);

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// How the show's frames reach the window. All null: through the window
// surface (SDL's native framebuffer where the driver has one, or whatever
// SDL_FRAMEBUFFER_ACCELERATION asks for).
struct PresentPath {
  // On X11 with shared memory: the window surface's pixels as an image of
  // the show's own, put without waiting for the server's copy (SDL's own
  // waits for it after every frame).
  std::unique_ptr<X11ShmImage> shm;
  std::unique_ptr<StreamingTexture> texture;
  // Or, for another program's X11 window of a pixel format SDL's window
  // surface does not know (30-bit deep colour), an X image of that format.
  std::unique_ptr<XImagePresenter> x_image;

  const char* Name() const {
    if (shm) return "window surface, MIT-SHM without waiting";
    return texture ? "streaming texture" : x_image ? "X image" : "window surface";
  }
};

// Finds a way to show pictures in `window`, by trying: on X11, the show's own
// shared-memory image (unless SDL_FRAMEBUFFER_ACCELERATION asks for a
// renderer); the window surface, then (where `renderer_allowed`) a
// renderer's streaming texture, unless the user chose the window surface's path with
// SDL_FRAMEBUFFER_ACCELERATION; for another program's window, an X image of
// its own format. Either way ends with one black frame shown (the X image's
// comes with the show's first).
// False, with the one line the user sees in `error`, when nothing works: the
// show must not run without a picture.
bool ChoosePresentPath(SDL_Window* window, bool renderer_allowed, PresentPath& path,
                       std::string& error);

}  // namespace shell

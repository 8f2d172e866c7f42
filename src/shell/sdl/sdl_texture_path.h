#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdl_present_path.h"

namespace shell {

// Frames through an SDL renderer: a streaming texture at the window's pixel
// size, copied to the window and presented. For video drivers without a
// native framebuffer (Wayland), where the window surface gives nothing.
class StreamingTexturePath final : public RectsPath {
 public:
  // Null, with `error` set, when no renderer or texture can be made.
  static std::unique_ptr<StreamingTexturePath> Create(SDL_Window* window, std::string& error);
  ~StreamingTexturePath() override;
  StreamingTexturePath(const StreamingTexturePath&) = delete;
  StreamingTexturePath& operator=(const StreamingTexturePath&) = delete;

  const char* Name() const override { return "streaming texture"; }
  // As the renderer draws it, or the window's where the renderer cannot say.
  bool WindowSize(int& width, int& height) override;
  PathBinding Bind(bool, int, int, PathPixels&) override { return PathBinding::kShowPixels; }
  bool Holds(const uint32_t*) override { return true; }

 private:
  StreamingTexturePath(SDL_Window* window, SDL_Renderer* renderer)
      : window_(window), renderer_(renderer) {}
  bool RendererSize(int& width, int& height);
  bool Resize(int width, int height);
  // Of a picture of another size than the texture's, makes a new texture
  // first and copies all of it.
  void Put(const uint32_t* pixels, ptrdiff_t pitch, int width, int height,
           const std::vector<SDL_Rect>& rects) override;

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace shell

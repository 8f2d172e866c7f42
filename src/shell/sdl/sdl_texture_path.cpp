/*
 * Uploads the changed rectangles of the show's pixels into one streaming texture and draws that
 * over the whole window. Create hands out a path only after a renderer, a texture and a black
 * frame have worked; from then on Put replaces the texture when the picture's size changes.
 * Between frames the texture keeps the last picture, so partial uploads are enough.
 */
#include "sdl_texture_path.h"

namespace shell {

std::unique_ptr<StreamingTexturePath> StreamingTexturePath::Create(SDL_Window* window,
                                                                   std::string& error) {
  // An older error would otherwise be reported as the reason for a failure below.
  SDL_ClearError();
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    error = SdlErrorOr("no renderer");
    return nullptr;
  }
  // Owns the renderer from here on, so the early returns below destroy it too.
  std::unique_ptr<StreamingTexturePath> texture(new StreamingTexturePath(window, renderer));
  int width = 0;
  int height = 0;
  if (!texture->RendererSize(width, height) || !texture->Resize(width, height)) {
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

StreamingTexturePath::~StreamingTexturePath() {
  // Goes first, because destroying the renderer frees its textures as well.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

bool StreamingTexturePath::RendererSize(int& width, int& height) {
  return SDL_GetRendererOutputSize(renderer_, &width, &height) == 0 && width > 0 && height > 0;
}

bool StreamingTexturePath::WindowSize(int& width, int& height) {
  width = 0;
  height = 0;
  if (!RendererSize(width, height)) SDL_GetWindowSizeInPixels(window_, &width, &height);
  return width > 0 && height > 0;
}

bool StreamingTexturePath::Resize(int width, int height) {
  if (texture_ != nullptr && width == width_ && height == height_) return true;
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  // Zero after a failure, so the next Put tries again.
  width_ = texture_ != nullptr ? width : 0;
  height_ = texture_ != nullptr ? height : 0;
  return texture_ != nullptr;
}

void StreamingTexturePath::Put(const uint32_t* pixels, ptrdiff_t pitch, int width, int height,
                               const std::vector<SDL_Rect>& rects) {
  // Worked out before Resize, which overwrites the size compared here; a new texture has no
  // picture yet and needs all of it, not just `rects`.
  const bool fresh = texture_ == nullptr || width != width_ || height != height_;
  if (!Resize(width, height)) return;
  const int bytes_per_row = static_cast<int>(pitch * static_cast<ptrdiff_t>(sizeof(uint32_t)));
  if (fresh) {
    if (SDL_UpdateTexture(texture_, nullptr, pixels, bytes_per_row) != 0) return;
  } else {
    for (const SDL_Rect& r : rects) {
      if (SDL_UpdateTexture(texture_, &r, pixels + r.y * pitch + r.x, bytes_per_row) != 0) return;
    }
  }
  // Drawn whole even for one changed tile: SDL does not keep the back buffer's contents after a
  // present.
  if (SDL_RenderCopy(renderer_, texture_, nullptr, nullptr) != 0) return;
  SDL_RenderPresent(renderer_);
}

}  // namespace shell

#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdl_present_path.h"
#include "shell/sdl/x11/x11_image_presenter.h"
#include "shell/sdl/x11/x11_shm_image.h"

namespace shell {

// On X11 with shared memory: the window surface's pixels as an image of the
// show's own, put without waiting for the server's copy (SDL's own waits for
// it after every frame). A few pixels plotted since the last frame go as
// points instead of the tiles about them.
class ShmImagePath final : public PresentPath {
 public:
  // Null, with `why` set, where X11ShmImage::Open gives no image.
  static std::unique_ptr<ShmImagePath> Open(SDL_Window* window, std::string& why);

  const char* Name() const override { return "window surface, MIT-SHM without waiting"; }
  bool WindowSize(int& width, int& height) override;
  // Gone when no shared memory of the new size can be had.
  PathBinding Bind(bool sized, int width, int height, PathPixels& pixels) override;
  bool Holds(const uint32_t* pixels) override { return image_->Pixels() == pixels; }
  bool Present(attractors::WindowCanvas& canvas, ChangedRects& changed) override;
  void AwaitCopied() override { image_->WaitIdle(); }

 private:
  ShmImagePath(SDL_Window* window, std::unique_ptr<X11ShmImage> image)
      : window_(window), image_(std::move(image)) {}

  SDL_Window* window_;
  std::unique_ptr<X11ShmImage> image_;
};

// For another program's X11 window of a pixel format SDL's window surface
// does not know (30-bit deep colour): the show's own pixels, put through an X
// image of the window's format.
class XImagePath final : public RectsPath {
 public:
  // Null, with `why` set, where XImagePresenter::Create gives none.
  static std::unique_ptr<XImagePath> Create(SDL_Window* window, std::string& why);

  const char* Name() const override { return "X image"; }
  bool WindowSize(int& width, int& height) override;
  PathBinding Bind(bool, int, int, PathPixels&) override { return PathBinding::kShowPixels; }
  bool Holds(const uint32_t*) override { return true; }

 private:
  explicit XImagePath(std::unique_ptr<XImagePresenter> presenter)
      : presenter_(std::move(presenter)) {}
  void Put(const uint32_t* pixels, ptrdiff_t pitch, int width, int height,
           const std::vector<SDL_Rect>& rects) override;

  std::unique_ptr<XImagePresenter> presenter_;
};

}  // namespace shell

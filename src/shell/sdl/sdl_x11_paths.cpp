#include "sdl_x11_paths.h"

#include <utility>

namespace shell {

std::unique_ptr<ShmImagePath> ShmImagePath::Open(SDL_Window* window, std::string& why) {
  std::unique_ptr<X11ShmImage> image = X11ShmImage::Open(window, why);
  if (image == nullptr) return nullptr;
  return std::unique_ptr<ShmImagePath>(new ShmImagePath(window, std::move(image)));
}

bool ShmImagePath::WindowSize(int& width, int& height) {
  width = 0;
  height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  return width > 0 && height > 0;
}

PathBinding ShmImagePath::Bind(bool sized, int width, int height, PathPixels& pixels) {
  if (sized && !image_->Resize(width, height)) return PathBinding::kGone;
  pixels = {image_->Pixels(), image_->Pitch(), image_->Width(), image_->Height()};
  return PathBinding::kPathPixels;
}

bool ShmImagePath::Present(attractors::WindowCanvas& canvas, ChangedRects& changed) {
  // A few pixels plotted since the last frame cost the server less as
  // points than as the tiles about them.
  size_t count = 0;
  if (const attractors::PlottedPixel* plotted = canvas.RecentPixels(count); plotted != nullptr) {
    if (count == 0) return false;
    if (image_->DrawPixels(plotted, count)) {
      canvas.RecentPixelsShown();
      return true;
    }
  }
  // Points drawn since the last put may reach the screen with it; they
  // only light pixels, so nothing wrong is seen. The same pixels are put
  // again only once the server has copied them.
  if (!image_->Idle()) return false;
  const std::vector<PixelRect>& rects = changed.Take(canvas);
  canvas.RecordRecentPixels();
  if (rects.empty()) return false;
  image_->Put(rects);
  return true;
}

std::unique_ptr<XImagePath> XImagePath::Create(SDL_Window* window, std::string& why) {
  std::unique_ptr<XImagePresenter> presenter = XImagePresenter::Create(window, why);
  if (presenter == nullptr) return nullptr;
  return std::unique_ptr<XImagePath>(new XImagePath(std::move(presenter)));
}

bool XImagePath::WindowSize(int& width, int& height) {
  width = 0;
  height = 0;
  presenter_->PixelSize(width, height);
  return width > 0 && height > 0;
}

void XImagePath::Put(const uint32_t* pixels, ptrdiff_t pitch, int, int,
                     const std::vector<SDL_Rect>& rects) {
  presenter_->Present(pixels, static_cast<int>(pitch), rects);
}

}  // namespace shell

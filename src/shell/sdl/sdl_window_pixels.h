#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "attractors/canvas.h"
#include "sdl_present_path.h"
#include "shell/show/changed_rects.h"

namespace shell {

// Where the show's pixels live and how the changed ones reach the window.
// Where the present path has pixels of its own (the window surface, on X11
// the image put to the server) the canvas plots straight into them, so
// nothing is copied before a frame: only the changed tiles are put to the
// window. Otherwise (a streaming texture, a window surface of another pixel
// format) the pixels are the show's own, and only the changed tiles are
// copied on.
class WindowPixels {
 public:
  WindowPixels(SDL_Window* window, std::unique_ptr<PresentPath> path);
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  // Points the canvas at the window's pixels at the window's present size.
  // The picture drawn so far is kept, scaled to the new height about the
  // middle column, where the running scene's next points land: a scene
  // whose orbit no longer reaches the surface would otherwise stay black.
  // False when the window has no size to give (the canvas then
  // plots into a single pixel of its own).
  bool Bind(attractors::WindowCanvas& canvas);
  // True while the canvas still holds the window's pixels at the window's
  // size. False after a resize (SDL then makes a new window surface, and the
  // old pixels are gone once it has been asked for): Bind at once.
  bool Current(const attractors::WindowCanvas& canvas);
  // Black, every tile changed.
  void Clear(attractors::WindowCanvas& canvas);
  // Puts the changed tiles to the window and marks them clean. False when no
  // tile had changed, so nothing was put.
  bool Present(attractors::WindowCanvas& canvas) { return path_->Present(canvas, changed_); }

  // Waits until the window system has copied every frame put so far (the
  // MIT-SHM path puts without waiting; the others have waited already).
  void AwaitCopied() { path_->AwaitCopied(); }

  const char* PathName() const { return path_->Name(); }

 private:
  // Copies the canvas's picture aside when it is in the path's pixels and the
  // window's size has changed, before SDL is asked for the new window
  // surface (which frees the old).
  void KeepPictureIfResized(const attractors::WindowCanvas& canvas);
  void KeepPicture(const attractors::WindowCanvas& canvas);
  void DrawKeptPicture(attractors::WindowCanvas& canvas);

  SDL_Window* window_;
  std::unique_ptr<PresentPath> path_;
  // Whether the canvas plots into the path's own pixels.
  bool in_path_pixels_ = false;
  // The show's own pixels otherwise: 0x00RRGGBB, row by row.
  std::vector<uint32_t> own_;
  // The picture of the last size, until the canvas is bound anew.
  std::vector<uint32_t> kept_;
  int kept_width_ = 0;
  int kept_height_ = 0;
  ChangedRects changed_;
};

}  // namespace shell

#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sdl_cover_windows.h"
#include "sdl_present_path.h"
#include "sdl_window.h"
#include "sdl_window_pixels.h"
#include "shell/sdl/x11/x11_monitors.h"
#include "shell/sdl/x11/x11_visibility.h"
#include "shell/show/show_target.h"
#include "shell/show/window_backend.h"

namespace shell {

// The windows of a target through SDL2: the show's window (its own, or
// another program's it only draws in), the covers of the other monitors, the
// window's present path, and SDL's events read into the show's.
class SdlBackend final : public WindowBackend {
 public:
  SdlBackend(const ShowWindows& windows, const ShowTarget& target,
             std::unique_ptr<PresentPath> present);
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  const char* PresentPathName() const override { return pixels_.PathName(); }
  int RefreshHz() override;
  void Attach(attractors::WindowCanvas& canvas) override;
  void AdoptWindowSize() override;
  void Clear() override { pixels_.Clear(*canvas_); }
  bool Present() override { return pixels_.Present(*canvas_); }
  void AwaitCopied() override { pixels_.AwaitCopied(); }
  void Show() override;
  void AskForFocus() override { SDL_SetWindowInputFocus(window_); }
  void Poll(ShowEventSink& sink) override;
  void CheckErrors(ShowEventSink& sink) override;
  void Wait(int64_t nanos, ShowEventSink& sink) override;
  void AwaitEvent(int64_t nanos, ShowEventSink& sink) override;
  std::vector<std::vector<std::string>> CoverArgumentsForCopies() override {
    return covers_.ArgumentsForCopies(window_copy_option_);
  }
  int CoverMonitor(size_t index) override { return covers_.MonitorNumber(index); }
  void CoverDrawnByCopy(size_t index, bool drawn) override { covers_.DrawnByCopy(index, drawn); }
  bool TakeCoversChanged() override { return std::exchange(covers_changed_, false); }
  bool Seen(int64_t now) override { return visibility_.Seen(now); }
  void Withdraw() override;
  int EndStatus() override { return lost_ ? 1 : 0; }

 private:
  // The monitors as they are now, each a rectangle of the screen.
  std::vector<ScreenMonitor> Monitors();
  void Dispatch(const SDL_Event& event, ShowEventSink& sink);
  void DispatchCoverEvent(const SDL_WindowEvent& event, ShowEventSink& sink);

  SDL_Window* window_;
  Uint32 window_id_;
  CoverWindows covers_;
  bool owns_window_;
  bool full_screen_;
  bool below_windows_;
  // What each cover's copy is told to be the same kind of show.
  std::string window_copy_option_;
  bool covers_changed_ = false;
  // The connection to the window system failed (said once, on one line).
  bool lost_ = false;
  WindowPixels pixels_;
  attractors::WindowCanvas* canvas_ = nullptr;
  X11Visibility visibility_;
  X11Monitors monitors_;
};

// Starts SDL's video, makes the target's windows and finds their present
// path; null, with the one line the user sees in `error`, when it cannot.
std::unique_ptr<WindowBackend> CreateSdlBackend(const ShowTarget& target, std::string& error);

}  // namespace shell

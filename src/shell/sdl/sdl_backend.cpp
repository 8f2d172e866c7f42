#include "sdl_backend.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "sdl_keys.h"
#include "shell/sdl/x11/x11_errors.h"
#include "shell/sdl/x11/x11_host.h"
#include "shell/sdl/x11/x11_wait.h"
#include "shell/sdl/x11/x11_window.h"
#include "shell/show/monotonic_clock.h"
#include "shell/wayland/wayland_connection.h"

namespace shell {

namespace {

constexpr int kDefaultRefreshHz = 60;
// How long a paced show sleeps in SDL's wait between two looks at signals.
constexpr int64_t kLongestSdlWait = 2 * kNanosPerMilli;

// Why the Wayland connection of `window` failed; empty on X11 or while it
// has not.
std::string WaylandFault(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return "";
  return wayland_layer::ConnectionFault(info.info.wl.display);
}

// SDL waits in whole milliseconds: rounded up, so that a sleep ends at or
// after the time asked for, never in a spin before it.
int SdlWaitMillis(int64_t nanos) {
  return static_cast<int>((std::max<int64_t>(nanos, 0) + kNanosPerMilli - 1) / kNanosPerMilli);
}

}  // namespace

SdlBackend::SdlBackend(const ShowWindows& windows, const ShowTarget& target,
                       std::unique_ptr<PresentPath> present)
    : window_(windows.show),
      window_id_(SDL_GetWindowID(windows.show)),
      covers_(windows.covers, windows.place),
      owns_window_(target.OwnsWindow()),
      full_screen_(target.FullScreen()),
      below_windows_(target.BelowWindows()),
      window_copy_option_(target.WindowCopyOption()),
      pixels_(windows.show, std::move(present)) {
  // Under the windows its own window may be unmapped (iconified) as another
  // program's may: then nobody sees it either.
  visibility_.Watch(window_, !owns_window_, !owns_window_ || below_windows_,
                    target.UnseenUnderCoveringWindows());
  if (!full_screen_) return;
  monitors_.Watch(window_);
  // The covers learn their monitors' names and numbers.
  covers_.FollowMonitors(window_, Monitors());
}

namespace {

// The monitors as SDL has them, known by their places only.
std::vector<ScreenMonitor> SdlDisplays() {
  std::vector<ScreenMonitor> displays;
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0) displays.push_back({.bounds = bounds});
  }
  return displays;
}

}  // namespace

// Where RandR is watched its list is the one truth: SDL's own can lag behind
// it while a monitor comes, and a cover made from it would undo the right one.
std::vector<ScreenMonitor> SdlBackend::Monitors() {
  return monitors_.Watching() ? monitors_.List() : SdlDisplays();
}

// Frames a second at the display's rate, where the display says.
int SdlBackend::RefreshHz() {
  SDL_DisplayMode mode;
  const bool known = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0;
  return known ? mode.refresh_rate : kDefaultRefreshHz;
}

void SdlBackend::Attach(attractors::WindowCanvas& canvas) {
  canvas_ = &canvas;
  pixels_.Bind(canvas);
}

void SdlBackend::AdoptWindowSize() {
  // A new size starts a black picture; the running scene draws on into it.
  if (!pixels_.Current(*canvas_)) pixels_.Bind(*canvas_);
}

void SdlBackend::Show() {
  covers_.Show();
  // Under the windows, never with the focus: SDL's showing takes it where
  // the window manager is not an EWMH one, and raising asks for it.
  if (below_windows_ && MapWithoutFocus(window_)) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
}

void SdlBackend::Poll(ShowEventSink& sink) {
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) Dispatch(event, sink);
}

void SdlBackend::Wait(int64_t nanos, ShowEventSink& sink) {
  // X input and the show's signals end the sleep on X11 at once.
  switch (WaitForXInput(window_, nanos)) {
    case XInputWait::kEvents:
      Poll(sink);
      break;
    case XInputWait::kNothing:
      break;
    case XInputWait::kNotX11: {
      // SDL's wait is not woken by a signal: a few milliseconds at a time.
      // The wait has asked the window system for its events: the rest come
      // from SDL's queue.
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, SdlWaitMillis(std::min(nanos, kLongestSdlWait))) == 1) {
        Dispatch(event, sink);
      }
      while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        Dispatch(event, sink);
      }
      break;
    }
  }
}

void SdlBackend::AwaitEvent(int64_t nanos, ShowEventSink& sink) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, SdlWaitMillis(nanos)) == 1) Dispatch(event, sink);
}

void SdlBackend::Dispatch(const SDL_Event& event, ShowEventSink& sink) {
  switch (event.type) {
    case SDL_KEYDOWN:
      sink.Deliver({.kind = ShowEventKind::kKeyDown,
                    .key = ShowKeyOfSdl(event.key.keysym.sym),
                    .shift = (event.key.keysym.mod & KMOD_SHIFT) != 0});
      break;
    case SDL_QUIT:
      // SDL's Wayland driver quits, saying nothing, when it loses its
      // compositor: the show says it and ends as on a lost X display.
      if (const std::string fault = WaylandFault(window_); !fault.empty()) {
        if (!std::exchange(lost_, true))
          std::fprintf(stderr, "attractor-show: %s\n", fault.c_str());
        sink.Deliver({.kind = ShowEventKind::kWindowGone});
      } else {
        sink.Deliver({.kind = ShowEventKind::kCloseAsked});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (covers_.Covers(event.button.windowID)) {
        sink.Deliver({.kind = ShowEventKind::kCoverClicked});
      } else if (event.button.windowID == window_id_) {
        sink.Deliver({.kind = ShowEventKind::kPointerPressed});
      }
      break;
    case SDL_MOUSEMOTION: {
      // On the screen, so that a move from the show onto a cover is one.
      int x = 0;
      int y = 0;
      if (SDL_Window* over = SDL_GetWindowFromID(event.motion.windowID); over != nullptr) {
        SDL_GetWindowPosition(over, &x, &y);
      }
      sink.Deliver(
          {.kind = ShowEventKind::kPointerMoved, .x = x + event.motion.x, .y = y + event.motion.y});
      break;
    }
    case SDL_DISPLAYEVENT:
      // A monitor that comes gets a cover; one that goes takes its cover.
      if (full_screen_ && (event.display.event == SDL_DISPLAYEVENT_CONNECTED ||
                           event.display.event == SDL_DISPLAYEVENT_DISCONNECTED)) {
        covers_changed_ = covers_.FollowMonitors(window_, Monitors()) || covers_changed_;
      }
      break;
    case SDL_SYSWMEVENT:
      visibility_.Note(event.syswm.msg);
      if (full_screen_ && monitors_.Changed(event.syswm.msg)) {
        covers_changed_ = covers_.FollowMonitors(window_, Monitors()) || covers_changed_;
      }
      if (HostWindowDestroyed(event.syswm.msg, window_)) {
        sink.Deliver({.kind = ShowEventKind::kWindowGone});
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != window_id_) {
        DispatchCoverEvent(event.window, sink);
        break;
      }
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          sink.Deliver({.kind = ShowEventKind::kFocusGained});
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          sink.Deliver({.kind = ShowEventKind::kFocusLost});
          break;
        case SDL_WINDOWEVENT_CLOSE:
          sink.Deliver({.kind = ShowEventKind::kCloseAsked});
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          AdoptWindowSize();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          canvas_->MarkAllChanged();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void SdlBackend::DispatchCoverEvent(const SDL_WindowEvent& event, ShowEventSink& sink) {
  if (!covers_.Covers(event.windowID)) return;
  if (event.event == SDL_WINDOWEVENT_EXPOSED) covers_.Repaint(event.windowID);
  if (event.event == SDL_WINDOWEVENT_CLOSE) sink.Deliver({.kind = ShowEventKind::kCoverClosed});
}

// X errors are only recorded as they arrive. Drawing into another program's
// window that has just been destroyed fails before the news of its end
// arrives: then the show ends as it does on that news, saying nothing.
void SdlBackend::CheckErrors(ShowEventSink& sink) {
  if (!XErrorsArrived()) return;
  if (!owns_window_ && !HostWindowExists(window_)) {
    sink.Deliver({.kind = ShowEventKind::kWindowGone});
  }
  ReportXErrors();
}

void SdlBackend::Withdraw() {
  // Another program's window is left exactly as it is: SDL's teardown would
  // touch it (its cursor, its framebuffer), and the server frees all that
  // was ours when the process ends.
  if (!owns_window_) return;
  covers_.Withdraw();
  WithdrawShowWindow(window_);
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::unique_ptr<WindowBackend> CreateSdlBackend(const ShowTarget& target, std::string& error) {
  ShowWindows windows;
  if (!CreateShowWindows(target, windows, error)) return nullptr;
  std::unique_ptr<PresentPath> present =
      ChoosePresentPath(windows.show, target.RendererAllowed(), error);
  if (present == nullptr) return nullptr;
  return std::make_unique<SdlBackend>(windows, target, std::move(present));
}

}  // namespace shell

#include "sdl_window.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "sdl_icon.h"
#include "sdl_present_path.h"
#include "sdl_video.h"
#include "shell/sdl/x11/x11_host.h"
#include "shell/sdl/x11/x11_window.h"

namespace shell {

namespace {

constexpr const char* kTitle = "attractor-show";

// The show's own full-screen window on the primary monitor, and a black
// cover on every other one. The desktop's size is also the window's own: a
// bare X server has no window manager to make a window full screen. On X11
// the windows ask the window manager for full screen through their state
// before they are mapped, which it honours as it maps them: SDL's own full
// screen would ask again once they are mapped and then wait 100 ms for an
// answer that a desktop without a window manager never gives.
Uint32 FullScreenFlags() {
  return (X11Video() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) | SDL_WINDOW_BORDERLESS |
         SDL_WINDOW_HIDDEN;
}

// Full screen above every window, or under them all as the desktop.
void AskPlaceOnMap(SDL_Window* window, CoverPlace place) {
  switch (place) {
    case CoverPlace::kAbove:
      AskFullScreenOnMap(window);
      return;
    case CoverPlace::kDesktop:
      AskDesktopOnMap(window);
      return;
  }
}

bool CreateFullScreen(ShowWindows& windows, CoverPlace place, std::string& error) {
  const bool x11 = X11Video();
  windows.place = place;
  const Uint32 kFlags = FullScreenFlags();
  SDL_Rect desktop = {0, 0, 1024, 768};
  SDL_GetDisplayBounds(0, &desktop);
  windows.show = SDL_CreateWindow(kTitle, desktop.x, desktop.y, desktop.w, desktop.h, kFlags);
  if (windows.show == nullptr) {
    error = "attractor-show: cannot create the window: " + SdlErrorOr("SDL did not say why");
    return false;
  }
  if (x11) AskPlaceOnMap(windows.show, place);
  if (x11 && place == CoverPlace::kDesktop) AskNoFocusOnMap(windows.show);
  for (int display = 1; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) != 0) continue;
    // A cover that cannot be made leaves that monitor as it is; the show
    // itself goes on.
    if (SDL_Window* cover = CreateCover(bounds, place); cover != nullptr)
      windows.covers.push_back(cover);
  }
  return true;
}

bool CreateNormalWindow(ShowWindows& windows, std::string& error) {
  windows.show = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (windows.show == nullptr) {
    error = "attractor-show: cannot create the window: " + SdlErrorOr("SDL did not say why");
    return false;
  }
  return true;
}

// A window that belongs to another program: SDL takes it as it is. SDL
// would mark it as a drop target (a property on the host's window), so drops
// are off before it sees the window.
bool TakeHostWindow(uint32_t id, ShowWindows& windows, std::string& error) {
  for (Uint32 type : {SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) {
    SDL_EventState(type, SDL_DISABLE);
  }
  windows.show = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<uintptr_t>(id)));
  if (windows.show == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(id));
    error = std::string("attractor-show: cannot draw in the window ") + text + ": " +
            SdlErrorOr("SDL did not say why");
    return false;
  }
  // SDL takes a window in the full-screen state (as xscreensaver's are) for
  // a full-screen window of its own, whose display mode it sets each time
  // the window is mapped: the smallest one there is, for a window it did not
  // size. The show draws at the size it is given, and never sets a mode.
  // Taken out of full screen before any event, SDL changes nothing at all:
  // it only forgets the state, which stays on the window as the host set it.
  SDL_SetWindowFullscreen(windows.show, 0);
  WatchHostWindow(windows.show);
  return true;
}

}  // namespace

bool CreateShowWindows(const ShowTarget& target, ShowWindows& windows, std::string& error) {
  // Our own SIGTERM/SIGINT handlers are in place; SDL's would only queue a
  // quit event. The desktop's own screen saver must stay allowed.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The native X11 framebuffer path presents a CPU buffer several times
  // faster than a texture under a software server; the environment may say
  // otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // A click that comes with the focus is still a click, which ends an idle
  // screen: SDL would drop one within a few milliseconds of a focus change.
  if (target.AnyInputEndsShow()) SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");

  // Another program's window is black at once, well before SDL is up.
  uint32_t host = 0;
  if (!target.OwnsWindow() && (host = ClearHostWindowEarly(target.HostWindow(), error)) == 0) {
    return false;
  }
  const bool started = StartVideo(target, error);
  CloseEarlyConnection();
  if (!started) return false;

  if (!target.OwnsWindow()) return TakeHostWindow(host, windows, error);
  const bool made = target.FullScreen() ? CreateFullScreen(windows, CoverPlaceOf(target), error)
                                        : CreateNormalWindow(windows, error);
  if (!made) {
    SDL_Quit();
    return false;
  }
  SetShowIcon(windows.show);
  if (target.HidesCursor()) SDL_ShowCursor(SDL_DISABLE);
  SDL_EnableScreenSaver();
  return true;
}

SDL_Window* CreateCover(const SDL_Rect& bounds, CoverPlace place) {
  SDL_Window* cover = SDL_CreateWindow(kTitle, bounds.x, bounds.y, bounds.w, bounds.h,
                                       FullScreenFlags() | SDL_WINDOW_SKIP_TASKBAR);
  if (cover == nullptr) return nullptr;
  SetShowIcon(cover);
  if (X11Video()) AskPlaceOnMap(cover, place);
  AskNoFocusOnMap(cover);
  return cover;
}

bool PaintBlack(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_UpdateWindowSurface(window);
  return true;
}

void WithdrawShowWindow(SDL_Window* window) { UnmapAtOnce(window); }

}  // namespace shell

#include "sdl_window.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

#include "sdl_icon.h"

namespace shell {

namespace {

// SDL falls back to drivers that show nothing when no display can be opened;
// a screen saver running on one of them would run invisibly for ever.
bool IsRealDisplayDriver(const char* name) {
  return name != nullptr && std::strcmp(name, "offscreen") != 0 &&
         std::strcmp(name, "dummy") != 0 && std::strcmp(name, "evdev") != 0;
}

// libwayland complains on stderr when it has nowhere to look for a
// compositor; skip it then, so the user sees only our own line.
bool WaylandCouldBeThere() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return (display != nullptr && display[0] == '/') || (runtime != nullptr && runtime[0] != '\0');
}

bool DriverChosenByUser() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  return chosen != nullptr && chosen[0] != '\0';
}

constexpr const char* kNoDisplay =
    "attractor-show: no display (DISPLAY and WAYLAND_DISPLAY are not set or cannot be opened)";

// Video on the first real display driver that starts, in SDL's own order.
bool StartRealVideo() {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (!IsRealDisplayDriver(name)) continue;
    if (std::strcmp(name, "wayland") == 0 && !WaylandCouldBeThere()) continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

}  // namespace

SDL_Window* CreateShowWindow(std::string& error) {
  // Our own SIGTERM/SIGINT handlers are in place; SDL's would only queue a
  // quit event. The desktop's own screen saver must stay allowed.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The native X11 framebuffer path presents a CPU buffer several times
  // faster than a texture under a software server; the environment may say
  // otherwise.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  if (DriverChosenByUser()) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = std::string("attractor-show: cannot start video: ") + SDL_GetError();
      return nullptr;
    }
  } else if (!StartRealVideo()) {
    SDL_Quit();
    error = kNoDisplay;
    return nullptr;
  }

  // The desktop's size also as the window's own: a bare X server has no
  // window manager to make a window full screen.
  SDL_Rect desktop = {0, 0, 1024, 768};
  SDL_GetDisplayBounds(0, &desktop);
  SDL_Window* window =
      SDL_CreateWindow("", desktop.x, desktop.y, desktop.w, desktop.h,
                       SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    error = std::string("attractor-show: cannot create the window: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  SetShowIcon(window);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_EnableScreenSaver();
  return window;
}

void WithdrawShowWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Through the libX11 that SDL's X11 driver has loaded already, so the show
  // does not depend on X11 where it runs on something else.
  void* xlib = SDL_LoadObject("libX11.so.6");
  if (xlib == nullptr) return;
  using UnmapWindow = int (*)(Display*, ::Window);
  using Sync = int (*)(Display*, int);
  auto unmap = reinterpret_cast<UnmapWindow>(SDL_LoadFunction(xlib, "XUnmapWindow"));
  auto sync = reinterpret_cast<Sync>(SDL_LoadFunction(xlib, "XSync"));
  if (unmap != nullptr && sync != nullptr) {
    unmap(info.info.x11.display, info.info.x11.window);
    sync(info.info.x11.display, 0);
  }
}

}  // namespace shell

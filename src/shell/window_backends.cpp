#include "window_backends.h"

#include "shell/sdl/sdl_backend.h"
#include "shell/sdl/x11/x11_host.h"
#include "shell/wayland/layer_backend.h"

namespace shell {

namespace {

// On Wayland a wallpaper is the layer shell's or nothing: SDL would put it
// on XWayland's root window (or a desktop window there), which the
// compositor never shows over its own background.
bool WallpaperNeedsLayerShell(const ShowTarget& target) {
  return target.BelowWindows() && target.Wayland() == WaylandPath::kAuto &&
         AskWaylandSession() != WaylandSession::kNone;
}

bool WallpaperWithoutLayerShell(const ShowTarget& target) {
  return target.BelowWindows() && target.Wayland() == WaylandPath::kAuto &&
         AskWaylandSession() == WaylandSession::kWithoutLayerShell;
}

std::unique_ptr<WindowBackend> RefuseWallpaper(const ShowTarget& target, std::string& error) {
  error = NoLayerShellLine(target);
  return nullptr;
}

// SDL chooses among its own video drivers (x11, wayland) itself, and can
// show every target, unless the user asked for the layer shell alone or a
// wallpaper is to be had only through it.
bool SdlAvailable(const ShowTarget& target) {
  return target.Wayland() != WaylandPath::kLayer && !WallpaperNeedsLayerShell(target);
}

// Tried in order: a backend made for one window system goes before SDL,
// which shows everything somehow. A wallpaper the layer shell cannot make
// on Wayland ends there, in a line that says why.
constexpr WindowBackendEntry kWindowBackends[] = {
    {"wayland-layer", LayerBackendAvailable, CreateLayerBackend},
    {"no-layer-shell", WallpaperWithoutLayerShell, RefuseWallpaper},
    {"sdl", SdlAvailable, CreateSdlBackend},
};

}  // namespace

ShowTarget TargetOnThisDisplay(const ShowTarget& target) {
  if (!target.ChangesUnderWindowManager() || LayerBackendAvailable(target) ||
      WallpaperNeedsLayerShell(target)) {
    return target;
  }
  return WindowManagerRunsEarly() ? target.UnderWindowManager() : target;
}

std::unique_ptr<WindowBackend> CreateWindowBackend(const ShowTarget& target, std::string& error,
                                                   std::string_view& name) {
  return CreateFirstWindowBackend(kWindowBackends, target, error, name);
}

}  // namespace shell

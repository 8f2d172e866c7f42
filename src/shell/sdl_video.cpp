#include "sdl_video.h"

#include <SDL.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "x11_host.h"

namespace shell {

namespace {

bool Is(std::string_view driver, const char* name) {
  return driver.size() == std::string_view(name).size() &&
         strncasecmp(driver.data(), name, driver.size()) == 0;
}

// SDL falls back to drivers that show nothing when no display can be opened;
// a screen saver running on one of them would run invisibly for ever.
bool ShowsAnything(std::string_view driver) {
  return !Is(driver, "offscreen") && !Is(driver, "dummy") && !Is(driver, "evdev");
}

// Where libwayland would look for the compositor; empty when it could not
// look anywhere (then it prints a complaint of its own).
std::string WaylandSocketPath() {
  const char* display = std::getenv("WAYLAND_DISPLAY");
  const std::string name = display != nullptr && display[0] != '\0' ? display : "wayland-0";
  if (name[0] == '/') return name;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || runtime[0] == '\0') return "";
  return std::string(runtime) + "/" + name;
}

bool WaylandCompositorThere(std::string& why_not) {
  if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket != nullptr && socket[0] != '\0') {
    return true;  // a connection handed over by the compositor itself
  }
  const std::string path = WaylandSocketPath();
  struct stat status;
  if (!path.empty() && stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) return true;
  why_not = path.empty() ? "no Wayland compositor (XDG_RUNTIME_DIR is not set)"
                         : "no Wayland compositor (no socket " + path + ")";
  return false;
}

std::vector<std::string> Split(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    if (comma != 0) names.emplace_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return names;
}

constexpr const char* kNoDisplay =
    "attractor-show: no display (DISPLAY and WAYLAND_DISPLAY are not set or cannot be opened)";

}  // namespace

bool StartVideo(const ShowTarget& target, std::string& error) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const bool user_chose = chosen != nullptr && chosen[0] != '\0';
  std::vector<std::string> candidates;
  if (user_chose) {
    candidates = Split(chosen);
  } else {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      if (ShowsAnything(SDL_GetVideoDriver(i))) candidates.emplace_back(SDL_GetVideoDriver(i));
    }
  }
  if (!target.OwnsWindow()) {
    // The window id is an X11 one.
    bool x11 = false;
    for (const std::string& name : candidates) x11 = x11 || Is(name, "x11");
    if (!x11) {
      error =
          "attractor-show: a window of another program (--root, --window-id) needs the x11 "
          "video driver, and SDL_VIDEODRIVER is '" +
          std::string(chosen) + "'";
      return false;
    }
    candidates = {"x11"};
  }

  std::string failure;
  for (const std::string& name : candidates) {
    if (!ShowsAnything(name)) {
      error = "attractor-show: the video driver '" + name +
              "' shows nothing on any screen; choose a display driver in SDL_VIDEODRIVER "
              "(x11, wayland) or unset it";
      return false;
    }
    if (Is(name, "wayland") && !WaylandCompositorThere(failure)) continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      if (Is(SDL_GetCurrentVideoDriver(), "x11")) InstallXErrorHandlers();
      return true;
    }
    failure = SDL_GetError();
  }
  SDL_Quit();
  if (!target.OwnsWindow()) {
    // The display was open a moment ago, for the early clear of the window.
    const char* display = std::getenv("DISPLAY");
    error = std::string("attractor-show: SDL's X11 video cannot use the display ") +
            (display != nullptr ? display : "") + ": " +
            (failure.empty() ? "it did not say why" : failure);
  } else if (!user_chose || failure.empty()) {
    error = kNoDisplay;
  } else {
    error = "attractor-show: cannot start video: " + failure;
  }
  return false;
}

}  // namespace shell

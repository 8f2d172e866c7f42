#include "sdl_video.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "common/quoted.h"
#include "common/text_fields.h"
#include "shell/sdl/x11/x11_errors.h"
#include "shell/sdl/x11/x11_window.h"
#include "shell/wayland/wayland_connection.h"

namespace shell {

namespace {

bool Is(std::string_view driver, const char* name) {
  return common::SameIgnoringAsciiCase(driver, name);
}

// SDL falls back to drivers that show nothing when no display can be opened;
// a screen saver running on one of them would run invisibly for ever.
bool ShowsAnything(std::string_view driver) {
  return !Is(driver, "offscreen") && !Is(driver, "dummy") && !Is(driver, "evdev");
}

// A variable of the environment that is set and not empty, else nullptr.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// SDL_VIDEODRIVER's names; empty ones are passed over, as SDL does.
std::vector<std::string> Split(std::string_view list) {
  std::vector<std::string> names;
  for (const std::string_view name : common::SplitAtCommas(list)) {
    if (!name.empty()) names.emplace_back(name);
  }
  return names;
}

// The one line that says which display could not be opened: the X display
// DISPLAY names (when x11 was tried), the Wayland compositor's socket, or that
// neither is set. `wayland_failure` is why Wayland failed, empty when it was
// not tried.
std::string NoDisplay(bool x11_tried, const std::string& wayland_failure) {
  std::vector<std::string> failed;
  if (const char* display = Variable("DISPLAY"); display != nullptr && x11_tried) {
    failed.push_back("cannot open the display " + common::Quoted(display));
  }
  if (!wayland_failure.empty()) {
    const char* name = Variable("WAYLAND_DISPLAY");
    failed.push_back(std::string(failed.empty() ? "cannot open" : "nor") + " the Wayland display " +
                     common::Quoted(name != nullptr ? name : "wayland-0") + " (" + wayland_failure +
                     ")");
  }
  if (failed.empty()) return "attractor-show: no display (DISPLAY and WAYLAND_DISPLAY are not set)";
  std::string line = "attractor-show: " + failed[0];
  for (size_t i = 1; i < failed.size(); ++i) line += ", " + failed[i];
  return line;
}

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
  if (const char* needed = target.VideoDriver(); needed != nullptr) {
    bool offered = false;
    for (const std::string& name : candidates) offered = offered || Is(name, needed);
    if (!offered) {
      error = std::string(
                  "attractor-show: a window of another program (--root, --window-id) needs the ") +
              needed + " video driver, and " +
              (user_chose ? "SDL_VIDEODRIVER is " + common::Quoted(chosen) : "SDL has none");
      return false;
    }
    candidates = {needed};
  }

  std::string failure;
  // Wayland is named in the message when it was asked for, or when a
  // compositor's socket was there and did not answer.
  std::string wayland_failure;
  bool x11_tried = false;
  for (const std::string& name : candidates) {
    if (!ShowsAnything(name)) {
      error = "attractor-show: the video driver " + common::Quoted(name) +
              " shows nothing on any screen; choose a display driver in SDL_VIDEODRIVER "
              "(x11, wayland) or unset it";
      return false;
    }
    const bool wayland = Is(name, "wayland");
    if (wayland && !wayland_layer::CompositorSocketThere(failure)) {
      if (user_chose || Variable("WAYLAND_DISPLAY") != nullptr) wayland_failure = failure;
      continue;
    }
    x11_tried = x11_tried || Is(name, "x11");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
      if (X11Video()) InstallXErrorHandlers();
      return true;
    }
    failure = common::Printable(SDL_GetError());
    if (wayland) wayland_failure = failure;
  }
  SDL_Quit();
  const bool named_driver = user_chose && candidates.size() == 1;
  if (target.VideoDriver() != nullptr && Is(target.VideoDriver(), "x11") && x11_tried) {
    // Another program's window: the display was open a moment ago, for the
    // early clear of that window, so what failed is SDL's own connection.
    const char* display = Variable("DISPLAY");
    error = std::string("attractor-show: SDL's X11 video cannot use the display ") +
            common::Quoted(display != nullptr ? display : "") + ": " +
            (failure.empty() ? "it did not say why" : failure);
  } else if (named_driver && !Is(candidates[0], "x11") && !Is(candidates[0], "wayland")) {
    error = "attractor-show: cannot start the video driver " + common::Quoted(candidates[0]) +
            ": " + failure;
  } else {
    error = NoDisplay(x11_tried, wayland_failure);
  }
  return false;
}

}  // namespace shell

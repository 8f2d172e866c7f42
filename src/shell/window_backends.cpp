#include "window_backends.h"

#include "shell/sdl/sdl_backend.h"
#include "shell/sdl/x11/x11_host.h"
#include "shell/wayland/layer_backend.h"

namespace shell {

namespace {

// SDL chooses among its own video drivers (x11, wayland) itself, and can
// show every target, unless the user asked for the layer shell alone.
bool SdlAvailable(const ShowTarget& target) { return target.Wayland() != WaylandPath::kLayer; }

// Tried in order: a backend made for one window system goes before SDL,
// which shows everything somehow.
constexpr WindowBackendEntry kWindowBackends[] = {
    {"wayland-layer", LayerBackendAvailable, CreateLayerBackend},
    {"sdl", SdlAvailable, CreateSdlBackend},
};

}  // namespace

ShowTarget TargetOnThisDisplay(const ShowTarget& target) {
  if (!target.ChangesUnderWindowManager() || LayerBackendAvailable(target)) return target;
  return WindowManagerRunsEarly() ? target.UnderWindowManager() : target;
}

std::unique_ptr<WindowBackend> CreateWindowBackend(const ShowTarget& target, std::string& error,
                                                   std::string_view& name) {
  return CreateFirstWindowBackend(kWindowBackends, target, error, name);
}

}  // namespace shell

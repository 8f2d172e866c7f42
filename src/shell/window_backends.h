#pragma once

// The show's window backends, tried in order: the one place that knows every
// backend, and the only library that links them all.

#include <memory>
#include <string>
#include <string_view>

#include "shell/show/show_target.h"
#include "shell/show/window_backend.h"

namespace shell {

// The target as it is made here. Where the layer shell will not make it, a
// window manager on the X11 display may change it: the wallpaper then lies
// in desktop windows of its own instead of on the root window.
ShowTarget TargetOnThisDisplay(const ShowTarget& target);

// The first backend of the table that is available and starts, its name in
// `name`; null, with the last one's `error`, when none does.
std::unique_ptr<WindowBackend> CreateWindowBackend(const ShowTarget& target, std::string& error,
                                                   std::string_view& name);

}  // namespace shell

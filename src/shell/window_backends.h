#pragma once

#include <memory>
#include <string>

#include "shell/show/show_target.h"
#include "shell/show/window_backend.h"

namespace shell {

// One way of making the target's windows. `available` says, before anything
// is started, whether it can show the target here at all; `create` starts its
// window system and makes the windows, or says in `error` (the one line the
// user sees) why it cannot.
struct WindowBackendEntry {
  const char* name;
  bool (*available)(const ShowTarget& target);
  std::unique_ptr<WindowBackend> (*create)(const ShowTarget& target, std::string& error);
};

// The first backend in the bootstrap table that is available and starts; null,
// with the last one's `error`, when none does.
std::unique_ptr<WindowBackend> CreateWindowBackend(const ShowTarget& target, std::string& error);

}  // namespace shell

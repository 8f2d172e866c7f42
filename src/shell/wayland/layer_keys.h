#pragma once

#include <string_view>

#include "shell/show/show_events.h"

namespace shell {

// The show's key for a key the compositor's keymap decoded, by its keysym's
// name ("Escape", "Right", "space", "n"; "N" with Shift); "" before any
// keymap came.
constexpr ShowKey ShowKeyOfKeysymName(std::string_view name) {
  if (name == "Escape") return ShowKey::kEscape;
  if (name == "Right") return ShowKey::kRight;
  if (name == "space") return ShowKey::kSpace;
  if (name == "n" || name == "N") return ShowKey::kN;
  if (name == "s" || name == "S") return ShowKey::kS;
  return ShowKey::kOther;
}

}  // namespace shell

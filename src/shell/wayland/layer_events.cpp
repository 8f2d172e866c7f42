/*
 * Cuts rectangles to a picture's bounds and gives event kinds their printable names, keeping no
 * state.
 */
#include "layer_events.h"

#include <algorithm>

namespace wayland_layer {

// Clips the edges, not the size: {-10, 5, 50, 20} in a 30 by 100 picture gives {0, 5, 30, 20}. A
// rectangle wholly outside would get a negative extent, which becomes 0.
Rect ClipTo(const Rect& r, int width, int height) {
  const int left = std::max(r.x, 0);
  const int top = std::max(r.y, 0);
  const int right = std::min(r.x + r.w, width);
  const int bottom = std::min(r.y + r.h, height);
  return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

const char* EventKindName(EventKind kind) {
  switch (kind) {
    case EventKind::kOutputAdded:
      return "output-added";
    case EventKind::kOutputRemoved:
      return "output-removed";
    case EventKind::kEscape:
      return "escape";
    case EventKind::kOtherKey:
      return "other-key";
    case EventKind::kKeyboardEntered:
      return "keyboard-entered";
    case EventKind::kKeyboardLeft:
      return "keyboard-left";
    case EventKind::kPointerPressed:
      return "pointer-pressed";
    case EventKind::kPointerMoved:
      return "pointer-moved";
    case EventKind::kSurfaceClosed:
      return "surface-closed";
    case EventKind::kSurfaceUnseen:
      return "surface-unseen";
    case EventKind::kSurfaceSeen:
      return "surface-seen";
    case EventKind::kSurfaceResized:
      return "surface-resized";
  }
  // Reached only by a value that is none of the enumerators above.
  return "unknown";
}

}  // namespace wayland_layer

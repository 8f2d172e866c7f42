#pragma once

// What the layer-shell display reports to its user, as plain values: the
// show's window backend turns them into the show window's events.

#include <cstdint>
#include <string>

namespace wayland_layer {

class LayerSurface;

// A rectangle of pixels: left, top, width, height.
struct Rect {
  int x;
  int y;
  int w;
  int h;
  bool operator==(const Rect&) const = default;
  bool Empty() const { return w <= 0 || h <= 0; }
};

// The part of `r` inside a picture of that size (empty when none is).
Rect ClipTo(const Rect& r, int width, int height);

// One output of the compositor, as its wl_output (and xdg_output) told it.
struct OutputInfo {
  uint32_t global = 0;  // the registry's name of its wl_output
  std::string name;     // "HEADLESS-1", "DP-1": what --output names
  int32_t scale = 1;    // pixels per surface unit
  int32_t width = 0;    // the current mode, in pixels
  int32_t height = 0;
  int32_t refresh_mhz = 0;  // frames a thousand seconds; 0: not said
};

enum class EventKind {
  kOutputAdded,      // a new output is ready to carry a surface (also each one at start)
  kOutputRemoved,    // the output's global went away
  kEscape,           // Escape pressed, decoded through the compositor's keymap
  kOtherKey,         // any other key pressed (or a key before any keymap came)
  kKeyboardEntered,  // one of our surfaces got the keyboard
  kKeyboardLeft,     // the keyboard left one of our surfaces: deactivation
  kPointerPressed,   // a pointer button went down; `surface` is ours under it, or null
  kPointerMoved,     // the pointer moved over `surface`, to x, y
  kSurfaceClosed,    // the compositor took a surface away
  kSurfaceUnseen,    // a surface's frame callbacks stopped: hidden or powered off
  kSurfaceSeen,      // ... and came again
  kSurfaceResized,   // a surface's pixel size changed (configure or the output's scale)
};

struct Event {
  EventKind kind;
  // The output the event is about: the added or removed one, or the output
  // of `surface`.
  std::string output;
  // The surface the event is about, for the surface, keyboard and pointer
  // events; null where none of ours is concerned.
  LayerSurface* surface = nullptr;
  // kOtherKey: the key's keysym name ("a", "Return"), or "" before a keymap.
  std::string key;
  // kPointerMoved: where the pointer is on `surface`, in surface units.
  int x = 0;
  int y = 0;
};

// What input a surface takes.
enum class SurfaceInput {
  kKeyboardAndPointer,  // the keyboard for itself (exclusive), and clicks
  kPointer,             // clicks only; the keyboard never comes to it
  kNothing,             // neither: keys and clicks go to the surfaces below
};

// Where a surface lies among the others.
enum class SurfaceLayer {
  kOverlay,  // above every window, panel and full-screen program
  // Under every window, above the background layer: a wallpaper's. Not the
  // background layer itself, where the desktop's own background program
  // (swaybg) lies: sway draws a surface put there later under it.
  kBottom,
};

// A name for each kind, for logs and the demo's lines.
const char* EventKindName(EventKind kind);

}  // namespace wayland_layer

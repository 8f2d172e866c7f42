#pragma once

#include <cstdint>
#include <vector>

#include "layer_events.h"

struct wl_array;
struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace wayland_layer {

// Where the seat's input goes: the display that knows our surfaces and
// queues the events.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // Our surface behind a wl_surface, or null.
  virtual LayerSurface* SurfaceOf(wl_surface* surface) = 0;
  virtual void Report(Event event) = 0;
  // A new output's global came in the events being read now.
  virtual bool OutputGlobalJustCame() const = 0;
};

// The seat's keyboard and pointer. Keys are decoded through the keymap the
// compositor sends for the keyboard, never by raw code: a virtual keyboard
// (wtype's) sends a keymap of its own and numbers its keys from 1. Until a
// keymap has come a key is only "another key".
class SeatInput {
 public:
  explicit SeatInput(InputSink& sink) : sink_(sink) {}
  SeatInput(const SeatInput&) = delete;
  SeatInput& operator=(const SeatInput&) = delete;
  ~SeatInput();

  // Takes the seat (bound at `version`) and follows its capabilities.
  void Attach(wl_seat* seat, uint32_t version);
  // Forgets a surface that is going away, so no event names it later.
  void Forget(LayerSurface* surface);
  // Reports what waited for the end of a batch of events: the keyboard's
  // leave, unless the seat lost its keyboard in the same batch.
  void Settle();
  // Takes the cursor off our surface under the pointer again: the compositor
  // may put its own back (sway does when an output is added) without a new
  // pointer enter.
  void HideCursor();

 private:
  static void OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
  static void OnName(void* data, wl_seat* seat, const char* name);
  static void OnKeymap(void* data, wl_keyboard* keyboard, uint32_t format, int32_t fd,
                       uint32_t size);
  static void OnKeyboardEnter(void* data, wl_keyboard* keyboard, uint32_t serial,
                              wl_surface* surface, wl_array* keys);
  static void OnKeyboardLeave(void* data, wl_keyboard* keyboard, uint32_t serial,
                              wl_surface* surface);
  static void OnKey(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t time, uint32_t key,
                    uint32_t state);
  static void OnModifiers(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t depressed,
                          uint32_t latched, uint32_t locked, uint32_t group);
  static void OnRepeatInfo(void* data, wl_keyboard* keyboard, int32_t rate, int32_t delay);
  static void OnPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                             int32_t x, int32_t y);
  static void OnPointerLeave(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface);
  static void OnPointerMotion(void* data, wl_pointer* pointer, uint32_t time, int32_t x, int32_t y);
  static void OnButton(void* data, wl_pointer* pointer, uint32_t serial, uint32_t time,
                       uint32_t button, uint32_t state);
  static void OnAxis(void* data, wl_pointer* pointer, uint32_t time, uint32_t axis, int32_t value);
  static void OnPointerFrame(void* data, wl_pointer* pointer);
  static void OnAxisSource(void* data, wl_pointer* pointer, uint32_t source);
  static void OnAxisStop(void* data, wl_pointer* pointer, uint32_t time, uint32_t axis);
  static void OnAxisDiscrete(void* data, wl_pointer* pointer, uint32_t axis, int32_t discrete);

  void DropKeyboard();
  void DropPointer();
  void DropKeymap();
  // Whether `key` (an evdev code) is Escape in the keyboard's keymap.
  bool IsEscape(uint32_t key) const;
  // Reports Escape as pressed on the surface with the keyboard.
  void ReportEscape();
  // Takes the keys down as the keyboard enters (`keys`: evdev codes);
  // Escape among them is a press of Escape.
  void EnteredWithKeys(const wl_array* keys);

  InputSink& sink_;
  wl_seat* seat_ = nullptr;
  uint32_t version_ = 0;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  xkb_context* context_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* state_ = nullptr;
  // The surfaces that have the keyboard and the pointer, ours or null.
  LayerSurface* keyboard_focus_ = nullptr;
  LayerSurface* pointer_focus_ = nullptr;
  // The serial of the pointer's last enter, which a new cursor must name.
  uint32_t pointer_serial_ = 0;
  // The keys down on the surface with the keyboard, as far as it has seen
  // (the enter's keys and the presses since). A release of a key not among
  // them was pressed before the keyboard came (wtype's keyboard presses and
  // releases at once, as it appears on the seat).
  std::vector<uint32_t> down_;
  // A leave not yet reported: the compositor sends one just before it takes
  // a keyboard that went away (a virtual one that ended) off the seat, and
  // that is no loss of the input to another client.
  LayerSurface* left_ = nullptr;
};

}  // namespace wayland_layer

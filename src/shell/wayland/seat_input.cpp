#include "seat_input.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <string>

#include "layer_surface.h"

namespace wayland_layer {

namespace {

// wl_keyboard.release and wl_pointer.release came with wl_seat 3.
constexpr uint32_t kKeyboardReleaseSince = 3;

std::string OutputOf(LayerSurface* surface) {
  return surface == nullptr ? std::string() : surface->Output();
}

}  // namespace

SeatInput::~SeatInput() {
  DropKeyboard();
  DropPointer();
  DropKeymap();
  if (context_ != nullptr) xkb_context_unref(context_);
  if (seat_ != nullptr) {
    if (version_ >= 5) {
      wl_seat_release(seat_);
    } else {
      wl_seat_destroy(seat_);
    }
  }
}

void SeatInput::Attach(wl_seat* seat, uint32_t version) {
  seat_ = seat;
  version_ = version;
  static const wl_seat_listener listener = {.capabilities = &SeatInput::OnCapabilities,
                                            .name = &SeatInput::OnName};
  wl_seat_add_listener(seat_, &listener, this);
}

void SeatInput::Forget(LayerSurface* surface) {
  if (left_ == surface) left_ = nullptr;
  if (keyboard_focus_ == surface) keyboard_focus_ = nullptr;
  if (pointer_focus_ == surface) pointer_focus_ = nullptr;
}

void SeatInput::OnName(void*, wl_seat*, const char*) {}

void SeatInput::OnCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto* self = static_cast<SeatInput*>(data);
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && self->keyboard_ == nullptr) {
    self->keyboard_ = wl_seat_get_keyboard(seat);
    static const wl_keyboard_listener listener = {
        .keymap = &SeatInput::OnKeymap,
        .enter = &SeatInput::OnKeyboardEnter,
        .leave = &SeatInput::OnKeyboardLeave,
        .key = &SeatInput::OnKey,
        .modifiers = &SeatInput::OnModifiers,
        .repeat_info = &SeatInput::OnRepeatInfo,
    };
    wl_keyboard_add_listener(self->keyboard_, &listener, self);
  } else if (!keyboard) {
    // The seat lost its last keyboard (a virtual one that ended): the leave
    // that came just before is not the show's deactivation.
    self->left_ = nullptr;
    self->DropKeyboard();
  }
  if (pointer && self->pointer_ == nullptr) {
    self->pointer_ = wl_seat_get_pointer(seat);
    static const wl_pointer_listener listener = {
        .enter = &SeatInput::OnPointerEnter,
        .leave = &SeatInput::OnPointerLeave,
        .motion = &SeatInput::OnPointerMotion,
        .button = &SeatInput::OnButton,
        .axis = &SeatInput::OnAxis,
        .frame = &SeatInput::OnPointerFrame,
        .axis_source = &SeatInput::OnAxisSource,
        .axis_stop = &SeatInput::OnAxisStop,
        .axis_discrete = &SeatInput::OnAxisDiscrete,
        .axis_value120 = nullptr,  // wl_seat 8; the seat is bound at 5 at most
    };
    wl_pointer_add_listener(self->pointer_, &listener, self);
  } else if (!pointer) {
    self->DropPointer();
  }
}

void SeatInput::DropKeyboard() {
  if (keyboard_ == nullptr) return;
  if (version_ >= kKeyboardReleaseSince) {
    wl_keyboard_release(keyboard_);
  } else {
    wl_keyboard_destroy(keyboard_);
  }
  keyboard_ = nullptr;
  DropKeymap();
}

void SeatInput::DropPointer() {
  if (pointer_ == nullptr) return;
  if (version_ >= kKeyboardReleaseSince) {
    wl_pointer_release(pointer_);
  } else {
    wl_pointer_destroy(pointer_);
  }
  pointer_ = nullptr;
  pointer_focus_ = nullptr;
}

void SeatInput::DropKeymap() {
  if (state_ != nullptr) xkb_state_unref(state_);
  if (keymap_ != nullptr) xkb_keymap_unref(keymap_);
  state_ = nullptr;
  keymap_ = nullptr;
}

void SeatInput::OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  auto* self = static_cast<SeatInput*>(data);
  self->DropKeymap();
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0) {
    close(fd);
    return;
  }
  // Private: from wl_seat 7 the compositor may hand out a read-only mapping.
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return;
  if (self->context_ == nullptr) self->context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (self->context_ != nullptr) {
    // The text may end in a NUL that the size counts: give its length.
    const char* chars = static_cast<const char*>(text);
    size_t length = size;
    while (length > 0 && chars[length - 1] == '\0') --length;
    self->keymap_ = xkb_keymap_new_from_buffer(
        self->context_, chars, length, XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (self->keymap_ != nullptr) self->state_ = xkb_state_new(self->keymap_);
  }
  munmap(text, size);
}

void SeatInput::OnKeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface,
                                wl_array* keys) {
  auto* self = static_cast<SeatInput*>(data);
  LayerSurface* entered = self->sink_.SurfaceOf(surface);
  // sway re-gives the keyboard to the surface that has it when an output is
  // added: a leave and an enter of the same surface in the very events that
  // bring the new output's global. The focus never moved. (A locker taking
  // the keyboard brings no output, so its leave stands.)
  if (entered != nullptr && entered == self->left_ && self->sink_.OutputGlobalJustCame()) {
    self->left_ = nullptr;
    self->keyboard_focus_ = entered;
    self->EnteredWithKeys(keys);
    self->HideCursor();
    return;
  }
  // A leave before it was one: it goes first.
  self->Settle();
  self->keyboard_focus_ = entered;
  if (self->keyboard_focus_ == nullptr) return;
  self->sink_.Report(
      {EventKind::kKeyboardEntered, OutputOf(self->keyboard_focus_), self->keyboard_focus_, ""});
  self->EnteredWithKeys(keys);
  self->HideCursor();
}

void SeatInput::EnteredWithKeys(const wl_array* keys) {
  down_.clear();
  if (keys == nullptr) return;
  const auto* key = static_cast<const uint32_t*>(keys->data);
  const size_t count = keys->size / sizeof(uint32_t);
  bool escape = false;
  for (size_t i = 0; i < count; ++i) {
    down_.push_back(key[i]);
    escape = escape || IsEscape(key[i]);
  }
  if (escape) ReportEscape();
}

void SeatInput::OnKeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface* surface) {
  auto* self = static_cast<SeatInput*>(data);
  // The surface may already be gone (null): it was ours if we had the focus.
  LayerSurface* left = surface == nullptr ? self->keyboard_focus_ : self->sink_.SurfaceOf(surface);
  self->keyboard_focus_ = nullptr;
  self->down_.clear();
  if (left != nullptr) self->left_ = left;
}

void SeatInput::Settle() {
  if (left_ == nullptr) return;
  sink_.Report({EventKind::kKeyboardLeft, OutputOf(left_), left_, ""});
  left_ = nullptr;
}

bool SeatInput::IsEscape(uint32_t key) const {
  // xkb numbers keys 8 above evdev, as X did.
  return state_ != nullptr && xkb_state_key_get_one_sym(state_, key + 8) == XKB_KEY_Escape;
}

void SeatInput::ReportEscape() {
  sink_.Report({EventKind::kEscape, OutputOf(keyboard_focus_), keyboard_focus_, ""});
}

void SeatInput::OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  auto* self = static_cast<SeatInput*>(data);
  const auto down = std::find(self->down_.begin(), self->down_.end(), key);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
    // Escape released with no press seen was pressed before its keyboard
    // came: the press is the show's all the same.
    if (down != self->down_.end()) {
      self->down_.erase(down);
    } else if (self->IsEscape(key)) {
      self->ReportEscape();
    }
    return;
  }
  if (down == self->down_.end()) self->down_.push_back(key);
  if (self->IsEscape(key)) {
    self->ReportEscape();
    return;
  }
  Event event = {EventKind::kOtherKey, OutputOf(self->keyboard_focus_), self->keyboard_focus_, ""};
  if (self->state_ != nullptr) {
    char name[64] = "";
    xkb_keysym_get_name(xkb_state_key_get_one_sym(self->state_, key + 8), name, sizeof name);
    event.key = name;
  }
  self->sink_.Report(std::move(event));
}

void SeatInput::OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed,
                            uint32_t latched, uint32_t locked, uint32_t group) {
  auto* self = static_cast<SeatInput*>(data);
  // Modifiers may come before any keymap (a seat whose keyboard just left).
  if (self->state_ == nullptr) return;
  xkb_state_update_mask(self->state_, depressed, latched, locked, 0, 0, group);
}

void SeatInput::OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

void SeatInput::OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface,
                               int32_t, int32_t) {
  auto* self = static_cast<SeatInput*>(data);
  self->pointer_focus_ = self->sink_.SurfaceOf(surface);
  self->pointer_serial_ = serial;
  self->HideCursor();
}

void SeatInput::HideCursor() {
  // No cursor over the show.
  if (pointer_ != nullptr && pointer_focus_ != nullptr) {
    wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
  }
}

void SeatInput::OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
  static_cast<SeatInput*>(data)->pointer_focus_ = nullptr;
}

void SeatInput::OnPointerMotion(void* data, wl_pointer*, uint32_t, int32_t x, int32_t y) {
  auto* self = static_cast<SeatInput*>(data);
  if (self->pointer_focus_ == nullptr) return;
  Event event{EventKind::kPointerMoved, OutputOf(self->pointer_focus_), self->pointer_focus_, ""};
  event.x = wl_fixed_to_int(x);
  event.y = wl_fixed_to_int(y);
  self->sink_.Report(std::move(event));
}

void SeatInput::OnButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  auto* self = static_cast<SeatInput*>(data);
  if (state != WL_POINTER_BUTTON_STATE_PRESSED) return;
  self->sink_.Report(
      {EventKind::kPointerPressed, OutputOf(self->pointer_focus_), self->pointer_focus_, ""});
}

void SeatInput::OnAxis(void*, wl_pointer*, uint32_t, uint32_t, int32_t) {}
void SeatInput::OnPointerFrame(void*, wl_pointer*) {}
void SeatInput::OnAxisSource(void*, wl_pointer*, uint32_t) {}
void SeatInput::OnAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void SeatInput::OnAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

}  // namespace wayland_layer

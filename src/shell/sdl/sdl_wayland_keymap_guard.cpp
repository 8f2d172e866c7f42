// A keyboard without a keymap must not kill the show on Wayland.
//
// A compositor may give a window the keyboard's focus and modifiers with no
// keymap before them: sway does so to every new client after the keyboard
// used last has left the seat while another one stays (an on-screen or
// remote keyboard, or a tool that types, came and went), until the next key.
// SDL 2.26's Wayland driver hands its keymap state to libxkbcommon without
// checking that it has one, and libxkbcommon follows the null pointer: the
// show would die at start, before it draws. It does not happen on X11.
//
// So the show defines these libxkbcommon entry points itself. The dynamic
// linker binds SDL's calls to the executable's definitions first; they pass
// every call on to libxkbcommon unchanged, except one without a state or a
// keymap, which they answer as for an empty keymap: no state changed, no
// keys to visit, no symbols, no repeat. These are the calls SDL makes on
// that focus and those modifiers, and on a key held as the focus comes or
// pressed before the keymap. The keyboard works again as soon as the
// compositor sends a keymap, with the next key.

#include <dlfcn.h>
#include <xkbcommon/xkbcommon.h>

namespace {

// libxkbcommon's own definition of `name`, the next one after the show's.
template <typename Function>
Function Next(const char* name) {
  void* found = dlvsym(RTLD_NEXT, name, "V_0.5.0");
  if (found == nullptr) found = dlsym(RTLD_NEXT, name);
  return reinterpret_cast<Function>(found);
}

}  // namespace

extern "C" {

enum xkb_state_component xkb_state_update_mask(
    struct xkb_state* state, xkb_mod_mask_t depressed_mods, xkb_mod_mask_t latched_mods,
    xkb_mod_mask_t locked_mods, xkb_layout_index_t depressed_layout,
    xkb_layout_index_t latched_layout, xkb_layout_index_t locked_layout) {
  static const auto real = Next<decltype(&xkb_state_update_mask)>("xkb_state_update_mask");
  if (state == nullptr || real == nullptr) return static_cast<xkb_state_component>(0);
  return real(state, depressed_mods, latched_mods, locked_mods, depressed_layout, latched_layout,
              locked_layout);
}

void xkb_keymap_key_for_each(struct xkb_keymap* keymap, xkb_keymap_key_iter_t iter, void* data) {
  static const auto real = Next<decltype(&xkb_keymap_key_for_each)>("xkb_keymap_key_for_each");
  if (keymap == nullptr || real == nullptr) return;
  real(keymap, iter, data);
}

int xkb_state_key_get_syms(struct xkb_state* state, xkb_keycode_t key,
                           const xkb_keysym_t** syms_out) {
  static const auto real = Next<decltype(&xkb_state_key_get_syms)>("xkb_state_key_get_syms");
  if (state == nullptr || real == nullptr) {
    if (syms_out != nullptr) *syms_out = nullptr;
    return 0;
  }
  return real(state, key, syms_out);
}

int xkb_keymap_key_repeats(struct xkb_keymap* keymap, xkb_keycode_t key) {
  static const auto real = Next<decltype(&xkb_keymap_key_repeats)>("xkb_keymap_key_repeats");
  if (keymap == nullptr || real == nullptr) return 0;
  return real(keymap, key);
}

}  // extern "C"

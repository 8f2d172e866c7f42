// wayland-test-keyboard: one keyboard of the compositor's seat for the whole
// of a test, typed on command. A keyboard that comes and goes with every key
// (as one-shot typing tools do) moves the focus away and back each time, and
// leaves the seat without a keymap when it goes.
//
//   wayland-test-keyboard FIFO
//
// Reads lines from FIFO: "tap N" presses and releases evdev key N, "press N"
// and "release N" do one of the two, "quit" ends. Writes "ready" on fd 3 once
// the compositor has the keyboard and its keymap, and "tapped N" ("pressed
// N", "released N") once the compositor has the events.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "device_client.h"

namespace {

using wayland_test::NowMillis;
using wayland_test::Say;

// The compositor's virtual keyboard protocol (zwp_virtual_keyboard_v1),
// written out here: Debian ships no description of it for clients.
extern const wl_interface kVirtualKeyboardInterface;
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualKeyboardInterface};
const wl_message kManagerRequests[] = {{"create_virtual_keyboard", "on", kCreateTypes}};
const wl_interface kManagerInterface = {
    "zwp_virtual_keyboard_manager_v1", 1, 1, kManagerRequests, 0, nullptr};
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr};
const wl_message kKeyboardRequests[] = {
    {"keymap", "uhu", kNoTypes},
    {"key", "uuu", kNoTypes},
    {"modifiers", "uuuu", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4,
                                                kKeyboardRequests,         0, nullptr};
enum KeyboardRequest : uint32_t { kKeymap = 0, kKey = 1, kDestroy = 3 };

// A US keyboard's keymap as text, in a sealed memory file, as real keyboards
// hand theirs to clients.
int KeymapFile(uint32_t& size) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  if (context == nullptr) return -1;
  const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  char* text =
      keymap != nullptr ? xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
  int fd = -1;
  if (text != nullptr) {
    size = static_cast<uint32_t>(std::strlen(text) + 1);
    fd = memfd_create("keymap", MFD_CLOEXEC);
    if (fd >= 0 && write(fd, text, size) != static_cast<ssize_t>(size)) {
      close(fd);
      fd = -1;
    }
  }
  std::free(text);
  xkb_keymap_unref(keymap);
  xkb_context_unref(context);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wayland-test-keyboard FIFO\n");
    return 2;
  }
  wayland_test::DeviceClient client;
  if (!client.Connect("wayland-test-keyboard", argv[1], kManagerInterface)) return 1;
  wl_display* display = client.Display();
  wl_proxy* keyboard = wl_proxy_marshal_constructor(client.Manager(), 0, &kVirtualKeyboardInterface,
                                                    client.Seat(), nullptr);
  uint32_t size = 0;
  const int keymap = KeymapFile(size);
  if (keymap < 0) {
    std::fprintf(stderr, "wayland-test-keyboard: no keymap\n");
    return 1;
  }
  wl_proxy_marshal(keyboard, kKeymap, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, keymap, size);
  close(keymap);
  if (wl_display_roundtrip(display) < 0) return 1;
  Say("ready");

  std::string line;
  while (client.NextCommand(line)) {
    unsigned key = 0;
    if (std::sscanf(line.c_str(), "tap %u", &key) == 1) {
      wl_proxy_marshal(keyboard, kKey, NowMillis(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
      wl_proxy_marshal(keyboard, kKey, NowMillis(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
      if (wl_display_roundtrip(display) < 0) return 1;
      Say("tapped " + std::to_string(key));
    } else if (std::sscanf(line.c_str(), "press %u", &key) == 1 ||
               std::sscanf(line.c_str(), "release %u", &key) == 1) {
      const bool press = line.rfind("press ", 0) == 0;
      wl_proxy_marshal(keyboard, kKey, NowMillis(), key,
                       press ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
      if (wl_display_roundtrip(display) < 0) return 1;
      Say((press ? "pressed " : "released ") + std::to_string(key));
    } else if (line == "quit") {
      break;
    }
  }
  wl_proxy_marshal(keyboard, kDestroy);
  wl_proxy_destroy(keyboard);
  wl_display_roundtrip(display);
  return 0;
}

// wayland-test-keyboard: one keyboard of the compositor's seat for the whole
// of a test, typed on command. A keyboard that comes and goes with every key
// (as one-shot typing tools do) moves the focus away and back each time, and
// leaves the seat without a keymap when it goes.
//
//   wayland-test-keyboard FIFO
//
// Reads lines from FIFO: "tap N" presses and releases evdev key N, "quit"
// ends. Writes "ready" on fd 3 once the compositor has the keyboard and its
// keymap, and "tapped N" once the compositor has both events of a tap.

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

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

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr) {
    globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, kManagerInterface.name) == 0) {
    globals->manager =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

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

uint32_t NowMillis() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (write(3, text.data(), text.size()) < 0) std::perror("fd 3");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wayland-test-keyboard FIFO\n");
    return 2;
  }
  // Read and write: the FIFO never reports an end while the test reopens it.
  FILE* commands = std::fopen(argv[1], "r+");
  wl_display* display = wl_display_connect(nullptr);
  if (commands == nullptr || display == nullptr) {
    std::fprintf(stderr, "wayland-test-keyboard: cannot open %s or the display\n", argv[1]);
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (globals.seat == nullptr || globals.manager == nullptr) {
    std::fprintf(stderr,
                 "wayland-test-keyboard: the compositor has no seat or virtual keyboards\n");
    return 1;
  }
  wl_proxy* keyboard = wl_proxy_marshal_constructor(globals.manager, 0, &kVirtualKeyboardInterface,
                                                    globals.seat, nullptr);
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

  char line[64];
  while (std::fgets(line, sizeof line, commands) != nullptr) {
    unsigned key = 0;
    if (std::sscanf(line, "tap %u", &key) == 1) {
      wl_proxy_marshal(keyboard, kKey, NowMillis(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
      wl_proxy_marshal(keyboard, kKey, NowMillis(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
      if (wl_display_roundtrip(display) < 0) return 1;
      Say("tapped " + std::to_string(key));
    } else if (std::strncmp(line, "quit", 4) == 0) {
      break;
    }
  }
  wl_proxy_marshal(keyboard, kDestroy);
  wl_proxy_destroy(keyboard);
  wl_display_roundtrip(display);
  // Every proxy freed before the end, so a leak checker finds nothing left.
  wl_seat_destroy(globals.seat);
  wl_proxy_destroy(globals.manager);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  std::fclose(commands);
  return 0;
}

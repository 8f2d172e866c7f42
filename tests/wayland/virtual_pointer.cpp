// wayland-test-pointer: one pointer of the compositor's seat for the whole
// of a test, moved and clicked on command.
//
//   wayland-test-pointer FIFO
//
// Reads lines from FIFO: "click X Y W H" moves to (X, Y) of a layout W x H
// and presses and releases the left button there; "quit" ends. Writes
// "ready" on fd 3 once the compositor has the pointer, and "clicked X Y W H"
// once it has the events of a click.

#include <wayland-client.h>

#include <cstdio>
#include <string>

#include "device_client.h"

namespace {

using wayland_test::NowMillis;
using wayland_test::Say;

// wlroots' virtual pointer protocol (zwlr_virtual_pointer_v1), written out
// here: Debian ships no description of it for clients.
extern const wl_interface kVirtualPointerInterface;
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointerInterface};
const wl_message kManagerRequests[] = {{"create_virtual_pointer", "?on", kCreateTypes}};
const wl_interface kManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 1, kManagerRequests, 0, nullptr};
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_message kPointerRequests[] = {
    {"motion", "uff", kNoTypes},   {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},   {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},       {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes}, {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
const wl_interface kVirtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9,
                                               kPointerRequests,          0, nullptr};
enum PointerRequest : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4, kDestroy = 8 };
constexpr uint32_t kLeftButton = 0x110;  // BTN_LEFT

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wayland-test-pointer FIFO\n");
    return 2;
  }
  wayland_test::DeviceClient client;
  if (!client.Connect("wayland-test-pointer", argv[1], kManagerInterface)) return 1;
  wl_display* display = client.Display();
  wl_proxy* pointer = wl_proxy_marshal_constructor(client.Manager(), 0, &kVirtualPointerInterface,
                                                   client.Seat(), nullptr);
  if (wl_display_roundtrip(display) < 0) return 1;
  Say("ready");

  std::string line;
  while (client.NextCommand(line)) {
    unsigned x = 0, y = 0, width = 0, height = 0;
    if (std::sscanf(line.c_str(), "click %u %u %u %u", &x, &y, &width, &height) == 4) {
      wl_proxy_marshal(pointer, kMotionAbsolute, NowMillis(), x, y, width, height);
      wl_proxy_marshal(pointer, kFrame);
      wl_proxy_marshal(pointer, kButton, NowMillis(), kLeftButton, WL_POINTER_BUTTON_STATE_PRESSED);
      wl_proxy_marshal(pointer, kFrame);
      wl_proxy_marshal(pointer, kButton, NowMillis(), kLeftButton,
                       WL_POINTER_BUTTON_STATE_RELEASED);
      wl_proxy_marshal(pointer, kFrame);
      if (wl_display_roundtrip(display) < 0) return 1;
      Say("clicked " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
          " " + std::to_string(height));
    } else if (std::sscanf(line.c_str(), "move %u %u %u %u", &x, &y, &width, &height) == 4) {
      wl_proxy_marshal(pointer, kMotionAbsolute, NowMillis(), x, y, width, height);
      wl_proxy_marshal(pointer, kFrame);
      if (wl_display_roundtrip(display) < 0) return 1;
      Say("moved " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
          " " + std::to_string(height));
    } else if (line == "quit") {
      break;
    }
  }
  wl_proxy_marshal(pointer, kDestroy);
  wl_proxy_destroy(pointer);
  wl_display_roundtrip(display);
  return 0;
}

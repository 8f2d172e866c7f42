#pragma once

// What the test's seat devices (wayland-test-keyboard, wayland-test-pointer)
// share: the FIFO their commands come from, the connection, the seat and the
// compositor's manager of such devices, and the answers on fd 3.

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace wayland_test {

class DeviceClient {
 public:
  // Opens `fifo`, connects, and binds the seat and the global of
  // `manager_interface` (version 1); false, saying why on stderr as
  // `program`, when any is missing.
  bool Connect(const char* program, const char* fifo, const wl_interface& manager_interface);
  // Frees every proxy, so a leak checker finds nothing left.
  ~DeviceClient();

  wl_display* Display() const { return display_; }
  wl_seat* Seat() const { return seat_; }
  wl_proxy* Manager() const { return manager_; }
  // The next command line, without its end; false at the end of the FIFO.
  bool NextCommand(std::string& line);

 private:
  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);

  const wl_interface* manager_interface_ = nullptr;
  FILE* commands_ = nullptr;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_proxy* manager_ = nullptr;
};

// The monotonic clock in milliseconds, as input events carry it.
uint32_t NowMillis();
// Writes `line` on fd 3, the test's pipe.
void Say(const std::string& line);

}  // namespace wayland_test

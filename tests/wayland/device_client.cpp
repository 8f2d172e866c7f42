/*
 * Connects to the compositor named by the environment and reads commands from a FIFO for a program
 * that drives a seat device. Connect fills in the members, with OnGlobal binding the seat and
 * manager while Connect waits in its roundtrip. After that, NextCommand supplies the lines to act
 * on, NowMillis the event times and Say the answers.
 */
#include "device_client.h"

#include <unistd.h>

#include <cstring>
#include <ctime>

namespace wayland_test {

bool DeviceClient::Connect(const char* program, const char* fifo,
                           const wl_interface& manager_interface) {
  // Set before the roundtrip, since OnGlobal compares each announced interface with its name.
  manager_interface_ = &manager_interface;
  // Read and write: the FIFO never reports an end while the test reopens it.
  commands_ = std::fopen(fifo, "r+");
  display_ = wl_display_connect(nullptr);
  if (commands_ == nullptr || display_ == nullptr) {
    std::fprintf(stderr, "%s: cannot open %s or the display\n", program, fifo);
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  // Static because libwayland keeps the pointer to the listener rather than a copy.
  static const wl_registry_listener listener = {&DeviceClient::OnGlobal,
                                                &DeviceClient::OnGlobalRemove};
  wl_registry_add_listener(registry_, &listener, this);
  // Blocks until the server has answered, so OnGlobal has run for the globals that exist now and a
  // null member below means absent.
  wl_display_roundtrip(display_);
  if (seat_ == nullptr || manager_ == nullptr) {
    std::fprintf(stderr, "%s: the compositor has no seat or no %s\n", program,
                 manager_interface.name);
    return false;
  }
  return true;
}

DeviceClient::~DeviceClient() {
  // Proxies go before the connection they belong to; the null checks cover a Connect that stopped
  // halfway.
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (manager_ != nullptr) wl_proxy_destroy(manager_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) wl_display_disconnect(display_);
  if (commands_ != nullptr) std::fclose(commands_);
}

void DeviceClient::OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                            uint32_t) {
  auto* self = static_cast<DeviceClient*>(data);
  if (std::strcmp(interface, wl_seat_interface.name) == 0 && self->seat_ == nullptr) {
    self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  } else if (std::strcmp(interface, self->manager_interface_->name) == 0) {
    self->manager_ =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, self->manager_interface_, 1));
  }
}

void DeviceClient::OnGlobalRemove(void*, wl_registry*, uint32_t) {}

bool DeviceClient::NextCommand(std::string& line) {
  char text[128];
  // Blocks until a line comes; one longer than 127 characters is returned in pieces by successive
  // calls.
  if (std::fgets(text, sizeof text, commands_) == nullptr) return false;
  line = text;
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return true;
}

uint32_t NowMillis() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // 12 s and 345678901 ns give 12345; the cast wraps to 0 after about 49.7 days.
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (write(3, text.data(), text.size()) < 0) std::perror("fd 3");
}

}  // namespace wayland_test

/*
 * Tells in words whether a Wayland connection can be tried and why one broke.
 * CompositorSocketThere follows the environment to a socket path and looks at the file without
 * connecting; ConnectionFault reads the error libwayland keeps on a display.
 */
#include "wayland_connection.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/quoted.h"

namespace wayland_layer {

namespace {

// A variable of the environment that is set and not empty, else nullptr.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

bool CompositorSocketThere(std::string& why_not) {
  // A connection handed over by the compositor itself.
  if (Variable("WAYLAND_SOCKET") != nullptr) return true;
  const char* display = Variable("WAYLAND_DISPLAY");
  std::string path = display != nullptr ? display : "wayland-0";
  // An absolute WAYLAND_DISPLAY is used as it is; a bare wayland-1 with the runtime directory
  // /run/user/1000 becomes /run/user/1000/wayland-1.
  if (path[0] != '/') {
    const char* runtime = Variable("XDG_RUNTIME_DIR");
    if (runtime == nullptr) {
      why_not = "XDG_RUNTIME_DIR is not set";
      return false;
    }
    path = std::string(runtime) + "/" + path;
  }
  struct stat status;
  if (stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) return true;
  why_not = "no socket " + common::Quoted(path);
  return false;
}

std::string ConnectionFault(wl_display* display) {
  const int code = wl_display_get_error(display);
  if (code == 0) return "";
  // EPROTO means the compositor sent a protocol error, whose number has a meaning only within its
  // interface, so both are named; other codes are errno values.
  if (code == EPROTO) {
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t protocol_code = wl_display_get_protocol_error(display, &interface, &id);
    return std::string("the compositor refused a request: error ") + std::to_string(protocol_code) +
           " of " + (interface != nullptr ? interface->name : "an object");
  }
  return std::string("the connection to the compositor was lost: ") + std::strerror(code);
}

}  // namespace wayland_layer

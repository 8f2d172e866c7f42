#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

namespace window_test {

// A private X server, 1024x768 at 24 bits with a black root, on a display
// number the server picks itself, so tests never meet another desktop.
class XvfbServer {
 public:
  // False (and `error`) when it does not start or accept a client in time.
  // `screens`: one X screen each, as Xvfb's -screen takes them ("800x600x24").
  // `options`: more of Xvfb's options ("-extension", "MIT-SHM").
  bool Start(std::string& error, const std::vector<std::string>& screens = {"1024x768x24"},
             const std::vector<std::string>& options = {});
  ~XvfbServer();

  // Ends the server at once, under every client still connected. The test's
  // own connection is closed just before.
  void Kill();

  const std::string& DisplayName() const { return display_name_; }
  // The test's own connection.
  Display* Connection() const { return display_; }

 private:
  ChildProcess server_;
  std::string display_name_;
  Display* display_ = nullptr;
};

// Runs the X server `argv`, which must write its display number to fd 3
// once it accepts clients (-displayfd 3), and connects to it.
bool StartServer(ChildProcess& server, const std::vector<std::string>& argv,
                 std::string& display_name, Display*& display, std::string& error);

}  // namespace window_test

#include "xvfb_server.h"

#include <csignal>

namespace window_test {

bool XvfbServer::Start(std::string& error, const std::vector<std::string>& screens) {
  // -displayfd: the server chooses a free display and writes its number to
  // fd 3 once it accepts connections.
  std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", "3"};
  for (size_t i = 0; i < screens.size(); ++i) {
    argv.insert(argv.end(), {"-screen", std::to_string(i), screens[i]});
  }
  argv.insert(argv.end(), {"-br", "-nolisten", "tcp"});
  if (!server_.Start(argv, {}, {}, error)) return false;
  const std::optional<std::string> number = server_.LineOnFd3(std::chrono::seconds(10));
  if (!number || number->empty()) {
    error = "Xvfb did not report a display within 10 s; its stderr: " + server_.Stderr();
    return false;
  }
  display_name_ = ":" + *number;
  display_ = XOpenDisplay(display_name_.c_str());
  if (display_ == nullptr) {
    error = "cannot open Xvfb's display " + display_name_;
    return false;
  }
  return true;
}

void XvfbServer::Kill() {
  // The test's own connection breaks too: it is never used again, not even
  // closed, since Xlib would end the test on the broken connection.
  display_ = nullptr;
  server_.Signal(SIGKILL);
  server_.WaitForExit(std::chrono::seconds(5));
}

XvfbServer::~XvfbServer() {
  if (display_ != nullptr) XCloseDisplay(display_);
  if (server_.Pid() > 0 && server_.Running()) {
    server_.Signal(SIGTERM);
    server_.WaitForExit(std::chrono::seconds(5));
  }
}

}  // namespace window_test

#include "xvfb_server.h"

#include <csignal>

namespace window_test {

bool XvfbServer::Start(std::string& error, const std::vector<std::string>& screens,
                       const std::vector<std::string>& options) {
  // -displayfd: the server chooses a free display and writes its number to
  // fd 3 once it accepts connections.
  std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", "3"};
  for (size_t i = 0; i < screens.size(); ++i) {
    argv.insert(argv.end(), {"-screen", std::to_string(i), screens[i]});
  }
  argv.insert(argv.end(), {"-br", "-nolisten", "tcp"});
  argv.insert(argv.end(), options.begin(), options.end());
  return StartServer(server_, argv, display_name_, display_, error);
}

bool StartServer(ChildProcess& server, const std::vector<std::string>& argv,
                 std::string& display_name, Display*& display, std::string& error) {
  if (!server.Start(argv, {}, {}, error)) return false;
  const std::optional<std::string> number = server.LineOnFd3(std::chrono::seconds(10));
  if (!number || number->empty()) {
    error = argv[0] + " did not report a display within 10 s; its stderr: " + server.Stderr();
    return false;
  }
  display_name = ":" + *number;
  display = XOpenDisplay(display_name.c_str());
  if (display == nullptr) {
    error = "cannot open the display " + display_name + " of " + argv[0];
    return false;
  }
  return true;
}

void XvfbServer::Kill() {
  // The test's own connection is closed first: on a broken one Xlib would
  // end the test.
  if (display_ != nullptr) XCloseDisplay(display_);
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

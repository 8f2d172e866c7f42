#pragma once

// The command line of attractor-show, read once into one ShowOptions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

enum class ShowAction { kShow, kHelp, kVersion };

// Where the show draws.
enum class TargetKind {
  kFullScreen,  // a full-screen window of its own (no options)
  kWindow,      // a normal window of its own (--window)
  kHostWindow,  // a window another program made (--window-id, XSCREENSAVER_WINDOW)
  kRootWindow,  // the screen's root window (--root alone)
};

struct ShowOptions {
  ShowAction action = ShowAction::kShow;
  TargetKind target = TargetKind::kFullScreen;
  uint32_t host_window = 0;  // the X11 window id, for kHostWindow
};

// Exit status of a bad command line.
inline constexpr int kStatusBadCommandLine = 2;

struct ShowParse {
  ShowOptions options;
  std::string error;  // one line naming the fault; empty when the line is good
  bool ok() const { return error.empty(); }
};

// Reads the arguments after the program name. `xscreensaver_window` is the
// value of XSCREENSAVER_WINDOW (nullptr when it is not set): the window a
// screen-saver daemon hands to `--root`.
ShowParse ParseShowOptions(const std::vector<std::string>& args, const char* xscreensaver_window);

// What --help and --version print.
std::string ShowUsage();
std::string ShowVersion();

}  // namespace shell

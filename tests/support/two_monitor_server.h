#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_dir.h"

namespace window_test {

// A private X server with two monitors of 1024x768 side by side, as a
// desktop with two screens joined by RandR looks to SDL (two displays):
// Xorg's dummy driver, whose outputs RandR can switch on (Xvfb ignores
// `xrandr --setmonitor`, and SDL reads RandR outputs, not Xinerama heads).
// The server picks its own display number.
class TwoMonitorServer {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  // False (and `error`) when Xorg or xrandr is missing, or the server or its
  // second monitor does not come up.
  // Xorg's dummy video driver and xrandr are installed; without them the
  // tests skip, saying so.
  static bool Installed(std::string& missing);
  bool Start(std::string& error);
  ~TwoMonitorServer();

  const std::string& DisplayName() const { return display_name_; }
  Display* Connection() const { return display_; }

  // Switches the second monitor off, or on again right of the first; false
  // (and `error`) when xrandr fails.
  bool SecondMonitor(bool on, std::string& error);
  // Gives `output` (DUMMY0, DUMMY1) a plain mode of `width` x `height` where
  // it is; false (and `error`) when xrandr fails.
  bool SetMode(const std::string& output, int width, int height, std::string& error);
  // Each lit output's mode and place as RandR has them now, a line each
  // ("DUMMY0 1024x768+0+0"); an output switched off is not named.
  std::string Modes() const;

 private:
  bool Xrandr(const std::vector<std::string>& args, std::string& error);
  // The name of a plain 60 Hz mode of that size, made and given to both
  // outputs the first time it is asked for.
  bool PlainMode(int width, int height, std::string& name, std::string& error);

  std::vector<std::string> modes_made_;

  std::optional<testing_support::ScratchDir> folder_;  // removed once the server is gone
  ChildProcess server_;
  std::string display_name_;
  Display* display_ = nullptr;
};

}  // namespace window_test

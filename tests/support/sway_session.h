#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
#include "screenshot.h"

namespace wayland_test {

using window_test::ChildProcess;
using window_test::Screenshot;

// The test's compositor background: neither black nor one of the show's
// colours, so any of it on a screenshot is a stray pixel.
constexpr uint32_t kBackground = 0x204080;

// How many outputs the session has, and their mode.
struct SessionOutputs {
  int count = 1;
  std::string mode = "1024x768";
  // Outputs that can be taken away (CloseOutput): the session's sway runs
  // in windows of a headless one, WL-1, WL-2 ... one a window, instead of on
  // headless outputs, which sway cannot remove.
  bool windowed = false;
};

// A private headless sway (one output of 1024x768 unless told), with no XWayland, in a folder of
// its own (runtime directory, home, config), run as an unprivileged user when the test runs as
// root, since sway refuses root. Everything the session runs gets the session's environment and
// nothing of the test's: no DISPLAY, so SDL can take only Wayland.
class SwaySession {
 public:
  // False with `error` when sway does not start or does not report ready.
  // The tools a session needs (sway, grim, swaymsg) are installed; without
  // them the tests skip, saying so.
  static bool Installed(std::string& missing);
  bool Start(std::string& error, const SessionOutputs& outputs = {});
  ~SwaySession();

  // Copies the program at `path` into the session's folder, where the
  // session's user can run it; the copy's path.
  std::string Install(const std::string& path);
  // A new FIFO in the session's folder that the session's user can read.
  std::string MakeFifo(const std::string& name);
  // The command line that runs `argv` as the session's user, in the
  // session's environment plus the NAME=value entries of `extra`. It execs,
  // so the program keeps the process id that ChildProcess reports.
  std::vector<std::string> Command(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& extra = {}) const;
  // Runs swaymsg with one command (or `-t`, type); true when it succeeded,
  // e.g. a criteria command that matched a window.
  bool Swaymsg(const std::vector<std::string>& args);
  // The whole output (or the one named `output`) through grim, with the
  // cursor drawn in when `with_cursor`; false with `error` when grim fails.
  bool TakeScreenshot(Screenshot& shot, std::string& error, const std::string& output = "",
                      bool with_cursor = false);
  // Runs `argv` in the session to its end, at most `limit`; true when it
  // ended with status 0, otherwise false with `error` (when not null).
  bool RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                std::string* error);
  // A windowed session's output `name` (WL-1) goes, as an unplugged
  // monitor's: its window is closed. True when one was.
  bool CloseOutput(const std::string& name);
  // Sends `signal_number` to the compositor (SIGSTOP: it sends nothing
  // until SIGCONT).
  void SignalCompositor(int signal_number) { sway_.Signal(signal_number); }

 private:
  std::string folder_;
  std::string runtime_dir_;
  std::string home_;
  std::string display_;
  std::string ipc_socket_;
  bool as_nobody_ = false;
  ChildProcess sway_;
  // A windowed session's headless sway, whose windows are the outputs.
  ChildProcess outer_;
  std::string outer_ipc_socket_;

  // Starts sway with `config`, in the session's environment plus `extra`;
  // its display and IPC socket as it reports them.
  bool StartSway(ChildProcess& sway, const std::string& config,
                 const std::vector<std::string>& extra, std::string& display,
                 std::string& ipc_socket, std::string& error);
};

// Success when `process` ends with status 0 within `limit`; otherwise a
// failure that names `cause` and says what the process did.
::testing::AssertionResult EndsWithStatusZero(ChildProcess& process,
                                              std::chrono::milliseconds limit,
                                              const std::string& cause);

}  // namespace wayland_test

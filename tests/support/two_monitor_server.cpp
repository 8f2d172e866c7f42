/*
 * Runs Xorg on its dummy driver from a generated configuration and arranges the outputs by running
 * the xrandr program. Start comes first: it obtains the display name that Xrandr gives its child
 * and the Xlib connection that Modes reads through. Sizes go through PlainMode, which creates a
 * mode on the server at its first use and remembers its name.
 */
#include "two_monitor_server.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
// clang-format on
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "xvfb_server.h"

namespace window_test {

namespace {

constexpr const char* kXorg = "/usr/lib/xorg/Xorg";
constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";
constexpr const char* kXrandr = "/usr/bin/xrandr";

// The dummy card with room for a framebuffer two monitors wide.
std::string Configuration(int width, int height) {
  // For 1024x768 the Virtual line reads "2048 768", room for both monitors side by side.
  return "Section \"Device\"\n"
         "  Identifier \"dummy\"\n"
         "  Driver \"dummy\"\n"
         "  VideoRam 512000\n"
         "EndSection\n"
         "Section \"Monitor\"\n"
         "  Identifier \"monitor\"\n"
         "  HorizSync 5.0-1000.0\n"
         "  VertRefresh 5.0-200.0\n"
         "EndSection\n"
         "Section \"Screen\"\n"
         "  Identifier \"screen\"\n"
         "  Device \"dummy\"\n"
         "  Monitor \"monitor\"\n"
         "  DefaultDepth 24\n"
         "  SubSection \"Display\"\n"
         "    Depth 24\n"
         "    Virtual " +
         std::to_string(2 * width) + " " + std::to_string(height) +
         "\n"
         "  EndSubSection\n"
         "EndSection\n";
}

}  // namespace

bool TwoMonitorServer::Installed(std::string& missing) {
  return window_test::Installed({kXorg, kDummyDriver, kXrandr}, missing);
}

bool TwoMonitorServer::Start(std::string& error) {
  if (!Installed(error)) return false;
  if (!testing_support::MakeScratchDir(folder_, "attractor-xorg", "/tmp", error)) return false;
  const std::string folder = folder_->path().string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the server reads it.
  std::ofstream(folder + "/xorg.conf") << Configuration(kWidth, kHeight);
  // With -displayfd the server picks a free display number and writes it to descriptor 3. -noreset
  // keeps it from resetting, and so losing its state, when its last client disconnects.
  if (!StartServer(server_,
                   {kXorg, "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-config",
                    folder + "/xorg.conf", "-logfile", folder + "/xorg.log"},
                   display_name_, display_, error)) {
    return false;
  }
  // The first two dummy outputs side by side, the second right of the
  // first. A plain query last: it has the server probe its outputs, whose
  // new state it otherwise keeps from clients that only read the current one
  // (as SDL does).
  std::string mode;
  // The chain stops at the first step that fails, leaving that step's message in `error`. The mode
  // must exist on both outputs before the layout call names it.
  return PlainMode(kWidth, kHeight, mode, error) &&
         Xrandr({"--output", "DUMMY0", "--mode", mode, "--primary", "--output", "DUMMY1", "--mode",
                 mode, "--right-of", "DUMMY0"},
                error) &&
         Xrandr({"--query"}, error);
}

bool TwoMonitorServer::PlainMode(int w, int h, std::string& name, std::string& error) {
  // The suffix keeps the name apart from a mode simply called "1024x768".
  name = std::to_string(w) + "x" + std::to_string(h) + "_two";
  // xrandr refuses to create a mode whose name exists, so a size already made returns here with
  // just its name.
  if (std::find(modes_made_.begin(), modes_made_.end(), name) != modes_made_.end()) return true;
  const auto n = [](int v) { return std::to_string(v); };
  // The pixel clock in MHz is total width times total height times 60, cut to a whole number.
  // 1024x768 has totals of 1328 and 798, so 63,584,640 becomes 63, a little under 60 Hz. The
  // product is an int and must stay below 2^31; 4096x2160 gives 578,160,000.
  if (!Xrandr({"--newmode", name, n((w + 304) * (h + 30) * 60 / 1000000), n(w), n(w + 48),
               n(w + 152), n(w + 304), n(h), n(h + 3), n(h + 7), n(h + 30), "-hsync", "+vsync"},
              error) ||
      !Xrandr({"--addmode", "DUMMY0", name}, error) ||
      !Xrandr({"--addmode", "DUMMY1", name}, error)) {
    return false;
  }
  // Recorded only after both outputs have the mode, so a name in the list can be used on either.
  modes_made_.push_back(name);
  return true;
}

bool TwoMonitorServer::SetMode(const std::string& output, int width, int height,
                               std::string& error) {
  std::string mode;
  // No position is passed to xrandr, so only the mode is asked to change.
  return PlainMode(width, height, mode, error) &&
         Xrandr({"--output", output, "--mode", mode}, error);
}

std::string TwoMonitorServer::Modes() const {
  std::string modes;
  const Window root = DefaultRootWindow(display_);
  // The Current variant returns what the server already holds without probing the outputs, so it
  // shows the state that clients reading the same way get.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
  if (resources == nullptr) return "no RandR resources";
  for (int i = 0; i < resources->noutput; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(display_, resources, resources->outputs[i]);
    if (output == nullptr) continue;
    // A crtc of 0 means the output is switched off. With both on after Start, the second line
    // reads "DUMMY1 1024x768+1024+0".
    if (output->crtc != 0) {
      XRRCrtcInfo* crtc = XRRGetCrtcInfo(display_, resources, output->crtc);
      if (crtc != nullptr && crtc->mode != 0) {
        modes += std::string(output->name) + " " + std::to_string(crtc->width) + "x" +
                 std::to_string(crtc->height) + "+" + std::to_string(crtc->x) + "+" +
                 std::to_string(crtc->y) + "\n";
      }
      if (crtc != nullptr) XRRFreeCrtcInfo(crtc);
    }
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return modes;
}

bool TwoMonitorServer::SecondMonitor(bool on, std::string& error) {
  if (!on) return Xrandr({"--output", "DUMMY1", "--off"}, error);
  std::string mode;
  // After Start this finds the mode already made and only fetches its name; switching the output
  // off does not remove the mode.
  return PlainMode(kWidth, kHeight, mode, error) &&
         Xrandr({"--output", "DUMMY1", "--mode", mode, "--right-of", "DUMMY0"}, error);
}

// `args` must not be empty, as its first word names the failed call in the message.
bool TwoMonitorServer::Xrandr(const std::vector<std::string>& args, std::string& error) {
  std::vector<std::string> argv = {kXrandr};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess xrandr;
  if (!xrandr.Start(argv, {"DISPLAY"}, {"DISPLAY=" + display_name_}, error)) return false;
  const std::optional<int> status = xrandr.WaitForExit(std::chrono::seconds(10));
  if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return true;
  error = "xrandr " + args[0] + " failed: " + xrandr.Stderr();
  return false;
}

TwoMonitorServer::~TwoMonitorServer() {
  // The connection closes while the server still runs: XCloseDisplay talks to it, and on a lost
  // connection Xlib's default handler ends the whole process.
  if (display_ != nullptr) XCloseDisplay(display_);
  if (server_.Pid() > 0 && server_.Running()) {
    server_.Signal(SIGTERM);
    server_.WaitForExit(std::chrono::seconds(5));
  }
}

}  // namespace window_test

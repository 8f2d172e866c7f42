// attractor-show: strange attractors, one point at a time, until Escape.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/quoted.h"
#include "common/scene_history.h"
#include "common/standard_streams.h"
#include "shell/show/display_lock.h"
#include "shell/show/frm1.h"
#include "shell/show/monitor_shows.h"
#include "shell/show/scene_log_writer.h"
#include "shell/show/show_options.h"
#include "shell/show/show_platform.h"
#include "shell/show/show_signals.h"
#include "shell/show/show_target.h"
#include "window_backends.h"

namespace {

// A show that cannot start ends the way a running one does: at once, leaving
// what SDL holds to the system (SDL's own teardown after a failed start has
// nothing to give back to the user, and on some drivers leaks or waits).
[[noreturn]] void CannotShow(const std::string& error) {
  std::fprintf(stderr, "%s\n", error.c_str());
  std::fflush(nullptr);
  std::_Exit(1);
}

// What the copies on the other monitors run: this program, unless the
// environment names another (the tests' way to have a copy fail).
std::string CopyProgram() {
  const char* named = std::getenv("ATTRACTOR_SHOW_COPY");
  if (named != nullptr && named[0] != '\0') return named;
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  return failed ? "/proc/self/exe" : self.string();
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file or a connection: with standard error
  // closed, the X connection would take descriptor 2 and the show's messages
  // would go into it.
  common::OpenClosedStandardStreams();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const shell::ShowParse parsed = shell::ParseShowOptions(args, std::getenv("XSCREENSAVER_WINDOW"));
  if (!parsed.ok()) {
    std::fprintf(stderr, "attractor-show: %s\n", parsed.error.c_str());
    return shell::kStatusBadCommandLine;
  }
  if (parsed.options.action != shell::ShowAction::kShow) {
    const std::string text = parsed.options.action == shell::ShowAction::kHelp
                                 ? shell::ShowUsage()
                                 : shell::ShowVersion();
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  const shell::ShowTarget target = shell::TargetOnThisDisplay(shell::ShowTarget(parsed.options));
  const shell::ShowSettings& settings = parsed.options.settings;
  shell::InstallStopSignalHandlers();
  // One show a display at a time, held by the primary show alone.
  if (target.OnePerDisplay() && shell::MonitorOfThisShow() == 0) {
    const shell::DisplayLockPlace lock = shell::DisplayLockOf(
        std::getenv("XDG_RUNTIME_DIR"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    if (shell::TakeDisplayLock(lock.path) == shell::DisplayLockResult::kHeldByAnother) {
      std::fprintf(stderr, "attractor-show: a show is already running on display %s\n",
                   common::Quoted(lock.display).c_str());
      return 0;
    }
  }
  std::string error;
  // Opened before any window: a log that cannot be written is said at once.
  shell::SceneLog log;
  log.SetMonitor(shell::MonitorOfThisShow());
  if (settings.log && !log.Open(*settings.log, error)) {
    std::fprintf(stderr, "attractor-show: %s\n", error.c_str());
    return 1;
  }
  if (settings.history != shell::kNoHistory) {
    const std::string history =
        settings.history.empty()
            ? common::DefaultHistoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))
            : settings.history;
    if (!history.empty()) log.KeepHistory(history);
  }
  std::string_view backend_name;
  const std::unique_ptr<shell::WindowBackend> backend =
      shell::CreateWindowBackend(target, error, backend_name);
  if (!backend) CannotShow(error);
  shell::ShowPlatform platform(*backend, target, settings);
  platform.NameBackend(backend_name);
  shell::ShowFrm1 frm(platform.Canvas(), platform);
  frm.ChooseAmong(settings.scenes);
  platform.Attach(frm);
  if (log.Writing()) platform.LogScenesTo(log);
  if (target.CopiesOnOtherMonitors() && settings.every_monitor)
    platform.ShowOnOtherMonitors(CopyProgram());
  if (!target.StartsOnFocus()) platform.ShowAtOnce();
  platform.StartTimer();
  frm.Load();
  if (target.StartsOnFocus()) platform.ShowAndAwaitFocus();
  frm.GotFocus();
  // The scene loop ends only through EndShow, which does not come back.
  frm.EndShow();
}

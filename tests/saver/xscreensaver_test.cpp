// The show run by Debian's real xscreensaver under a private X server: the
// daemon's own window shows the show, on every X screen, and the daemon ends
// it when it unblanks.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/saver_host.h"
#include "support/show_run.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

constexpr const char* kXscreensaver = "/usr/bin/xscreensaver";
constexpr const char* kCommand = "/usr/bin/xscreensaver-command";

class XscreensaverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kXscreensaver, X_OK) != 0 || access(kCommand, X_OK) != 0) {
      GTEST_SKIP() << "xscreensaver is not installed (make test installs it)";
    }
    std::string error;
    ASSERT_TRUE(home_.Make(error)) << error;
  }

  void TearDown() override {
    if (daemon_ && daemon_->Running()) {
      Command("-exit");
      daemon_->WaitForExit(milliseconds(2000));
    }
    daemon_.reset();
  }

  // Starts the daemon, its saver list holding only the copied show, and
  // waits until it answers.
  void StartDaemon(XvfbServer& server) {
    display_ = server.DisplayName();
    ASSERT_TRUE(home_.WriteFile(".xscreensaver",
                                "mode: one\n"
                                "selected: 0\n"
                                "timeout: 1:00:00\n"
                                "cycle: 0\n"
                                "lock: False\n"
                                "fade: False\n"
                                "unfade: False\n"
                                "splash: False\n"
                                "dpmsEnabled: False\n"
                                "grabDesktopImages: False\n"
                                "grabVideoFrames: False\n"
                                "programs: " +
                                    home_.Show() + " --root \\n\n"));
    daemon_ = std::make_unique<ChildProcess>();
    std::string error;
    ASSERT_TRUE(daemon_->Start(
        home_.AsUser({kXscreensaver, "-no-splash"}),
        {"DISPLAY", "XSCREENSAVER_WINDOW", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "HOME"},
        {"DISPLAY=" + display_, "HOME=" + home_.Home(), "ATTRACTOR_SHOW_STATS=1"}, error))
        << error;
    ASSERT_TRUE(WaitUntil([&] { return !daemon_->Running() || Command("-time") == 0; },
                          milliseconds(10000)) &&
                daemon_->Running())
        << "xscreensaver did not start: " << daemon_->Stderr();
  }

  // Runs xscreensaver-command with `option`; its exit status.
  int Command(const char* option) {
    ChildProcess command;
    std::string error;
    if (!command.Start({kCommand, option}, {"DISPLAY"}, {"DISPLAY=" + display_}, error)) return -1;
    const std::optional<int> status = command.WaitForExit(milliseconds(5000));
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }

  // Blanks the screen until every X screen in `screens` shows the show's
  // points, within 3 s of -activate. A scene that draws nothing is given a
  // fresh start (unblank, blank) a few times.
  void ActivateUntilLit(Display* x, const std::vector<int>& screens) {
    constexpr int kStarts = 4;
    for (int start = 1; start <= kStarts; ++start) {
      ASSERT_EQ(Command("-activate"), 0) << "xscreensaver-command -activate failed";
      if (WaitUntil(
              [&] {
                for (int screen : screens) {
                  if (TakeScreenshot(x, screen).LitCount() == 0) return false;
                }
                return true;
              },
              milliseconds(3000))) {
        return;
      }
      std::printf("start %d: nothing drawn within 3 s of -activate; again\n", start);
      ASSERT_EQ(Command("-deactivate"), 0);
      WaitUntil([&] { return home_.ShowProcesses().empty(); }, milliseconds(2000));
    }
    FAIL() << "no points on the screen within 3 s of -activate, " << kStarts
           << " times in a row; xscreensaver says: " << daemon_->Stderr();
  }

  void ExpectShowColoursOnly(Display* x, int screen) {
    std::string stray;
    EXPECT_TRUE(TakeScreenshot(x, screen).OnlyShowColours(stray))
        << "screen " << screen << ": " << stray;
  }

  SaverHome home_;
  std::unique_ptr<ChildProcess> daemon_;
  std::string display_;
};

TEST_F(XscreensaverTest, ActivateShowsTheShowInItsWindowAndDeactivateEndsIt) {
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  ASSERT_NO_FATAL_FAILURE(StartDaemon(server));
  ASSERT_NO_FATAL_FAILURE(ActivateUntilLit(server.Connection(), {0}));
  ExpectShowColoursOnly(server.Connection(), 0);

  const std::vector<pid_t> shows = home_.ShowProcesses();
  ASSERT_EQ(shows.size(), 1u) << "not one show running";
  EXPECT_EQ(TopLevelWindowsMadeBy(server.Connection(), shows[0]), std::vector<Window>())
      << "the show made a window of its own";
  const double cpu = CpuShare(shows[0], milliseconds(1000));
  std::printf("CPU of the show inside xscreensaver: %.0f%% of one core\n", cpu * 100);

  ASSERT_EQ(Command("-deactivate"), 0);
  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(shows[0]); }, milliseconds(2000)))
      << "the show still runs 2 s after -deactivate";
  // The stats line the show prints as it ends (ATTRACTOR_SHOW_STATS).
  WaitUntil([&] { return daemon_->Stderr().find("points/s") != std::string::npos; },
            milliseconds(1000));
  std::istringstream said(daemon_->Stderr());
  for (std::string line; std::getline(said, line);) {
    if (line.starts_with("attractor-show:")) std::printf("%s\n", line.c_str());
    EXPECT_EQ(line.find("attractor-show: lost"), std::string::npos) << line;
  }
}

TEST_F(XscreensaverTest, EveryXScreenShowsTheShow) {
  XvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start(error, {"1024x768x24", "800x600x24"})) << error;
  ASSERT_NO_FATAL_FAILURE(StartDaemon(server));
  ASSERT_NO_FATAL_FAILURE(ActivateUntilLit(server.Connection(), {0, 1}));
  ExpectShowColoursOnly(server.Connection(), 0);
  ExpectShowColoursOnly(server.Connection(), 1);
  const std::vector<pid_t> shows = home_.ShowProcesses();
  EXPECT_EQ(shows.size(), 2u) << "not one show for each screen";
  ASSERT_EQ(Command("-deactivate"), 0);
  for (pid_t pid : shows) {
    EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(pid); }, milliseconds(2000)))
        << "show " << pid << " still runs 2 s after -deactivate";
  }
}

}  // namespace
}  // namespace window_test

// The show run by Debian's real xsecurelock under a private X server, as
// XSECURELOCK_SAVER: its saver_multiplex hands the show a window of its own
// (decimal XSCREENSAVER_WINDOW); the show draws under the lock, its password
// prompt over it, and ends when the locker ends.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/keysym.h>
// clang-format on
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/saver_host.h"
#include "support/show_run.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

constexpr const char* kXsecurelock = "/usr/bin/xsecurelock";

// The value of `name` in the environment of `pid`.
std::string EnvironmentOf(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/environ");
  for (std::string entry; std::getline(in, entry, '\0');) {
    if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
  }
  return "";
}

TEST(XsecurelockTest, ShowsTheShowUnderTheLockAndEndsWithIt) {
  if (access(kXsecurelock, X_OK) != 0) {
    GTEST_SKIP() << "xsecurelock is not installed (make test installs it)";
  }
  XvfbServer server;
  SaverHome home;
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  ASSERT_TRUE(home.Make(error)) << error;
  Display* x = server.Connection();

  // A first scene that draws nothing for seconds gets a fresh lock.
  std::unique_ptr<ChildProcess> locker;
  std::vector<pid_t> shows;
  constexpr int kStarts = 4;
  for (int start = 1; start <= kStarts && shows.empty(); ++start) {
    locker = std::make_unique<ChildProcess>();
    ASSERT_TRUE(locker->Start(
        home.AsUser({kXsecurelock}),
        {"DISPLAY", "XSCREENSAVER_WINDOW", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "HOME"},
        {"DISPLAY=" + server.DisplayName(), "HOME=" + home.Home(),
         "XSECURELOCK_SAVER=" + home.Show()},
        error))
        << error;
    if (WaitUntil([&] { return TakeScreenshot(x).LitCount() > 0 || !locker->Running(); },
                  milliseconds(3000)) &&
        locker->Running()) {
      shows = home.ShowProcesses();
      break;
    }
    ASSERT_TRUE(locker->Running()) << "xsecurelock ended: " << locker->Stderr();
    std::printf("start %d: nothing drawn within 3 s of locking; again\n", start);
    locker->Signal(SIGTERM);
    locker->WaitForExit(milliseconds(2000));
    WaitUntil([&] { return home.ShowProcesses().empty(); }, milliseconds(2000));
  }
  ASSERT_EQ(shows.size(), 1u) << "not one show under the lock; xsecurelock says: "
                              << locker->Stderr();
  std::string stray;
  EXPECT_TRUE(TakeScreenshot(x).OnlyShowColours(stray)) << stray;
  EXPECT_EQ(TopLevelWindowsMadeBy(x, shows[0]), std::vector<Window>())
      << "the show made a window of its own";
  const std::string handed = EnvironmentOf(shows[0], "XSCREENSAVER_WINDOW");
  EXPECT_FALSE(handed.empty() || handed.find_first_not_of("0123456789") != std::string::npos)
      << "xsecurelock handed over '" << handed << "', not a decimal id";

  // A key brings up the locker's password prompt over the show, which goes
  // on drawing beneath it.
  TapKey(x, XK_a);
  EXPECT_TRUE(WaitUntil(
      [&] {
        std::string s;
        return !TakeScreenshot(x).OnlyShowColours(s);
      },
      milliseconds(3000)))
      << "no password prompt appeared";
  EXPECT_TRUE(ProcessAlive(shows[0])) << "a key under the lock ended the show";

  locker->Signal(SIGTERM);
  EXPECT_TRUE(WaitUntil([&] { return !ProcessAlive(shows[0]); }, milliseconds(2000)))
      << "the show still runs 2 s after the locker ended";
}

}  // namespace
}  // namespace window_test

// A wallpaper asked of a compositor without the layer shell (weston's
// desktop) ends at once in one line that says so, rather than drawing on an
// X server's root window that the compositor never shows.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/scratch_dir.h"
#include "support/xvfb_server.h"

namespace {

constexpr const char* kWeston = "/usr/bin/weston";
constexpr const char* kSocket = "attractor-no-layer";

// A private headless weston, whose shell offers no zwlr_layer_shell_v1.
class NoLayerShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string missing;
    if (!window_test::Installed({kWeston}, missing)) GTEST_SKIP() << missing << " is not installed";
    ASSERT_EQ(chmod(runtime_.path().c_str(), 0700), 0);
    std::string error;
    ASSERT_TRUE(weston_.Start({kWeston, "--backend=headless-backend.so", "--no-config",
                               std::string("--socket=") + kSocket},
                              {"WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DISPLAY"},
                              {"XDG_RUNTIME_DIR=" + runtime_.path().string()}, error))
        << error;
    // weston makes its socket once it listens: a client may connect from then on.
    const auto socket = runtime_.path() / kSocket;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(socket) && weston_.Running() &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(std::filesystem::exists(socket))
        << "weston made no socket within 10 s; its stderr: " << weston_.Stderr();
    // An X server the show could draw on, as XWayland's would be.
    ASSERT_TRUE(xvfb_.Start(error)) << error;
  }

  testing_support::ScratchDir runtime_{"attractor-no-layer"};
  window_test::ChildProcess weston_;
  window_test::XvfbServer xvfb_;
};

TEST_F(NoLayerShellTest, TheWallpaperEndsWithALineNamingWhatIsLacking) {
  const std::vector<std::vector<std::string>> commands = {
      {ATTRACTOR_SHOW, "--wallpaper", "--history", "none"},
      {ATTRACTOR_SHOW, "--wallpaper", "--monitors", "primary", "--history", "none"},
      // Asked for by name, the layer shell's lack is said the same way: a
      // window would not do for a wallpaper.
      {ATTRACTOR_SHOW, "--wallpaper", "--wayland", "layer", "--history", "none"},
  };
  for (const std::vector<std::string>& argv : commands) {
    SCOPED_TRACE(argv[1] + (argv.size() > 4 ? " " + argv[2] + " " + argv[3] : ""));
    window_test::ChildProcess show;
    std::string error;
    ASSERT_TRUE(
        show.Start(argv, {"WAYLAND_SOCKET"},
                   {"XDG_RUNTIME_DIR=" + runtime_.path().string(),
                    std::string("WAYLAND_DISPLAY=") + kSocket, "DISPLAY=" + xvfb_.DisplayName()},
                   error))
        << error;
    const std::optional<int> status = show.WaitForExit(std::chrono::seconds(10));
    ASSERT_TRUE(status) << "the wallpaper still runs 10 s on; its stderr: " << show.Stderr();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1)
        << window_test::DescribeWaitStatus(*status);
    const std::string said = show.Stderr();
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "not one line: " << said;
    EXPECT_NE(said.find("zwlr_layer_shell_v1"), std::string::npos) << said;
    EXPECT_NE(said.find("wallpaper"), std::string::npos) << said;
    EXPECT_EQ(said.find("--wayland window"), std::string::npos) << said;
  }
}

TEST_F(NoLayerShellTest, TheWallpaperGoesToSdlWhenThatIsAskedFor) {
  window_test::ChildProcess show;
  std::string error;
  ASSERT_TRUE(
      show.Start({ATTRACTOR_SHOW, "--wallpaper", "--wayland", "window", "--history", "none"},
                 {"WAYLAND_SOCKET"},
                 {"XDG_RUNTIME_DIR=" + runtime_.path().string(),
                  std::string("WAYLAND_DISPLAY=") + kSocket, "DISPLAY=" + xvfb_.DisplayName()},
                 error))
      << error;
  EXPECT_TRUE(show.StaysRunningFor(std::chrono::seconds(2)))
      << "an X server's root window asked for by name was refused: " << show.Stderr();
}

}  // namespace

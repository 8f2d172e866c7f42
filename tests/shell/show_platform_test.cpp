// The show's platform over a fake window backend: what it asks of the backend
// as the show starts and presents, and that the overlay reaches only the
// frame.

#include "shell/show/show_platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fake_window_backend.h"

namespace shell {
namespace {

using testing_support::FakeWindowBackend;

ShowTarget TargetOf(TargetKind kind) {
  ShowOptions options;
  options.target = kind;
  return ShowTarget(options);
}

TEST(ShowPlatformTest, TheCanvasIsTheBackendsFromTheStart) {
  FakeWindowBackend backend(64, 48);
  ShowPlatform platform(backend, TargetOf(TargetKind::kFullScreen), ShowSettings{});
  EXPECT_EQ(backend.Calls(), std::vector<std::string>{"Attach"});
  EXPECT_EQ(platform.Canvas().Units().WidthPixels(), 64);
  platform.ClearSurface();
  EXPECT_EQ(backend.Calls().back(), "Clear");
}

// The scheduler is given the target's frames a second, not the display's
// alone: a wallpaper on a 60 Hz display presents 20 a second.
TEST(ShowPlatformTest, TheFramesASecondAreTheTargetsOnTheBackendsDisplay) {
  FakeWindowBackend backend(64, 48);
  EXPECT_EQ(
      ShowPlatform(backend, TargetOf(TargetKind::kFullScreen), ShowSettings{}).FramesPerSecond(),
      backend.RefreshHz());
  EXPECT_EQ(
      ShowPlatform(backend, TargetOf(TargetKind::kWallpaper), ShowSettings{}).FramesPerSecond(),
      kWallpaperFramesPerSecond);
  EXPECT_LT(kWallpaperFramesPerSecond, backend.RefreshHz());
}

TEST(ShowPlatformTest, AnotherProgramsWindowIsPresentedAtOnceWithoutWaitingForTheFocus) {
  FakeWindowBackend backend(64, 48);
  ShowPlatform platform(backend, TargetOf(TargetKind::kHostWindow), ShowSettings{});
  platform.ShowAtOnce();
  EXPECT_EQ(backend.Calls(),
            (std::vector<std::string>{"Attach", "AdoptWindowSize", "AdoptWindowSize", "Present"}));
}

TEST(ShowPlatformTest, ItsOwnWindowIsShownAndTheShowWaitsForTheFocus) {
  FakeWindowBackend backend(64, 48);
  backend.QueueEvent({.kind = ShowEventKind::kFocusLost});  // before the focus: nothing happens
  backend.QueueEvent({.kind = ShowEventKind::kFocusGained});
  ShowPlatform platform(backend, TargetOf(TargetKind::kWindow), ShowSettings{});
  platform.ShowAndAwaitFocus();
  EXPECT_EQ(backend.Calls(),
            (std::vector<std::string>{"Attach", "Show", "AdoptWindowSize", "AdoptWindowSize",
                                      "Present", "AwaitEvent", "AwaitEvent"}));
}

// s pressed as the window appears, before any scene has drawn: nothing to
// save, and nothing saved.
TEST(ShowPlatformTest, BeforeTheFirstSceneNoPictureIsSaved) {
  char folder[] = "/tmp/show-platform-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const char* kept = std::getenv("XDG_PICTURES_DIR");
  const std::string kept_value = kept == nullptr ? "" : kept;
  setenv("XDG_PICTURES_DIR", folder, 1);
  FakeWindowBackend backend(64, 48);
  backend.QueueEvent({.kind = ShowEventKind::kKeyDown, .key = ShowKey::kS});
  backend.QueueEvent({.kind = ShowEventKind::kFocusGained});
  ShowPlatform platform(backend, TargetOf(TargetKind::kWindow), ShowSettings{});
  ShowFrm1 frm(platform.Canvas(), platform);
  platform.Attach(frm);
  platform.ShowAndAwaitFocus();
  EXPECT_EQ(std::count(backend.Calls().begin(), backend.Calls().end(), "Present"), 1);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  std::filesystem::remove_all(folder);
  if (kept == nullptr) {
    unsetenv("XDG_PICTURES_DIR");
  } else {
    setenv("XDG_PICTURES_DIR", kept_value.c_str(), 1);
  }
}

// A bare server has no window manager to give the focus: the show asks for it
// itself, and failing that, starts anyway.
TEST(ShowPlatformTest, WithoutAFocusTheShowAsksForItOnceAndThenStartsAnyway) {
  FakeWindowBackend backend(64, 48);
  ShowPlatform platform(backend, TargetOf(TargetKind::kFullScreen), ShowSettings{});
  const auto started = std::chrono::steady_clock::now();
  platform.ShowAndAwaitFocus();
  const auto waited = std::chrono::steady_clock::now() - started;
  const std::vector<std::string>& calls = backend.Calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "AskForFocus"), 1);
  EXPECT_GE(waited, std::chrono::milliseconds(400));
}

TEST(ShowPlatformTest, TheOverlayIsInTheFrameButNeverInThePicture) {
  FakeWindowBackend backend(320, 200);
  ShowSettings settings;
  settings.fps = true;
  ShowPlatform platform(backend, TargetOf(TargetKind::kHostWindow), settings);
  platform.SceneStarting(3, "Hop3");  // the overlay names the scene
  platform.ShowAtOnce();
  ASSERT_EQ(backend.Presented().size(), 1u);
  const std::vector<uint32_t>& frame = backend.Presented().front();
  EXPECT_TRUE(std::any_of(frame.begin(), frame.end(), [](uint32_t p) { return p != 0; }))
      << "no overlay in the frame";
  EXPECT_TRUE(std::all_of(backend.Pixels().begin(), backend.Pixels().end(), [](uint32_t p) {
    return p == 0;
  })) << "the overlay stayed in the picture";
}

// The summary names the way frames reach the window at the end, which may
// not be the way chosen at the start: a path that fails gives way to
// another as the show goes on.
TEST(ShowPlatformDeathTest, TheSummaryNamesThePresentPathInUseAtTheEnd) {
  const auto show = [](bool falls_back) {
    setenv("ATTRACTOR_SHOW_STATS", "1", 1);
    FakeWindowBackend backend(64, 48);
    backend.ChangePresentPath("first path");
    ShowPlatform platform(backend, TargetOf(TargetKind::kWindow), ShowSettings{});
    if (falls_back) backend.ChangePresentPath("fallback path");
    platform.UnloadAndExit();
  };
  EXPECT_EXIT(show(false), ::testing::ExitedWithCode(0), "frames through the first path;");
  EXPECT_EXIT(show(true), ::testing::ExitedWithCode(0), "frames through the fallback path;");
}

}  // namespace
}  // namespace shell

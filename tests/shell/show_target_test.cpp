#include "shell/show/show_target.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

constexpr TargetKind kEveryKind[] = {TargetKind::kFullScreen, TargetKind::kIdleScreen,
                                     TargetKind::kWindow, TargetKind::kHostWindow,
                                     TargetKind::kRootWindow};

bool FullScreenKind(TargetKind kind) {
  return kind == TargetKind::kFullScreen || kind == TargetKind::kIdleScreen;
}

// What must hold together for any kind, whatever the table says of it.
TEST(TargetPolicyTest, AnotherProgramsWindowIsOnlyDrawnIn) {
  for (TargetKind kind : kEveryKind) {
    const TargetPolicy policy = TargetPolicyOf(kind);
    SCOPED_TRACE(static_cast<int>(kind));
    if (policy.owns_window) {
      EXPECT_FALSE(policy.window_given_by_id);
      continue;
    }
    // Its input, its cursor, its size and its remaking belong to its owner.
    EXPECT_FALSE(policy.full_screen);
    EXPECT_FALSE(policy.keys_and_close_end_show);
    EXPECT_FALSE(policy.focus_loss_ends_show);
    EXPECT_FALSE(policy.starts_on_focus);
    EXPECT_FALSE(policy.hides_cursor);
    EXPECT_FALSE(policy.renderer_allowed);
    // Its id is an X11 one.
    ASSERT_NE(policy.video_driver, nullptr);
    EXPECT_STREQ(policy.video_driver, "x11");
  }
}

TEST(TargetPolicyTest, OnlyTheFullScreenShowEndsOnFocusLossAndHidesTheCursor) {
  for (TargetKind kind : kEveryKind) {
    const TargetPolicy policy = TargetPolicyOf(kind);
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(policy.full_screen, FullScreenKind(kind));
    EXPECT_EQ(policy.focus_loss_ends_show, policy.full_screen);
    EXPECT_EQ(policy.hides_cursor, policy.full_screen);
  }
}

// Paced and skipping dark scenes unless told: in a host's window only, so
// that the show in a window of its own stays as it always was.
TEST(TargetPolicyTest, OnlyAnotherProgramsWindowTakesTheHostDefaults) {
  for (TargetKind kind : kEveryKind) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(TargetPolicyOf(kind).host_defaults, !TargetPolicyOf(kind).owns_window);
  }
}

// Shows that would stack on one display: the full-screen ones. A window of
// its own may be opened beside a running show; another program's window is
// that program's to manage.
TEST(TargetPolicyTest, OnlyTheFullScreenShowsAreOneADisplayAndOnlyAnIdleScreenEndsOnAnyInput) {
  for (TargetKind kind : kEveryKind) {
    const TargetPolicy policy = TargetPolicyOf(kind);
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(policy.one_per_display, FullScreenKind(kind));
    EXPECT_EQ(policy.any_input_ends_show, kind == TargetKind::kIdleScreen);
    // Input that ends it has to reach it.
    EXPECT_TRUE(!policy.any_input_ends_show || policy.keys_and_close_end_show);
  }
}

// Only the wallpaper presents fewer frames than the display shows: it runs
// all day. A display slower than its rate keeps its own.
TEST(TargetPolicyTest, OnlyTheWallpaperPresentsFewerFramesThanTheDisplay) {
  struct Case {
    TargetKind kind;
    int display_hz;
    int frames_per_second;
  };
  const Case cases[] = {
      {TargetKind::kFullScreen, 60, 60},    {TargetKind::kFullScreen, 144, 144},
      {TargetKind::kIdleScreen, 144, 144},  {TargetKind::kWindow, 75, 75},
      {TargetKind::kHostWindow, 60, 60},    {TargetKind::kRootWindow, 60, 60},
      {TargetKind::kWallpaper, 60, 20},     {TargetKind::kWallpaper, 144, 20},
      {TargetKind::kWallpaper, 20, 20},     {TargetKind::kWallpaper, 12, 12},
      {TargetKind::kDesktopWindow, 60, 20}, {TargetKind::kHostWallpaper, 60, 20},
      {TargetKind::kHostWallpaper, 12, 12},
  };
  for (const Case& c : cases) {
    ShowOptions options;
    options.target = c.kind;
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " at " << c.display_hz);
    EXPECT_EQ(ShowTarget(options).FramesPerSecond(c.display_hz), c.frames_per_second);
  }
}

// On the layer shell only the wallpaper keeps its frames' damage to a
// budget: the full-screen and idle shows present every frame they draw.
TEST(TargetPolicyTest, OnTheLayerShellOnlyTheWallpaperBudgetsItsDamage) {
  for (TargetKind kind : kEveryKind) {
    SCOPED_TRACE(static_cast<int>(kind));
    const TargetPolicy policy = TargetPolicyOf(kind);
    if (!policy.layer_shell_allowed) continue;
    EXPECT_EQ(policy.most_outputs_redrawn_per_second > 0, kind == TargetKind::kWallpaper);
  }
  ShowOptions options;
  options.target = TargetKind::kWallpaper;
  EXPECT_GT(ShowTarget(options).MostOutputsRedrawnPerSecond(), 0);
}

// Only on the root window do the windows over it tell whether it is seen:
// every other window is told by X when it is covered.
TEST(TargetPolicyTest, OnlyTheRootWindowsShowsWatchTheWindowsOverIt) {
  for (TargetKind kind : {TargetKind::kFullScreen, TargetKind::kIdleScreen, TargetKind::kWindow,
                          TargetKind::kHostWindow, TargetKind::kRootWindow, TargetKind::kWallpaper,
                          TargetKind::kDesktopWindow, TargetKind::kHostWallpaper}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const TargetPolicy policy = TargetPolicyOf(kind);
    const bool on_the_root = !policy.owns_window && !policy.window_given_by_id;
    EXPECT_EQ(policy.unseen_under_covering_windows, on_the_root);
  }
}

TEST(TargetPolicyTest, TheHostWindowsIdIsKeptOnlyForAGivenWindow) {
  ShowOptions options;
  options.host_window = 0x1234;
  for (TargetKind kind : kEveryKind) {
    options.target = kind;
    EXPECT_EQ(ShowTarget(options).HostWindow(), kind == TargetKind::kHostWindow ? 0x1234u : 0u);
  }
}

// Under a window manager the wallpaper lies in windows of its own, one a
// monitor, that the desktop's input never reaches the show through: every
// other target is made as it always was.
TEST(TargetPolicyTest, UnderAWindowManagerOnlyTheWallpaperBecomesDesktopWindowsOfItsOwn) {
  for (TargetKind kind : kEveryKind) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(KindUnderWindowManager(kind), kind);
  }
  EXPECT_EQ(KindUnderWindowManager(TargetKind::kWallpaper), TargetKind::kDesktopWindow);
  EXPECT_EQ(KindUnderWindowManager(TargetKind::kDesktopWindow), TargetKind::kDesktopWindow);
  EXPECT_EQ(KindUnderWindowManager(TargetKind::kHostWallpaper), TargetKind::kHostWallpaper);

  ShowOptions options;
  options.target = TargetKind::kWallpaper;
  options.wayland = WaylandPath::kAuto;
  const ShowTarget wallpaper(options);
  ASSERT_TRUE(wallpaper.ChangesUnderWindowManager());
  const ShowTarget desktop = wallpaper.UnderWindowManager();
  EXPECT_FALSE(desktop.ChangesUnderWindowManager());
  EXPECT_TRUE(desktop.OwnsWindow());
  EXPECT_TRUE(desktop.FullScreen()) << "a window on every monitor";
  EXPECT_TRUE(desktop.BelowWindows());
  EXPECT_TRUE(desktop.CopiesOnOtherMonitors());
  EXPECT_EQ(desktop.HostWindow(), 0u);
  ASSERT_NE(desktop.VideoDriver(), nullptr);
  EXPECT_STREQ(desktop.VideoDriver(), "x11");
  EXPECT_EQ(desktop.Wayland(), WaylandPath::kWindow);
  // Never asks for the focus nor waits for it; the pointer stays the
  // desktop's; a second show on the display is not refused.
  EXPECT_FALSE(desktop.StartsOnFocus());
  EXPECT_FALSE(desktop.HidesCursor());
  EXPECT_FALSE(desktop.OnePerDisplay());
  // What ends it and what it is paced at are the wallpaper's.
  EXPECT_EQ(desktop.KeysAndCloseEndShow(), wallpaper.KeysAndCloseEndShow());
  EXPECT_EQ(desktop.FocusLossEndsShow(), wallpaper.FocusLossEndsShow());
  EXPECT_EQ(desktop.AnyInputEndsShow(), wallpaper.AnyInputEndsShow());
  EXPECT_EQ(desktop.HostDefaults(), wallpaper.HostDefaults());
  for (ShowKey key :
       {ShowKey::kEscape, ShowKey::kN, ShowKey::kSpace, ShowKey::kS, ShowKey::kOther}) {
    EXPECT_EQ(desktop.ActionOf(key), KeyAction::kNothing) << static_cast<int>(key);
  }
}

}  // namespace
}  // namespace shell

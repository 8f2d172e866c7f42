#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "show_events.h"
#include "show_options.h"

namespace shell {

// What a kind of target allows. TargetPolicyOf is the one place that says it:
// the rest of the shell asks these questions instead of testing which kind of
// target it has, and a new kind does not build until it is answered here.
struct TargetPolicy {
  // The show makes the window itself and may change it (show, hide, size,
  // cursor, title); otherwise the window belongs to another program.
  bool owns_window;
  // The window covers the primary monitor; every other one gets a black cover.
  bool full_screen;
  // Escape and the window's close end the show. In another program's window
  // the input belongs to that program, which ends the show itself.
  bool keys_and_close_end_show;
  bool focus_loss_ends_show;
  // The scene loop starts when the window has the focus (or after a short
  // wait without it); another program's window starts it at once.
  bool starts_on_focus;
  bool hides_cursor;
  // Frames may go through a renderer of the show's own. In another program's
  // window only through its window surface: a renderer would have SDL remake
  // the window.
  bool renderer_allowed;
  // The window is the one whose id the command line (or the screen-saver
  // daemon) gave; otherwise the screen's root window or one of the show's.
  bool window_given_by_id;
  // On Wayland the show may be made through the layer shell, above every
  // other surface, instead of as SDL's window.
  bool layer_shell_allowed;
  // One such show a display at a time: a second one started while the first
  // runs ends at once.
  bool one_per_display;
  // Any key, any click and pointer motion (after a moment's grace) end the
  // show too: an idle screen.
  bool any_input_ends_show;
  // The one SDL video driver that can reach the window (an X11 window id
  // needs x11); null when any display driver can.
  const char* video_driver;
  // The show is one saver among many in a host's window: unless told
  // otherwise it is paced (kHostWindowPace) and a scene still dark two
  // seconds in gives way, so that neither a whole core nor a black screen
  // is what the host's user gets.
  bool host_defaults;
  // The try-out window's keys: n or Right starts the next scene at once,
  // Space pauses and resumes the drawing, s saves the picture. Elsewhere
  // those keys do what any other key does.
  bool try_out_keys;
  // The show lies under every window, as a wallpaper: on Wayland on the
  // bottom layer, taking neither keyboard nor clicks; paced at
  // kWallpaperPace with kWallpaperSeconds a scene unless told otherwise.
  bool below_windows;
  // Every other monitor gets a show of its own (a copy of the program), as
  // --monitors allows.
  bool copies_on_other_monitors;
  // What a copy on another monitor is told beyond its cover's arguments to
  // be the same kind of show; null: nothing. On the layer shell a copy
  // covers an output; in one of the show's own X11 windows (--window-id) it
  // is told window_copy_option instead, null: a show in another program's
  // window.
  const char* copy_option;
  const char* window_copy_option;
  // At most this many frames a second, fewer where the display's rate is
  // lower; 0: the display's rate.
  int most_frames_per_second;
  // On the layer shell the frames damage at most this many times the
  // output's area a second (the compositor redraws what they damage); 0: no
  // limit.
  double most_outputs_redrawn_per_second;
  // On the screen's root window: unseen while mapped windows cover the
  // whole screen (X tells a window nothing of its own children over it).
  bool unseen_under_covering_windows;
};

// A wallpaper's frames a second: it runs all day beside the desktop's own
// work, and each frame costs the show and the window system a wake-up and a
// copy. At its pace (kWallpaperPace) a frame adds 1500 points: scattered
// over the picture for the maps, for the flows a stretch of curve a loop or
// so long, which still reads as the curve being drawn; at 10 frames a second
// the flows jump by two and more loops at once.
inline constexpr int kWallpaperFramesPerSecond = 20;
// On the layer shell, what the compositor redraws for it as well. One that
// composites on the processor (wlroots' pixman renderer, as headless sway
// does) redraws each frame's damage and every surface under it: a scattered
// scene's frames each damage most of the picture, which at 20 frames a
// second is a dozen outputs' area a second, a few percent of a core. At
// most one output's area a second: such a scene shows its points once or
// twice a second, a curve being drawn grows in two or three steps a second,
// and frames that damage little go at the frame rate.
inline constexpr double kWallpaperOutputsRedrawnPerSecond = 1.0;

// What a key pressed in the show's window does.
enum class KeyAction {
  kNothing,     // the input belongs to another program
  kEndShow,     // an idle screen ends on any key
  kToWindow,    // the show window's own handler: Escape ends the show
  kNextScene,   // the running scene ends, the next starts at once
  kPause,       // the drawing and the scene's time stop, or go on again
  kSavePicture  // the picture as it is on screen goes to a file
};

// The full-screen show's, which the idle screen's starts from.
inline constexpr TargetPolicy kFullScreenPolicy = {.owns_window = true,
                                                   .full_screen = true,
                                                   .keys_and_close_end_show = true,
                                                   .focus_loss_ends_show = true,
                                                   .starts_on_focus = true,
                                                   .hides_cursor = true,
                                                   .renderer_allowed = true,
                                                   .window_given_by_id = false,
                                                   .layer_shell_allowed = true,
                                                   .one_per_display = true,
                                                   .any_input_ends_show = false,
                                                   .video_driver = nullptr,
                                                   .host_defaults = false,
                                                   .try_out_keys = false,
                                                   .below_windows = false,
                                                   .copies_on_other_monitors = true,
                                                   .copy_option = nullptr,
                                                   .window_copy_option = nullptr,
                                                   .most_frames_per_second = 0,
                                                   .most_outputs_redrawn_per_second = 0,
                                                   .unseen_under_covering_windows = false};

constexpr TargetPolicy TargetPolicyOf(TargetKind kind) {
  switch (kind) {
    case TargetKind::kFullScreen:
      return kFullScreenPolicy;
    case TargetKind::kIdleScreen: {
      TargetPolicy idle = kFullScreenPolicy;
      idle.any_input_ends_show = true;
      idle.copy_option = "--idle";
      return idle;
    }
    case TargetKind::kWindow:
      return {.owns_window = true,
              .full_screen = false,
              .keys_and_close_end_show = true,
              .focus_loss_ends_show = false,
              .starts_on_focus = true,
              .hides_cursor = false,
              .renderer_allowed = true,
              .window_given_by_id = false,
              .layer_shell_allowed = false,
              .one_per_display = false,
              .any_input_ends_show = false,
              .video_driver = nullptr,
              .host_defaults = false,
              .try_out_keys = true,
              .below_windows = false,
              .copies_on_other_monitors = false,
              .copy_option = nullptr,
              .window_copy_option = nullptr,
              .most_frames_per_second = 0,
              .most_outputs_redrawn_per_second = 0,
              .unseen_under_covering_windows = false};
    case TargetKind::kHostWindow:
      return {.owns_window = false,
              .full_screen = false,
              .keys_and_close_end_show = false,
              .focus_loss_ends_show = false,
              .starts_on_focus = false,
              .hides_cursor = false,
              .renderer_allowed = false,
              .window_given_by_id = true,
              .layer_shell_allowed = false,
              .one_per_display = false,
              .any_input_ends_show = false,
              .video_driver = "x11",
              .host_defaults = true,
              .try_out_keys = false,
              .below_windows = false,
              .copies_on_other_monitors = false,
              .copy_option = nullptr,
              .window_copy_option = nullptr,
              .most_frames_per_second = 0,
              .most_outputs_redrawn_per_second = 0,
              .unseen_under_covering_windows = false};
    case TargetKind::kRootWindow:
      return {.owns_window = false,
              .full_screen = false,
              .keys_and_close_end_show = false,
              .focus_loss_ends_show = false,
              .starts_on_focus = false,
              .hides_cursor = false,
              .renderer_allowed = false,
              .window_given_by_id = false,
              .layer_shell_allowed = false,
              .one_per_display = false,
              .any_input_ends_show = false,
              .video_driver = "x11",
              .host_defaults = true,
              .try_out_keys = false,
              .below_windows = false,
              .copies_on_other_monitors = false,
              .copy_option = nullptr,
              .window_copy_option = nullptr,
              .most_frames_per_second = 0,
              .most_outputs_redrawn_per_second = 0,
              .unseen_under_covering_windows = true};
    case TargetKind::kWallpaper: {
      // On X11 the root window, under every window; on Wayland a layer
      // surface of its own on each output. Keys, clicks and the focus
      // belong to the desktop: only signals and the display's going end it.
      TargetPolicy wallpaper = TargetPolicyOf(TargetKind::kRootWindow);
      wallpaper.layer_shell_allowed = true;
      wallpaper.host_defaults = false;
      wallpaper.below_windows = true;
      wallpaper.copies_on_other_monitors = true;
      wallpaper.copy_option = "--wallpaper";
      wallpaper.most_frames_per_second = kWallpaperFramesPerSecond;
      wallpaper.most_outputs_redrawn_per_second = kWallpaperOutputsRedrawnPerSecond;
      return wallpaper;
    }
    case TargetKind::kDesktopWindow: {
      // The same wallpaper in windows of its own, which the window manager
      // keeps under every other on each desktop: the full-screen show's
      // window and covers (a copy drawing in each cover), none of them ever
      // taking the focus, starting at once.
      TargetPolicy desktop = TargetPolicyOf(TargetKind::kWallpaper);
      desktop.owns_window = true;
      desktop.full_screen = true;
      desktop.renderer_allowed = true;
      desktop.layer_shell_allowed = false;
      // Each cover's copy is the same wallpaper, in the window it is given.
      desktop.window_copy_option = "--wallpaper";
      // Its own windows are told when they are covered.
      desktop.unseen_under_covering_windows = false;
      return desktop;
    }
    case TargetKind::kHostWallpaper: {
      // Another program's window, as the wallpaper has it: its pace, its
      // frames a second, nothing but a signal or the window's going ends it.
      TargetPolicy host = TargetPolicyOf(TargetKind::kHostWindow);
      host.host_defaults = false;
      host.below_windows = true;
      host.most_frames_per_second = kWallpaperFramesPerSecond;
      return host;
    }
  }
  std::abort();  // not a TargetKind
}

// What `kind` is made as on an X11 display where a window manager runs.
constexpr TargetKind KindUnderWindowManager(TargetKind kind) {
  switch (kind) {
    case TargetKind::kWallpaper:
      return TargetKind::kDesktopWindow;
    case TargetKind::kFullScreen:
    case TargetKind::kIdleScreen:
    case TargetKind::kWindow:
    case TargetKind::kHostWindow:
    case TargetKind::kRootWindow:
    case TargetKind::kDesktopWindow:
    case TargetKind::kHostWallpaper:
      return kind;
  }
  std::abort();  // not a TargetKind
}

// What `key` does under `policy`.
constexpr KeyAction KeyActionOf(const TargetPolicy& policy, ShowKey key) {
  if (policy.any_input_ends_show) return KeyAction::kEndShow;
  if (!policy.keys_and_close_end_show) return KeyAction::kNothing;
  if (!policy.try_out_keys) return KeyAction::kToWindow;
  switch (key) {
    case ShowKey::kN:
    case ShowKey::kRight:
      return KeyAction::kNextScene;
    case ShowKey::kSpace:
      return KeyAction::kPause;
    case ShowKey::kS:
      return KeyAction::kSavePicture;
    case ShowKey::kEscape:
    case ShowKey::kOther:
      return KeyAction::kToWindow;
  }
  std::abort();  // not a ShowKey
}

// Where the show draws and what that window allows.
class ShowTarget {
 public:
  explicit ShowTarget(const ShowOptions& options)
      : kind_(options.target),
        policy_(TargetPolicyOf(options.target)),
        host_window_(options.host_window),
        wayland_(policy_.layer_shell_allowed ? options.wayland : WaylandPath::kWindow),
        output_(options.output.value_or("")) {}

  bool OwnsWindow() const { return policy_.owns_window; }
  bool FullScreen() const { return policy_.full_screen; }
  bool KeysAndCloseEndShow() const { return policy_.keys_and_close_end_show; }
  bool FocusLossEndsShow() const { return policy_.focus_loss_ends_show; }
  bool StartsOnFocus() const { return policy_.starts_on_focus; }
  bool HidesCursor() const { return policy_.hides_cursor; }
  bool RendererAllowed() const { return policy_.renderer_allowed; }
  bool OnePerDisplay() const { return policy_.one_per_display; }
  bool AnyInputEndsShow() const { return policy_.any_input_ends_show; }
  const char* VideoDriver() const { return policy_.video_driver; }
  bool HostDefaults() const { return policy_.host_defaults; }
  bool BelowWindows() const { return policy_.below_windows; }
  bool CopiesOnOtherMonitors() const { return policy_.copies_on_other_monitors; }
  // Empty: a copy needs nothing beyond its cover's arguments.
  std::string CopyOption() const {
    return policy_.copy_option == nullptr ? "" : policy_.copy_option;
  }
  // What a copy in one of the show's own X11 windows is told beyond
  // `--window-id ID` and the settings; empty: nothing.
  std::string WindowCopyOption() const {
    return policy_.window_copy_option == nullptr ? "" : policy_.window_copy_option;
  }
  KeyAction ActionOf(ShowKey key) const { return KeyActionOf(policy_, key); }
  bool UnseenUnderCoveringWindows() const { return policy_.unseen_under_covering_windows; }
  // The frames a second on a display of `display_hz`.
  int FramesPerSecond(int display_hz) const {
    const int most = policy_.most_frames_per_second;
    return most > 0 && most < display_hz ? most : display_hz;
  }
  // On the layer shell: the outputs' area the frames damage a second at
  // most; 0: no limit.
  double MostOutputsRedrawnPerSecond() const { return policy_.most_outputs_redrawn_per_second; }
  // How the show is made on Wayland; kWindow wherever the layer shell cannot
  // make the target.
  WaylandPath Wayland() const { return wayland_; }
  // The output the layer shell's show covers; empty: the first announced.
  const std::string& Output() const { return output_; }

  // The window another program made: its X11 id, or 0 for the root window.
  uint32_t HostWindow() const { return policy_.window_given_by_id ? host_window_ : 0; }

  // True when a window manager changes how this target is made on X11.
  bool ChangesUnderWindowManager() const { return KindUnderWindowManager(kind_) != kind_; }
  // This target as it is made on an X11 display where a window manager runs.
  ShowTarget UnderWindowManager() const {
    ShowTarget under = *this;
    under.kind_ = KindUnderWindowManager(kind_);
    under.policy_ = TargetPolicyOf(under.kind_);
    if (!under.policy_.layer_shell_allowed) under.wayland_ = WaylandPath::kWindow;
    return under;
  }

 private:
  TargetKind kind_;
  TargetPolicy policy_;
  uint32_t host_window_;
  WaylandPath wayland_;
  std::string output_;
};

}  // namespace shell

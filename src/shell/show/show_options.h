#pragma once

// The command line of attractor-show, read once into one ShowOptions.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/option_table.h"

namespace shell {

enum class ShowAction { kShow, kHelp, kVersion };

// Where the show draws.
enum class TargetKind {
  kFullScreen,  // a full-screen window of its own (no options)
  kIdleScreen,  // ... that any key, click or pointer motion ends too (--idle)
  kWindow,      // a normal window of its own (--window)
  kHostWindow,  // a window another program made (--window-id, XSCREENSAVER_WINDOW)
  kRootWindow,  // the screen's root window (--root alone)
  kWallpaper,   // under every window, on every monitor (--wallpaper)
  // The wallpaper where an X11 window manager runs: a desktop window of its
  // own on each monitor. Never given on the command line: ShowTarget's
  // UnderWindowManager makes it from kWallpaper.
  kDesktopWindow,
  // The wallpaper in a window another program made (--wallpaper --window-id):
  // how a desktop window's show on each other monitor draws in its cover.
  kHostWallpaper,
};

// How the full-screen show is made on a Wayland desktop (--wayland).
enum class WaylandPath {
  kAuto,    // the layer shell where the compositor offers it, otherwise SDL's window
  kLayer,   // the layer shell, or a one-line failure where there is none
  kWindow,  // SDL's window (an xdg toplevel), as on a compositor without the layer shell
};

// Every scene number, 1 to 31, in order: what screne chooses among unless
// told otherwise.
std::vector<int16_t> AllSceneNumbers();

// The show's settings; with no options, the show as it always was.
struct ShowSettings {
  int64_t pace = 0;  // at most this many points a second; kUnpaced: as fast as the machine
  int seconds = 10;  // the timer's period
  // The scene numbers screne chooses among, one draw picking uniformly among
  // the entries (a number listed twice is chosen twice as often).
  std::vector<int16_t> scenes = AllSceneNumbers();
  bool fps = false;                // the frame-rate overlay
  bool name = false;               // the scene's name alone, top left
  int dot = 1;                     // each point a dot x dot block of pixels
  std::optional<uint64_t> seed;    // the generator's seed; otherwise the clock's
  std::optional<std::string> log;  // the scene log's path; "-" for stderr
  bool skip_dark = false;          // a scene still dark after two seconds gives way
  // The history's path: empty for the default place (common/scene_history.h),
  // kNoHistory for none.
  std::string history;
  // Full screen: a show of its own on every other monitor too (a copy of the
  // program in each one's cover); otherwise those are kept black.
  bool every_monitor = true;

  bool operator==(const ShowSettings&) const = default;
};

struct ShowOptions {
  ShowAction action = ShowAction::kShow;
  TargetKind target = TargetKind::kFullScreen;
  uint32_t host_window = 0;  // the X11 window id, for kHostWindow
  WaylandPath wayland = WaylandPath::kAuto;
  // The Wayland output (its wl_output name) the show covers; none: the first
  // one the compositor announces.
  std::optional<std::string> output;
  ShowSettings settings;
};

// The settings' ranges.
inline constexpr int64_t kUnpaced = 0;
inline constexpr int64_t kSlowestPace = 1'000;
inline constexpr int64_t kFastestPace = 100'000'000;
inline constexpr int kLongestSeconds = 3600;
// The pace in another program's window (--root, --window-id) without --pace.
inline constexpr int64_t kHostWindowPace = 300'000;
// A wallpaper's pace and timer without --pace and --seconds: it runs all day
// in the corner of the eye, at a sliver of a core.
inline constexpr int64_t kWallpaperPace = 30'000;
inline constexpr int kWallpaperSeconds = 60;

// --history none: no history kept.
inline constexpr std::string_view kNoHistory = "none";

// Exit status of a bad command line.
inline constexpr int kStatusBadCommandLine = 2;

using ShowParse = cli::Parsed<ShowOptions>;

// Reads the arguments after the program name. `xscreensaver_window` is the
// value of XSCREENSAVER_WINDOW (nullptr when it is not set): the window a
// screen-saver daemon hands to `--root`.
ShowParse ParseShowOptions(const std::vector<std::string>& args, const char* xscreensaver_window);

// The arguments that give attractor-show `settings`, wherever it draws: a
// setting whose default depends on the target (the pace, --skip-dark or
// --keep-dark) always, the others where they are not the default. The
// options that are no setting (the target, the Wayland path and output,
// --help) are not written.
std::vector<std::string> SettingsArguments(const ShowSettings& settings);

// An option of the show's, and whether SettingsArguments writes it.
struct ShowOptionRow {
  std::string_view name;  // without dashes
  bool written_back = false;
};
// Every option, in the order --help lists them.
std::vector<ShowOptionRow> ShowOptionRows();

// What --help and --version print.
std::string ShowUsage();
std::string ShowVersion();

}  // namespace shell

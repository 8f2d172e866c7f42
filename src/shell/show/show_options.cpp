/*
 * Turns the show's command line into ShowOptions, and settings back into a command line. One
 * table, kTable, holds a row for each option with its help text, its reader and, for settings, its
 * writer; parsing, writing back and the usage text all work from it. Readers only note in Given
 * what was said. DecideTarget runs after the whole line is read, refuses options that contradict
 * each other, picks where the show draws and fills in the defaults that depend on that place.
 * Errors travel as strings throughout, and an empty one means success.
 */
#include "show_options.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "attractors/canvas.h"
#include "attractors/scene_table.h"
#include "common/option_table.h"
#include "common/text_fields.h"
#include "show_target.h"

#ifndef ATTRACTOR_SHOW_VERSION
// Stands in only when the build does not define the version itself.
#define ATTRACTOR_SHOW_VERSION "1.0.0"
#endif

namespace shell {

namespace {

// What the line says, before the target is decided from it.
struct Given {
  // Plain settings are read straight into here. The flags below wait for DecideTarget, so the
  // order of the options on the line makes no difference to the target.
  ShowOptions options;
  bool root = false;
  bool window = false;
  bool idle = false;
  bool wallpaper = false;
  // Empty when the option was not given; a value held here is never 0.
  std::optional<uint32_t> window_id;
  // Settings alone cannot tell a value that was given from a default. These marks let DecideTarget
  // replace only what the user left open.
  bool pace = false;       // --pace given, "max" included
  bool seconds = false;    // --seconds given
  bool skip_dark = false;  // --skip-dark given
  bool keep_dark = false;  // --keep-dark given
};

// An X11 window id as screen-saver daemons write it: decimal (xsecurelock)
// or 0x hex (xscreensaver's "0x%lX"). Window ids are 32-bit and never 0.
std::optional<uint32_t> ParseWindowId(std::string_view text) {
  // "0x1A" is read in base 16 as 26, while "1A" is refused because without the prefix only decimal
  // digits count.
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  // Also catches a bare "0x", which has nothing left after its prefix.
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    // Each character is checked before the number is read, so a sign, a blank or a second prefix
    // is refused whatever the number reader would accept.
    const bool digit = c >= '0' && c <= '9';
    const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit && !(base == 16 && hex)) return std::nullopt;
  }
  uint32_t id = 0;
  if (!common::ParseNumber(text, id, base) || id == 0) return std::nullopt;
  return id;
}

// Starts with a verb because the name and the value come before it, as in DecideTarget's message
// about XSCREENSAVER_WINDOW. The other readers' messages are worded the same way.
constexpr const char* kNotAWindowId = "is not a window id (a decimal or 0x hex number, not 0)";

// A whole number in decimal digits alone (no sign, blank or base prefix),
// from `least` to `most`.
template <class T>
bool ParseWhole(std::string_view text, T least, T most, T& out) {
  // Read into a local first: on failure `out` keeps what it had.
  T value = 0;
  if (!common::ParseDigits(text, value) || value < least || value > most) return false;
  out = value;
  return true;
}

// Takes the same bounds as the ParseWhole call it explains: 1 and 8 give "is not a whole number
// from 1 to 8". Keep the two calls' bounds equal, or the message names a range that is not the one
// checked.
template <class T>
std::string NotInRange(T least, T most) {
  return "is not a whole number from " + std::to_string(least) + " to " + std::to_string(most);
}

// Enough entries for any weighting of the scenes, and few enough that
// screne's choice of an entry stays within the 16-bit conversion.
constexpr size_t kLongestSceneList = 1000;

// Scene names or numbers, or family names, comma-separated; a family stands
// for its scenes in table order. Names in any case.
std::string ParseSceneList(std::string_view text, std::vector<int16_t>& scenes) {
  // Ends every message below, so that each one also says what would be accepted.
  const std::string range = " (scene names or numbers from 1 to " +
                            std::to_string(attractors::kSceneCount) +
                            ", or family names, comma-separated)";
  // Gathered apart from `scenes`, which is replaced only when the whole list has been read; an
  // error halfway leaves it as it was. Repeats are kept on purpose: "3,3,5" gives 3, 3, 5, and a
  // scene listed twice is chosen twice as often.
  std::vector<int16_t> chosen;
  for (;;) {
    const size_t comma = text.find(',');
    // Without a comma `comma` is npos, and substr then takes all that is left: the last item.
    const std::string_view item = text.substr(0, comma);
    const attractors::SceneArgument named = attractors::ReadSceneArgument(item);
    std::vector<int16_t> entries;
    if (named.scene != nullptr) entries.push_back(named.scene->number);
    // A family adds one entry for each member, so it weighs as much in the choice as all its
    // scenes listed singly.
    if (named.family != nullptr) {
      for (const attractors::SceneFacts* scene : attractors::MembersOf(*named.family)) {
        entries.push_back(scene->number);
      }
    }
    if (entries.empty()) {
      // An empty item comes from two commas in a row or a comma at either end, as in "1,,2" or
      // "1,". It gets its own message, since quoting nothing would not help the reader.
      if (item.empty()) return "has an empty entry" + range;
      return "has " + cli::Quoted(item) + ", which is no scene or family" + range;
    }
    // Checked before the entries are added, so the list never grows past the limit. Family members
    // count one by one, not as a single entry.
    if (chosen.size() + entries.size() > kLongestSceneList) {
      return "has more than " + std::to_string(kLongestSceneList) + " entries" + range;
    }
    chosen.insert(chosen.end(), entries.begin(), entries.end());
    // Leaving here, and not when the text is empty, is what makes a comma at the end count as an
    // empty last item.
    if (comma == std::string_view::npos) break;
    // Drops the item and its comma: "3,5" has its comma at 1, so two characters go and "5" is
    // left.
    text.remove_prefix(comma + 1);
  }
  scenes = std::move(chosen);
  return "";
}

// The settings without any option: what a row need not write back (where
// the default does not depend on the target).
const ShowSettings& Defaults() {
  // Made at the first call and kept until the program ends, so the reference stays valid.
  static const ShowSettings defaults;
  return defaults;
}

using Row = cli::OptionRow<Given, ShowSettings>;

// Each row gives the option's name, the name of its value (empty when it takes none), the help
// text and a reader that returns an empty string or what is wrong with the value. Rows that fill
// ShowSettings have a writer as well; those that choose the action, the target, the Wayland path
// or the output have none and are not written back. The lambdas capture nothing, which lets them
// be plain function pointers in a constexpr table. A new setting needs a writer here, or
// SettingsArguments leaves it out.
constexpr Row kTable[] = {
    {"help", "", "print this text and end",
     [](std::string_view, Given& g) {
       // Set without a condition, while --version gives way to an action already chosen: with both
       // on the line, help wins in either order.
       g.options.action = ShowAction::kHelp;
       return std::string();
     }},
    {"version", "", "print the version and end",
     [](std::string_view, Given& g) {
       if (g.options.action == ShowAction::kShow) g.options.action = ShowAction::kVersion;
       return std::string();
     }},
    {"root", "", "draw in the window XSCREENSAVER_WINDOW names, else on the root window",
     [](std::string_view, Given& g) {
       g.root = true;
       return std::string();
     }},
    {"window-id", "ID", "draw in the X11 window ID (decimal or 0x hex); wins over --root",
     [](std::string_view value, Given& g) {
       // A value that cannot be read leaves the optional empty, which is what the next line
       // reports.
       g.window_id = ParseWindowId(value);
       return g.window_id ? std::string() : std::string(kNotAWindowId);
     }},
    {"window", "", "show in a normal 800x600 window, to try the show out",
     [](std::string_view, Given& g) {
       g.window = true;
       return std::string();
     }},
    {"idle", "",
     "the full-screen show as an idle screen: any key, any click and\n"
     "pointer motion (a second in) end it too",
     [](std::string_view, Given& g) {
       g.idle = true;
       return std::string();
     }},
    {"wallpaper", "",
     "the show under every window, on every monitor, as a moving\n"
     "wallpaper that keys, clicks and the focus never end (default\n"
     "--pace 30000 --seconds 60); with --window-id, such a wallpaper in\n"
     "that window",
     [](std::string_view, Given& g) {
       g.wallpaper = true;
       return std::string();
     }},
    {"wayland", "PATH",
     "on Wayland: layer (the layer shell, above everything), window\n"
     "(SDL's window) or auto: the layer shell where offered (default)",
     [](std::string_view value, Given& g) {
       if (value == "auto") {
         g.options.wayland = WaylandPath::kAuto;
       } else if (value == "layer") {
         g.options.wayland = WaylandPath::kLayer;
       } else if (value == "window") {
         g.options.wayland = WaylandPath::kWindow;
       } else {
         return std::string("is not auto, layer or window");
       }
       return std::string();
     }},
    {"output", "NAME",
     "on Wayland's layer shell, cover the output NAME (as the\n"
     "compositor names it: DP-1, HDMI-A-1) instead of the first",
     [](std::string_view value, Given& g) {
       // An empty name is refused here, so once `output` is set it names something and
       // DecideTarget need only ask whether it is there.
       if (value.empty()) return std::string("is not an output's name (DP-1, HDMI-A-1)");
       g.options.output = std::string(value);
       return std::string();
     }},
    {"pace", "N",
     "at most N points a second, 1000 to 100000000, or max: as fast\n"
     "as the machine (default: max in a window of its own, 300000 in\n"
     "another program's)",
     [](std::string_view value, Given& g) {
       g.pace = true;
       if (value == "max") {
         // g.pace is already set, so DecideTarget leaves this alone: "max" stays unpaced even in
         // another program's window, where the default would be slower.
         g.options.settings.pace = kUnpaced;
         return std::string();
       }
       return ParseWhole(value, kSlowestPace, kFastestPace, g.options.settings.pace)
                  ? std::string()
                  : NotInRange(kSlowestPace, kFastestPace) + ", or max";
     },
     // Said even when unpaced: the pace without --pace depends on where the
     // show draws.
     [](const ShowSettings& s, std::vector<std::string>& args) {
       // Unpaced is written as the word the reader takes for it, not as the number that stands for
       // it inside.
       cli::AppendOption(args, "pace", s.pace == kUnpaced ? "max" : std::to_string(s.pace));
     }},
    {"seconds", "S",
     "each attractor for S seconds, 1 to 3600 (default 10; 60 with\n"
     "--wallpaper)",
     [](std::string_view value, Given& g) {
       // Marked so that DecideTarget keeps a given time, even one equal to the default, when the
       // target is a wallpaper.
       g.seconds = true;
       return ParseWhole(value, 1, kLongestSeconds, g.options.settings.seconds)
                  ? std::string()
                  : NotInRange(1, kLongestSeconds);
     },
     // Always said: the timer without --seconds depends on where the show
     // draws.
     [](const ShowSettings& s, std::vector<std::string>& args) {
       cli::AppendOption(args, "seconds", std::to_string(s.seconds));
     }},
    {"scenes", "LIST",
     "only these scenes: names, numbers or families (below),\n"
     "comma-separated",
     [](std::string_view value, Given& g) {
       return ParseSceneList(value, g.options.settings.scenes);
     },
     // By number, each entry as often as it is listed.
     [](const ShowSettings& s, std::vector<std::string>& args) {
       // An untouched list is left out; the program that reads the arguments then has the same
       // default.
       if (s.scenes == Defaults().scenes) return;
       std::string list;
       // The entries 3, 3, 5 become "3,3,5", which ParseSceneList reads back as the same list. A
       // family was already spread into its scenes and is written as their numbers.
       for (const int16_t number : s.scenes) {
         if (!list.empty()) list += ',';
         list += std::to_string(number);
       }
       cli::AppendOption(args, "scenes", list);
     }},
    {"fps", "", "frames and points a second and the scene's name, top left",
     [](std::string_view, Given& g) {
       g.options.settings.fps = true;
       return std::string();
     },
     [](const ShowSettings& s, std::vector<std::string>& args) {
       if (s.fps) args.emplace_back("--fps");
     }},
    {"name", "", "the scene's name alone, top left",
     [](std::string_view, Given& g) {
       g.options.settings.name = true;
       return std::string();
     },
     [](const ShowSettings& s, std::vector<std::string>& args) {
       if (s.name) args.emplace_back("--name");
     }},
    {"dot", "N", "each point an N x N block of pixels, 1 to 8 (default 1)",
     [](std::string_view value, Given& g) {
       constexpr int kLargest = attractors::WindowCanvas::kLargestDot;
       // The upper bound comes from the canvas, but the help text above spells it out, so a change
       // there has to be made in the text too.
       return ParseWhole(value, 1, kLargest, g.options.settings.dot) ? std::string()
                                                                     : NotInRange(1, kLargest);
     },
     [](const ShowSettings& s, std::vector<std::string>& args) {
       // Left out at the default, which is the same for every target, unlike the pace and the
       // seconds.
       if (s.dot != Defaults().dot) cli::AppendOption(args, "dot", std::to_string(s.dot));
     }},
    {"seed", "N", "seed the generator with N, 0 to 18446744073709551615",
     [](std::string_view value, Given& g) {
       constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
       uint64_t seed = 0;
       // The type is named because the literal 0 is an int and would not agree with the 64-bit
       // bound. The range is the whole type, so only text that is not a number of that size fails.
       if (!ParseWhole<uint64_t>(value, 0, kMost, seed)) return NotInRange<uint64_t>(0, kMost);
       g.options.settings.seed = seed;
       return std::string();
     },
     [](const ShowSettings& s, std::vector<std::string>& args) {
       // Asks whether a seed was given, not whether it is nonzero: --seed 0 is written back as
       // well.
       if (s.seed) cli::AppendOption(args, "seed", std::to_string(*s.seed));
     }},
    {"skip-dark", "",
     "a scene that has lit under 0.5 % of the screen two seconds in\n"
     "gives way to the next at once (the default in another program's\n"
     "window)",
     [](std::string_view, Given& g) {
       // Kept apart from --keep-dark instead of setting one shared value, so that DecideTarget can
       // see when both were given and refuse them.
       g.skip_dark = true;
       return std::string();
     },
     // This row or the next says it, whichever it is: the default depends
     // on where the show draws.
     [](const ShowSettings& s, std::vector<std::string>& args) {
       if (s.skip_dark) args.emplace_back("--skip-dark");
     }},
    {"keep-dark", "",
     "every scene runs its whole time, dark or not (the default in a\n"
     "window of its own)",
     [](std::string_view, Given& g) {
       g.keep_dark = true;
       return std::string();
     },
     [](const ShowSettings& s, std::vector<std::string>& args) {
       if (!s.skip_dark) args.emplace_back("--keep-dark");
     }},
    {"monitors", "WHICH",
     "all: a show of its own on every monitor (the default); primary:\n"
     "the show on the primary monitor, the others kept black",
     [](std::string_view value, Given& g) {
       // Checked before the comparison below, which would otherwise take any wrong word as
       // "primary".
       if (value != "all" && value != "primary") return std::string("is neither all nor primary");
       g.options.settings.every_monitor = value == "all";
       return std::string();
     },
     [](const ShowSettings& s, std::vector<std::string>& args) {
       // "all" is the default and goes without saying.
       if (!s.every_monitor) cli::AppendOption(args, "monitors", "primary");
     }},
    {"log", "FILE", "a line in FILE as each scene starts and ends (- for stderr)",
     [](std::string_view value, Given& g) {
       if (value.empty()) return std::string("is not a file name (a path, or - for stderr)");
       // "-" is stored as it stands; it gets its meaning when the log is opened.
       g.options.settings.log = std::string(value);
       return std::string();
     },
     [](const ShowSettings& s, std::vector<std::string>& args) {
       if (s.log) cli::AppendOption(args, "log", *s.log);
     }},
    {"history", "FILE|none",
     "keep the scene lines (as --log writes them) in FILE instead of\n"
     "~/.local/state/attractor-show/history.log, or none: keep none",
     [](std::string_view value, Given& g) {
       if (value.empty()) return std::string("is not a file name (a path, or none)");
       // The word none is stored like a path, so whoever uses this setting has to tell the two
       // apart.
       g.options.settings.history = std::string(value);
       return std::string();
     },
     // The default place is the same for every show started with the same
     // environment.
     [](const ShowSettings& s, std::vector<std::string>& args) {
       // Empty stands for the default place. It cannot come from the option, whose reader refuses
       // an empty value.
       if (!s.history.empty()) cli::AppendOption(args, "history", s.history);
     }},
};

// The one place where the target is decided.
std::string DecideTarget(Given& g, const char* xscreensaver_window) {
  ShowOptions& o = g.options;
  // The contradictions are refused before any target is chosen, so the chain below need not care
  // about them. Two pairs are allowed on purpose: --root with --window-id, where the id wins, and
  // --wallpaper with --window-id, which makes a target of its own.
  if (g.window && (g.root || g.window_id)) {
    return "--window goes with neither --root nor --window-id (see --help)";
  }
  if (g.idle && (g.window || g.root || g.window_id)) {
    return "--idle goes only with the full-screen show (see --help)";
  }
  if (g.wallpaper && (g.window || g.root || g.idle)) {
    return "--wallpaper goes with none of --window, --root and --idle (see --help)";
  }
  // The order of this chain is the order of precedence. The id comes before --root, and the pair
  // with --wallpaper before the id alone, which would otherwise take it. When no branch applies,
  // the target keeps its default.
  if (g.window_id && g.wallpaper) {
    o.target = TargetKind::kHostWallpaper;
    o.host_window = *g.window_id;
  } else if (g.window_id) {
    o.target = TargetKind::kHostWindow;
    o.host_window = *g.window_id;
  } else if (g.root && xscreensaver_window != nullptr && xscreensaver_window[0] != '\0') {
    // Reached only when the variable is set and not empty; otherwise --root means the root window.
    // A value that cannot be read is an error, not a reason to draw on the root window instead.
    const std::optional<uint32_t> id = ParseWindowId(xscreensaver_window);
    if (!id) return "XSCREENSAVER_WINDOW " + cli::Quoted(xscreensaver_window) + " " + kNotAWindowId;
    o.target = TargetKind::kHostWindow;
    o.host_window = *id;
  } else if (g.root) {
    o.target = TargetKind::kRootWindow;
  } else if (g.window) {
    o.target = TargetKind::kWindow;
  } else if (g.idle) {
    o.target = TargetKind::kIdleScreen;
  } else if (g.wallpaper) {
    o.target = TargetKind::kWallpaper;
  }
  // The layer shell makes only the full-screen show and the wallpaper; an
  // output can be chosen only through it.
  if (!TargetPolicyOf(o.target).layer_shell_allowed) {
    // Asked only for targets the layer shell cannot make, so a window, the root window or a host's
    // window never carries an output further on.
    if (o.output)
      return "--output goes only with the full-screen show and --wallpaper (see --help)";
    if (o.wayland == WaylandPath::kLayer) {
      return "--wayland layer goes only with the full-screen show and --wallpaper (see --help)";
    }
  }
  // For targets that may use the layer shell, an output still contradicts a demand for SDL's
  // window.
  if (o.output && o.wayland == WaylandPath::kWindow) {
    return "--output goes with the layer shell, not --wayland window (see --help)";
  }
  // Turns auto into layer: with an output named, the layer shell is required and not just
  // preferred. The window path was refused just above, so no explicit choice is overridden.
  if (o.output) o.wayland = WaylandPath::kLayer;
  // In another program's window the show is one saver among many: paced
  // unless told otherwise, so that it neither takes a whole core nor draws so
  // many points that a dense attractor ends as noise.
  // For the same reason a scene whose orbit diverged at once does not leave
  // the host's screen black for its whole time.
  if (g.skip_dark && g.keep_dark)
    return "--skip-dark and --keep-dark say opposite things (see --help)";
  // ShowTarget is made from the options, so the target has to be final by now. Moving this above
  // the chain would give the defaults of the wrong place.
  const bool host_defaults = ShowTarget(o).HostDefaults();
  if (!g.pace && host_defaults) o.settings.pace = kHostWindowPace;
  if (ShowTarget(o).BelowWindows()) {
    // Comes after the host's pace, so where both defaults apply the wallpaper's slower one stands.
    if (!g.pace) o.settings.pace = kWallpaperPace;
    if (!g.seconds) o.settings.seconds = kWallpaperSeconds;
  }
  // With neither option the target decides: true where the host defaults hold, false elsewhere.
  // --skip-dark turns it on anywhere, and --keep-dark turns it off in a host's window; both
  // together were refused above.
  o.settings.skip_dark = g.skip_dark || (host_defaults && !g.keep_dark);
  return "";
}

// The families --scenes takes, each with its scenes in table order.
std::string FamilyLines() {
  // The longest name sets the column, so the first pass has to finish before any line is made.
  size_t width = 0;
  for (const attractors::Family* family : attractors::kFamilies) {
    width = std::max(width, family->name.size());
  }
  std::string lines;
  for (const attractors::Family* family : attractors::kFamilies) {
    std::string line = "  " + std::string(family->name);
    // Two blanks stand before the name and at least two after it: with a longest name of 6 letters
    // every list starts after 10 columns.
    line.resize(width + 4, ' ');
    lines += line + attractors::MemberNames(*family, ",") + "\n";
  }
  return lines;
}

}  // namespace

// Numbers come in the order of the scene table, each scene once.
std::vector<int16_t> AllSceneNumbers() {
  std::vector<int16_t> numbers;
  for (const attractors::SceneFacts& scene : attractors::kSceneFacts) {
    numbers.push_back(scene.number);
  }
  return numbers;
}

// `xscreensaver_window` is the variable's value and may be null when it is unset; it matters only
// with --root and no --window-id.
ShowParse ParseShowOptions(const std::vector<std::string>& args, const char* xscreensaver_window) {
  Given given;
  ShowParse result;
  result.error = cli::ReadOptions<Given, ShowSettings>(args, kTable, "help", given);
  // The target is decided only for a line that read without error and asks for a show. --help and
  // --version therefore work beside target options that would contradict each other.
  if (result.ok() && given.options.action == ShowAction::kShow) {
    result.error = DecideTarget(given, xscreensaver_window);
  }
  // Copied even after an error, when the options may be half filled in: look at ok() before using
  // them.
  result.options = given.options;
  return result;
}

// Works on settings whose defaults are already decided. The pace, the seconds and one of
// --skip-dark and --keep-dark are always among the words, so a copy started with them for another
// window does not fall back on that window's own defaults. The target is not included; the caller
// has to add it.
std::vector<std::string> SettingsArguments(const ShowSettings& settings) {
  return cli::WriteBack<Given, ShowSettings>(kTable, settings);
}

// The flag beside each name says whether SettingsArguments can write that option back.
std::vector<ShowOptionRow> ShowOptionRows() {
  std::vector<ShowOptionRow> rows;
  for (const Row& row : kTable) rows.push_back({row.name, row.write_back != nullptr});
  return rows;
}

std::string ShowUsage() {
  // The option lines and the family list are made from their tables and follow them by themselves.
  // The paces, times and percentages in the running text are typed out, so a change to a constant
  // such as kHostWindowPace or kWallpaperSeconds has to be made here by hand, and in the help
  // texts of kTable.
  return "Usage: attractor-show [--window | --root | --window-id ID | --wallpaper] [OPTION...]\n"
         "\n"
         "Strange attractors drawn one point at a time on black, a new one every\n"
         "10 seconds. With no options the show covers every monitor, each with a\n"
         "show of its own (on X11 and Wayland's layer shell; elsewhere the other\n"
         "monitors are kept black), until Escape, a switch to another window, a\n"
         "click on another monitor, or a close.\n"
         "\n" +
         cli::OptionLines<Given, ShowSettings>(kTable) +
         "\n"
         "The " +
         std::to_string(attractors::kSceneCount) +
         " scenes' families, for --scenes: a family stands for its scenes.\n" + FamilyLines() +
         "\n"
         "Each option may also be written with one dash (-root, -window-id ID), and\n"
         "a value after the option or after '=' (-pace 50000, --pace=50000), always\n"
         "by its whole name.\n"
         "In a window of another program (--root, --window-id) only that program\n"
         "ends the show: SIGTERM, SIGINT or SIGHUP end it, SIGUSR1 starts the next\n"
         "scene, and it ends when the window goes away.\n"
         "In the try-out window (--window) n or Right starts the next attractor at\n"
         "once, Space pauses and resumes the drawing (and the scene's time), and s\n"
         "saves the picture on screen as a PNG in the pictures folder\n"
         "(XDG_PICTURES_DIR, or the one in user-dirs.dirs, else the current one):\n"
         "its note is the attractor-still command that draws it again, at any size.\n"
         "\n"
         "In its own window the show draws as fast as the machine can. In another\n"
         "program's window it draws 300000 points a second unless --pace says\n"
         "otherwise: a saver in a host's window should not take a whole core, and\n"
         "unpaced, the dense attractors are noise long before their 10 seconds end.\n"
         "\n"
         "Each other monitor's show is a copy of attractor-show drawing in that\n"
         "monitor's window, with the same options, scenes and timer of its own,\n"
         "ended with the show.\n"
         "\n"
         "One full-screen show runs on a display at a time: another started there\n"
         "while it runs says so and ends at once (status 0). With --idle any key,\n"
         "any click and the pointer moved end it too, as an idle screen's users\n"
         "expect (for swayidle: swayidle timeout 600 'attractor-show --idle').\n"
         "\n"
         "With --wallpaper the show lies under every window: on Wayland on the\n"
         "layer shell's bottom layer of every output, each with a show of its\n"
         "own; on X11 in a desktop window on each monitor, or on the root window\n"
         "where no window manager runs. Keys, clicks and the focus go to the\n"
         "desktop; SIGTERM, SIGINT or SIGHUP end it, and so does the display's or\n"
         "its surface's going. Paced at 30000 points a second with a minute a\n"
         "scene, it takes a sliver of a core, and sleeps while it is covered.\n"
         "With --window-id ID as well it is that wallpaper in the window ID\n"
         "another program made (as the show on each other monitor of a desktop\n"
         "window's wallpaper is): the window is left as it is, and only a signal\n"
         "or the window's going ends it.\n"
         "\n"
         "A scene listed twice in --scenes is chosen twice as often. With --seed the\n"
         "first scene is the same every time (the later ones depend on how far each\n"
         "scene got); monitor N (the primary is 0) is seeded with N more.\n"
         "--log adds to the end of FILE, one line as each scene starts and one as\n"
         "it ends, ending in monitor=N; attractor-still turns an end line back into\n"
         "the scene's picture at any size (see its --help).\n"
         "The same lines go to the history, kept unless --history none: in\n"
         "$XDG_STATE_HOME/attractor-show/history.log (~/.local/state/... when\n"
         "XDG_STATE_HOME is unset), the newest thousand or so, shared by the copies\n"
         "on other monitors. attractor-still draws the latest scene in it again\n"
         "(its \"replay last\"), and lists them (its \"history\").\n"
         "\n"
         "Some scenes' orbits diverge for some draws and leave the screen black\n"
         "until the scene's time is up. With --skip-dark such a scene ends two\n"
         "seconds in, and the next one has its whole time (paced so slowly that\n"
         "no scene could light 0.5 % of the screen by then, a scene needs 0.5 %\n"
         "of what its points could have lit). The log's end line then says\n"
         "skipped=dark. In another program's window that is the default, and\n"
         "--keep-dark gives every scene its whole time there too.\n";
}

// Ends in a line break, so it can be printed as it is.
std::string ShowVersion() { return std::string("attractor-show ") + ATTRACTOR_SHOW_VERSION + "\n"; }

}  // namespace shell

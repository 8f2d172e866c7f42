/*
 * Turns the command line into one ShowOptions in two steps. The handlers in the option table only
 * note in a Given what was asked, and DecideTarget then settles the target from those notes, so
 * the order of the options does not matter to it. A fault travels as a string through both steps,
 * where empty means good, and ends in ShowParse::error. The help text is built from the same
 * table.
 */
#include "show_options.h"

#include <charconv>
#include <optional>

#include "common/option_table.h"

#ifndef ATTRACTOR_SHOW_VERSION
// Used only when the build defines no version itself.
#define ATTRACTOR_SHOW_VERSION "1.0.0"
#endif

namespace shell {

namespace {

// What the line says, before the target is decided from it.
struct Given {
  ShowOptions options;
  bool root = false;
  bool window = false;
  std::optional<uint32_t> window_id;
};

// An X11 window id as screen-saver daemons write it: decimal (xsecurelock)
// or 0x hex (xscreensaver's "0x%lX"). Window ids are 32-bit and never 0.
std::optional<uint32_t> ParseWindowId(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  // A bare "0x" has nothing left after its prefix and is refused here.
  if (text.empty()) return std::nullopt;
  for (const char c : text) {
    // The letters a to f count only after a 0x prefix: "0x1a" is 26, but "1a" is refused. A sign,
    // a space or a second prefix fails here too.
    const bool digit = c >= '0' && c <= '9';
    const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit && !(base == 16 && hex)) return std::nullopt;
  }
  uint32_t id = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id, base);
  // Digits alone can still be too large: 4294967295 fits in 32 bits, 4294967296 makes from_chars
  // report out of range.
  if (ec != std::errc() || end != text.data() + text.size() || id == 0) return std::nullopt;
  return id;
}

// The tail of a message: DecideTarget puts the variable's name and value before it.
constexpr const char* kNotAWindowId = "is not a window id (a decimal or 0x hex number, not 0)";

constexpr cli::OptionRow<Given> kTable[] = {
    {"help", "", "print this text and end",
     [](std::string_view, Given& g) {
       g.options.action = ShowAction::kHelp;
       return std::string();
     }},
    {"version", "", "print the version and end",
     [](std::string_view, Given& g) {
       // Gives way to an earlier --help, while --help overwrites whatever was set, so help wins in
       // either order.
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
       g.window_id = ParseWindowId(value);
       return g.window_id ? std::string() : std::string(kNotAWindowId);
     }},
    {"window", "", "show in a normal 800x600 window, to try the show out",
     [](std::string_view, Given& g) {
       g.window = true;
       return std::string();
     }},
};

// The one place where the target is decided.
std::string DecideTarget(Given& g, const char* xscreensaver_window) {
  ShowOptions& o = g.options;
  // Comes before the precedence below, which would otherwise drop --window silently.
  if (g.window && (g.root || g.window_id)) {
    return "--window goes with neither --root nor --window-id (see --help)";
  }
  // With an explicit id XSCREENSAVER_WINDOW is not even parsed, so a bad value there does no harm.
  if (g.window_id) {
    o.target = TargetKind::kHostWindow;
    o.host_window = *g.window_id;
  } else if (g.root && xscreensaver_window != nullptr && xscreensaver_window[0] != '\0') {
    const std::optional<uint32_t> id = ParseWindowId(xscreensaver_window);
    // A malformed value is an error, not a fall back to the root window; only an unset or empty
    // one leads there.
    if (!id) return "XSCREENSAVER_WINDOW " + cli::Quoted(xscreensaver_window) + " " + kNotAWindowId;
    o.target = TargetKind::kHostWindow;
    o.host_window = *id;
  } else if (g.root) {
    o.target = TargetKind::kRootWindow;
  } else if (g.window) {
    o.target = TargetKind::kWindow;
  }
  return "";
}

}  // namespace

ShowParse ParseShowOptions(const std::vector<std::string>& args, const char* xscreensaver_window) {
  Given given;
  ShowParse result;
  result.error = cli::ReadOptions<Given>(args, kTable, cli::Dashes::kSingleOrDouble, "help", given);
  // Help and version need no target, so "--help --root --window" is no conflict.
  if (result.ok() && given.options.action == ShowAction::kShow) {
    result.error = DecideTarget(given, xscreensaver_window);
  }
  // Copied after a fault too, when the target may still be the default full screen: check ok()
  // first.
  result.options = given.options;
  return result;
}

// A new row in kTable appears here by itself; the usage line and the prose around it are edited by
// hand.
std::string ShowUsage() {
  return "Usage: attractor-show [--window | --root | --window-id ID]\n"
         "\n"
         "Strange attractors drawn one point at a time on black, a new one every\n"
         "10 seconds. With no options the show covers every monitor until Escape,\n"
         "a switch to another window, or a close.\n"
         "\n" +
         cli::OptionLines<Given>(kTable) +
         "\n"
         "Each option may also be written with one dash (-root, -window-id ID).\n"
         "In a window of another program (--root, --window-id) only that program\n"
         "ends the show: SIGTERM, SIGINT or SIGHUP end it, SIGUSR1 starts the next\n"
         "scene, and it ends when the window goes away.\n";
}

std::string ShowVersion() { return std::string("attractor-show ") + ATTRACTOR_SHOW_VERSION + "\n"; }

}  // namespace shell

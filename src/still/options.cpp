#include "options.h"

#include <charconv>
#include <cstdlib>

#include "common/option_table.h"

namespace still {

namespace {

using common::Quoted;

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A plain unsigned decimal; false when it is not one or does not fit T.
template <class T>
bool ParseWhole(std::string_view s, T& out) {
  if (!AllDigits(s)) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

// A plain unsigned decimal fraction: digits with an optional point and an
// optional exponent ("0.25", ".5", "3e-2"). No sign, no hex, no inf or nan.
bool IsDecimal(std::string_view s) {
  size_t i = 0;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!AllDigits(s.substr(i))) return false;
    i = s.size();
  }
  return i == s.size();
}

// What the line says, before the options are checked against each other.
struct Given {
  Options options;
  bool list = false;
  bool version = false;
  bool dot = false;
  int count = 0;  // options given, but --version and --help
};

std::string ParseScene(std::string_view value, Options& o) {
  int number = 0;
  o.scene =
      ParseWhole(value, number) ? attractors::FindScene(number) : attractors::FindScene(value);
  if (o.scene == nullptr) return "names no scene (a number from 1 to 31 or a name --list prints)";
  return "";
}

std::string ParsePoints(std::string_view value, Options& o) {
  if (!ParseWhole(value, o.points) || o.points < 1) {
    return "is not a whole number from 1 to 9223372036854775807";
  }
  return "";
}

// Each draw is the single-precision value nearest the decimal, and must be a
// value NextRandom could give: in [0, 1).
std::string ParseDraws(std::string_view value, Options& o) {
  o.draws.clear();
  for (;;) {
    const size_t comma = value.find(',');
    const std::string item(value.substr(0, comma));
    if (!IsDecimal(item)) return "holds " + Quoted(item) + ", which is not a decimal number";
    const float draw = std::strtof(item.c_str(), nullptr);  // correctly rounded
    if (!(draw >= 0.0f && draw < 1.0f)) {
      return "holds " + Quoted(item) + ", which is not in [0, 1) as a single-precision value";
    }
    o.draws.push_back(draw);
    if (comma == std::string_view::npos) return "";
    value.remove_prefix(comma + 1);
  }
}

std::string ParseSeed(std::string_view value, Options& o) {
  if (!ParseWhole(value, o.seed)) return "is not a whole number from 0 to 18446744073709551615";
  return "";
}

std::string ParseSize(std::string_view value, Options& o) {
  const size_t x = value.find('x');
  const bool parsed = x != std::string_view::npos && ParseWhole(value.substr(0, x), o.width) &&
                      ParseWhole(value.substr(x + 1), o.height);
  if (!parsed || o.width < 1 || o.height < 1 || o.width > kMaxSide || o.height > kMaxSide) {
    return "is not WxH with each side from 1 to " + std::to_string(kMaxSide);
  }
  return "";
}

std::string ParseDot(std::string_view value, Options& o) {
  constexpr int kLargestDot = attractors::PictureCanvas::kLargestDot;
  if (!ParseWhole(value, o.dot) || o.dot < 1 || o.dot > kLargestDot) {
    return "is not a whole number from 1 to " + std::to_string(kLargestDot);
  }
  return "";
}

std::string ParseOutput(std::string_view value, Options& o) {
  if (value.empty()) return "is not a file name (FILE.png, or - for standard output)";
  o.output = value;
  return "";
}

// Each row's function, counted as an option given.
template <std::string (*parse)(std::string_view, Options&)>
std::string Counted(std::string_view value, Given& g) {
  ++g.count;
  return parse(value, g.options);
}

constexpr cli::OptionRow<Given> kTable[] = {
    {"scene", "N|NAME",
     "the scene number (1 to 31) or the procedure's name as --list\n"
     "spells it, in any case (LORENZ2, hop3, TP8)",
     Counted<ParseScene>},
    {"points", "P",
     "the run's time is up during event pump number P, after P\n"
     "points (default 2000000; 1 to 9223372036854775807). The show\n"
     "draws far more in a scene: tens to hundreds of millions of\n"
     "points in its 10 seconds, as fast as the machine goes",
     Counted<ParsePoints>},
    {"draws", "LIST",
     "the first random draws, comma-separated decimals, each rounded\n"
     "to single precision and in [0, 1); after them the seeded\n"
     "generator goes on",
     Counted<ParseDraws>},
    {"seed", "S",
     "seed of the generator, 0 to 18446744073709551615 (default 1):\n"
     "the same command always gives the same picture",
     Counted<ParseSeed>},
    {"size", "WxH", "surface in pixels, each side 1 to 16384 (default 1024x768)",
     Counted<ParseSize>},
    {"dot", "N",
     "each point as a block of N x N pixels about its own, 1 to 8\n"
     "(default 1), for large and high-density screens. Not with\n"
     "--trace, which lists positions",
     [](std::string_view value, Given& g) {
       ++g.count;
       g.dot = true;
       return ParseDot(value, g.options);
     }},
    {"output", "FILE",
     "the PNG to write (default: the procedure's name, .png). A\n"
     "file is written to a temporary file beside it and renamed\n"
     "over it, so a failure leaves no partial file; through a\n"
     "symbolic link, the file it leads to is the one replaced; a\n"
     "device or a FIFO is written where it is. --output - writes\n"
     "the PNG to standard output (never to a terminal)",
     Counted<ParseOutput>},
    {"trace", "",
     "print the run instead of writing a PNG: \"surface W H\", then\n"
     "\"clear\" for every clear and \"h v c\" for every point plotted,\n"
     "in call order: c the palette index, h and v the position in\n"
     "the show's logical units from the top-left corner. The\n"
     "surface is 11520 units tall at any size, 15 units a pixel at\n"
     "768 rows: 15360 x 11520 at the default 1024x768, and a pixel\n"
     "of a surface H rows tall is 11520/H units square",
     [](std::string_view, Given& g) {
       ++g.count;
       g.options.trace = true;
       return std::string();
     }},
    {"list", "", "print the scene table: number and name, one a line",
     [](std::string_view, Given& g) {
       ++g.count;
       g.list = true;
       return std::string();
     }},
    {"version", "", "print the version and end",
     [](std::string_view, Given& g) {
       g.version = true;
       return std::string();
     }},
    {"help", "", "print this text and end",
     [](std::string_view, Given& g) {
       g.options.mode = Mode::kHelp;
       return std::string();
     }},
};

// The options against each other.
std::string Check(Given& g) {
  Options& o = g.options;
  if (g.version) {
    o.mode = Mode::kVersion;
    return "";
  }
  if (g.list) {
    o.mode = Mode::kList;
    return g.count > 1 ? "--list takes no other options (see --help)" : "";
  }
  if (o.scene == nullptr) return "missing --scene (see --help)";
  if (o.trace && !o.output.empty()) {
    return "--trace prints to standard output; it takes no --output (see --help)";
  }
  if (o.trace && g.dot) return "--trace lists positions; it takes no --dot (see --help)";
  return "";
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  Given given;
  ParseResult result;
  result.error = cli::ReadOptions<Given>(args, kTable, cli::Dashes::kDouble, "help", given);
  if (result.ok() && given.options.mode != Mode::kHelp) result.error = Check(given);
  result.options = given.options;
  return result;
}

std::string OutputPath(const Options& options) {
  if (!options.output.empty()) return options.output;
  return std::string(options.scene->name) + ".png";
}

std::string UsageText() {
  return "Usage:\n"
         "  attractor-still --scene <1..31 | procedure name> [--points P] [--draws r1,r2,...]\n"
         "                  [--seed S] [--size WxH] [--dot N] [--output FILE.png | -] [--trace]\n"
         "  attractor-still --list | --version | --help\n"
         "\n"
         "Runs one attractor from a fresh state, as the show would, and keeps the picture.\n"
         "\n" +
         cli::OptionLines<Given>(kTable) +
         "\n"
         "Options may also be written --name=value; each may be given once. --list\n"
         "takes no other options; --help shows this text whatever else is given.\n"
         "Exit status: 0 done, 2 bad arguments, 1 a file or output could not be written.\n";
}

std::string VersionText() {
  return std::string("attractor-still ") + ATTRACTOR_SHOW_VERSION + "\n";
}

}  // namespace still

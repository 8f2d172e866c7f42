#include "options.h"

#include <charconv>
#include <cstdlib>
#include <set>

#include "common/quoted.h"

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

std::string ParseScene(std::string_view value, Options& o) {
  int number = 0;
  o.scene =
      ParseWhole(value, number) ? attractors::FindScene(number) : attractors::FindScene(value);
  if (o.scene == nullptr) return "unknown scene " + Quoted(value) + " (see --list)";
  return "";
}

std::string ParsePoints(std::string_view value, Options& o) {
  if (!ParseWhole(value, o.points) || o.points < 1) {
    return "--points " + Quoted(value) + " is not a whole number from 1 to 9223372036854775807";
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
    if (!IsDecimal(item)) return "--draws item " + Quoted(item) + " is not a decimal number";
    const float draw = std::strtof(item.c_str(), nullptr);  // correctly rounded
    if (!(draw >= 0.0f && draw < 1.0f)) {
      return "--draws item " + Quoted(item) + " is not in [0, 1) as a single-precision value";
    }
    o.draws.push_back(draw);
    if (comma == std::string_view::npos) return "";
    value.remove_prefix(comma + 1);
  }
}

std::string ParseSeed(std::string_view value, Options& o) {
  if (!ParseWhole(value, o.seed)) {
    return "--seed " + Quoted(value) + " is not a whole number from 0 to 18446744073709551615";
  }
  return "";
}

std::string ParseSize(std::string_view value, Options& o) {
  const size_t x = value.find('x');
  const bool parsed = x != std::string_view::npos && ParseWhole(value.substr(0, x), o.width) &&
                      ParseWhole(value.substr(x + 1), o.height);
  if (!parsed || o.width < 1 || o.height < 1 || o.width > kMaxSide || o.height > kMaxSide) {
    return "--size " + Quoted(value) + " is not WxH with each side from 1 to " +
           std::to_string(kMaxSide);
  }
  return "";
}

std::string ParseOutput(std::string_view value, Options& o) {
  if (value.empty()) return "--output needs a file name";
  o.output = value;
  return "";
}

struct ValueOption {
  std::string_view name;
  std::string (*parse)(std::string_view value, Options& o);
};

constexpr ValueOption kValueOptions[] = {
    {"--scene", ParseScene}, {"--points", ParsePoints}, {"--draws", ParseDraws},
    {"--seed", ParseSeed},   {"--size", ParseSize},     {"--output", ParseOutput},
};

const ValueOption* FindValueOption(std::string_view name) {
  for (const ValueOption& v : kValueOptions) {
    if (v.name == name) return &v;
  }
  return nullptr;
}

std::string Parse(const std::vector<std::string_view>& args, Options& o) {
  std::set<std::string_view> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::string_view inline_value;
    bool has_inline_value = false;
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string_view::npos) {
      inline_value = name.substr(eq + 1);
      name = name.substr(0, eq);
      has_inline_value = true;
    }
    const ValueOption* option = FindValueOption(name);
    const bool is_flag = name == "--trace" || name == "--list";
    if (option == nullptr && !is_flag) return "unknown option " + Quoted(args[i]);
    if (!seen.insert(name).second) return std::string(name) + " given twice";
    if (is_flag) {
      if (has_inline_value) return std::string(name) + " takes no value";
      if (name == "--trace") {
        o.trace = true;
      } else {
        o.mode = Mode::kList;
      }
      continue;
    }
    if (!has_inline_value) {
      if (i + 1 == args.size()) return std::string(name) + " needs a value";
      inline_value = args[++i];
    }
    if (std::string error = option->parse(inline_value, o); !error.empty()) return error;
  }
  if (o.mode == Mode::kList) {
    if (seen.size() > 1) return "--list takes no other options";
    return "";
  }
  if (o.scene == nullptr) return "missing --scene (see --help)";
  if (o.trace && !o.output.empty()) return "--trace prints to stdout; it takes no --output";
  return "";
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string_view>& args) {
  ParseResult result;
  for (std::string_view a : args) {
    if (a == "--help") {
      result.options.mode = Mode::kHelp;
      return result;
    }
  }
  result.error = Parse(args, result.options);
  return result;
}

std::string OutputPath(const Options& options) {
  if (!options.output.empty()) return options.output;
  return std::string(options.scene->name) + ".png";
}

std::string_view UsageText() {
  return R"(Usage:
  attractor-still --scene <1..31 | procedure name> [--points P] [--draws r1,r2,...]
                  [--seed S] [--size WxH] [--output FILE.png | -] [--trace]
  attractor-still --list
  attractor-still --help

Runs one attractor from a fresh state, as the show would, and keeps the picture.

  --scene N|NAME  the scene number (1 to 31) or the procedure's name exactly as
                  --list spells it (LORENZ2, Hop3, TP8)
  --points P      the run's time is up during event pump number P (default
                  2000000; 1 to 9223372036854775807)
  --draws LIST    the first random draws, comma-separated decimals, each rounded
                  to single precision and in [0, 1); after them the seeded
                  generator goes on
  --seed S        seed of the generator, 0 to 18446744073709551615 (default 1):
                  the same command always gives the same picture
  --size WxH      surface in pixels, each side 1 to 16384 (default 1024x768)
  --output FILE   the PNG to write (default: the procedure's name, .png). A
                  file is written to a temporary file beside it and renamed
                  over it, so a failure leaves no partial file; through a
                  symbolic link, the file it leads to is the one replaced; a
                  device or a FIFO is written where it is
  --output -      write the PNG to standard output (never to a terminal)
  --trace         print the run instead of writing a PNG: "surface W H", then
                  "clear" for every clear and "h v c" for every point plotted
                  (h, v in logical units, c the palette index), in call order
  --list          print the scene table: number and name, one a line

Options may also be written --name=value; each may be given once. --list
takes no other options; --help shows this text whatever else is given.
Exit status: 0 done, 2 bad arguments, 1 a file or output could not be written.
)";
}

}  // namespace still

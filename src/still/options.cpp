/*
 * Turns the command line into an Options whose settings agree with each other, and writes such
 * settings back as arguments. One table of rows, kTable, drives the reading, the option part of
 * the help text and the writing back. ParseOptions lets cli::ReadOptions run the rows, which mark
 * in a Given what was given and store the values in its Options; then Check compares the options
 * with each other, takes up a replayed scene or picture and settles values that depend on several
 * options. The order inside Check matters, because later tests read what earlier steps set.
 * Throughout, an empty string means success and any other string is the error to show.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "attractors/canvas.h"
#include "common/option_table.h"
#include "common/scene_log.h"
#include "common/text_fields.h"
#include "given_options.h"
#include "replay.h"

namespace still {

namespace {

using common::Quoted;

using common::AllDigits;

// A plain unsigned decimal; false when it is not one or does not fit T.
template <class T>
bool ParseWhole(std::string_view s, T& out) {
  return common::ParseDigits(s, out);
}

// A plain unsigned decimal fraction: digits with an optional point and an
// optional exponent ("0.25", ".5", "3e-2"). No sign, no hex, no inf or nan.
bool IsDecimal(std::string_view s) {
  // i is the reading position. digits counts the digits on both sides of the point together, so
  // "5." and ".5" pass while "." alone, with none, fails.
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
    // AllDigits has looked at the whole rest of the text, so the position can jump to the end.
    i = s.size();
  }
  // Whatever stopped the scan early makes the text no decimal: "1.2.3" stops at position 3 of 5,
  // on the second point.
  return i == s.size();
}

// Whether `text` is `lower` (in lower case) written in any case.
bool IsInAnyCase(std::string_view text, std::string_view lower) {
  // Given both ends of both ranges, std::equal also compares the lengths, so "rand" does not match
  // "random". The cast is needed because std::tolower is undefined for a negative char.
  return std::equal(text.begin(), text.end(), lower.begin(), lower.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// The word random is looked for first and leaves o.scene untouched, so Check has to look at
// random_scene before it treats a null scene as missing.
std::string ParseScene(std::string_view value, Options& o) {
  if (IsInAnyCase(value, "random")) {
    o.random_scene = true;
    return "";
  }
  const attractors::SceneArgument named = attractors::ReadSceneArgument(value);
  // A family stands for several scenes, so its name is refused, with its members listed for the
  // user to pick from.
  if (named.family != nullptr) {
    return "names the family " + std::string(named.family->name) + ", not one scene (one of " +
           attractors::MemberNames(*named.family, ", ") + ")";
  }
  // The scene is looked up again by its number, and a null from either step ends in the same
  // error.
  o.scene = named.scene == nullptr ? nullptr : attractors::FindScene(named.scene->number);
  if (o.scene == nullptr) {
    return "names no scene (a number from " + SceneNumbers() + " or a name --list prints)";
  }
  return "";
}

std::string ParsePoints(std::string_view value, Options& o) {
  // Only the lower limit is tested here: the upper one in the message holds because ParseWhole
  // refuses a number that does not fit the type of o.points.
  if (!ParseWhole(value, o.points) || o.points < 1) {
    return "is not a whole number from 1 to 9223372036854775807";
  }
  return "";
}

// Each draw is the single-precision value nearest the decimal, and must be a
// value NextRandom could give: in [0, 1).
std::string ParseDraws(std::string_view value, Options& o) {
  // The list holds the draws of this value alone, in the order written.
  o.draws.clear();
  for (const std::string_view text : common::SplitAtCommas(value)) {
    // std::strtof needs text that ends in a null character, and a view into the middle of the list
    // ends at a comma instead, hence the copy.
    const std::string item(text);
    // This comes before std::strtof, which would also take a sign, leading spaces, hex, inf and
    // nan, and would stop quietly at trailing letters.
    if (!IsDecimal(item)) return "holds " + Quoted(item) + ", which is not a decimal number";
    const float draw = std::strtof(item.c_str(), nullptr);  // correctly rounded
    // The rounded value is tested, not the decimal as written: 0.99999999 is below 1 but rounds to
    // 1.0f, so it is refused.
    if (!(draw >= 0.0f && draw < 1.0f)) {
      return "holds " + Quoted(item) + ", which is not in [0, 1) as a single-precision value";
    }
    o.draws.push_back(draw);
  }
  return "";
}

std::string ParseSeed(std::string_view value, Options& o) {
  // Zero is a valid seed, so the range of the type is the only limit.
  if (!ParseWhole(value, o.seed)) return "is not a whole number from 0 to 18446744073709551615";
  return "";
}

std::string ParseSize(std::string_view value, Options& o) {
  // The first x splits the value: "800x600" gives 800 and 600, while "800x600x2" leaves "600x2"
  // for the height, which is not a whole number. A capital X does not split.
  const size_t x = value.find('x');
  // The test for npos must come first. Without it "800" would pass as 800x800, because npos + 1
  // wraps to 0 and both parts would be the whole text.
  const bool parsed = x != std::string_view::npos && ParseWhole(value.substr(0, x), o.width) &&
                      ParseWhole(value.substr(x + 1), o.height);
  if (!parsed || o.width < 1 || o.height < 1 || o.width > kMaxSide || o.height > kMaxSide) {
    return "is not WxH with each side from 1 to " + std::to_string(kMaxSide);
  }
  return "";
}

std::string ParseDot(std::string_view value, Options& o) {
  // The limit is the canvas's own, so the option cannot allow a block larger than the canvas names
  // as its largest.
  constexpr int kLargestDot = attractors::PictureCanvas::kLargestDot;
  if (!ParseWhole(value, o.dot) || o.dot < 1 || o.dot > kLargestDot) {
    return "is not a whole number from 1 to " + std::to_string(kLargestDot);
  }
  return "";
}

std::string ParseOutput(std::string_view value, Options& o) {
  // OutputPath takes an empty output to mean that none was given, so an empty name must not get
  // through here.
  if (value.empty()) return "is not a file name (FILE.png, DIR/, or - for standard output)";
  o.output = value;
  return "";
}

std::string ParseCount(std::string_view value, Options& o) {
  if (!ParseWhole(value, o.count) || o.count < 1 || o.count > kLargestCount) {
    return "is not a whole number from 1 to " + std::to_string(kLargestCount);
  }
  return "";
}

std::string ParseRender(std::string_view value, Options& o) {
  // The words are matched exactly, unlike "random" for a scene, which may be in any case.
  if (value == "palette") {
    o.render = Render::kPalette;
  } else if (value == "density") {
    o.render = Render::kDensity;
  } else {
    return "is not palette or density";
  }
  return "";
}

std::string ParseGamma(std::string_view value, Options& o) {
  const std::string text(value);
  if (IsDecimal(text)) o.gamma = std::strtod(text.c_str(), nullptr);
  // IsDecimal is asked again because text that is no decimal leaves o.gamma at its earlier value,
  // which would pass the range test. A decimal too large for a double, such as 1e999, reads as
  // infinity and fails the range. The limits in the message are written out, so they must change
  // together with the two constants.
  if (!IsDecimal(text) || !(o.gamma >= kLeastGamma && o.gamma <= kGreatestGamma)) {
    return "is not a decimal number from 0.5 to 5";
  }
  return "";
}

std::string ParseSupersample(std::string_view value, Options& o) {
  if (!ParseWhole(value, o.supersample) || o.supersample < 1 ||
      o.supersample > kLargestSupersample) {
    return "is not a whole number from 1 to " + std::to_string(kLargestSupersample);
  }
  return "";
}

std::string ParseAnimate(std::string_view value, Options& o) {
  if (value.empty()) return "is not a file name (FILE.gif, or - for standard output)";
  o.animation = value;
  return "";
}

std::string ParseFormat(std::string_view value, Options& o) {
  if (value == "gif") {
    o.format = AnimationFormat::kGif;
  } else if (value == "y4m") {
    o.format = AnimationFormat::kY4m;
  } else {
    return "is not gif or y4m";
  }
  return "";
}

// A whole number from `least` to `most` into `out`.
template <class T>
std::string ParseRange(std::string_view value, T least, T most, T& out) {
  // T is deduced from both limits and from the target, so the three must have the same type or the
  // call does not compile. The range is tested only after a successful parse, and out may hold the
  // refused number when an error is returned.
  if (!ParseWhole(value, out) || out < least || out > most) {
    return "is not a whole number from " + std::to_string(least) + " to " + std::to_string(most);
  }
  return "";
}

std::string ParsePace(std::string_view value, Options& o) {
  return ParseRange(value, shell::kSlowestPace, shell::kFastestPace, o.pace);
}

std::string ParseFps(std::string_view value, Options& o) {
  return ParseRange(value, 1, kMostFramesPerSecond, o.fps);
}

std::string ParseSeconds(std::string_view value, Options& o) {
  return ParseRange(value, 1, shell::kLongestSeconds, o.seconds);
}

std::string ParseColours(std::string_view value, Options& o) {
  const ColoursRow* row = FindColours(value);
  if (row == nullptr) {
    // The message is built from the same choices the lookup offers, so a new colour choice appears
    // here by itself; the help text in kTable has to be edited by hand.
    std::string names;
    for (const ColoursRow& choice : ColourChoices()) {
      names += names.empty() ? "" : ", ";
      names += choice.name;
    }
    return "is not one of " + names;
  }
  o.colours = row->colours;
  return "";
}

std::string ParseTone(std::string_view value, Options& o) {
  // Names are compared through ToneName, which WriteTone also uses, so what is written back can be
  // read again. A new tone must be added to this list and to the message below.
  for (const Tone tone : {Tone::kLog, Tone::kEqualize}) {
    if (value == ToneName(tone)) {
      o.tone = tone;
      return "";
    }
  }
  return "is not log or equalize";
}

// Xoshiro256 never leaves the state of four zero words, nor gets there.
constexpr const char* kNotAState =
    "is not a state of the show's generator (four 64-bit hex words, comma-separated, not all "
    "zero)";

std::string ParseGenerator(std::string_view value, Options& o) {
  // emplace makes the optional hold a state before anything is read into it, so o.generator counts
  // as set even when the text is then refused. The error returned is what keeps such a state from
  // being used.
  attractors::Xoshiro256::State& state = o.generator.emplace();
  const bool good =
      common::ParseGeneratorText(value, state) && state != attractors::Xoshiro256::State{};
  return good ? "" : kNotAState;
}

// What the rows write back: each picture-shaping setting as "--name=value",
// the form a picture's note holds.
using Args = std::vector<std::string>;

void WriteScene(const Options& o, Args& args) {
  // After --scene random the scene is null until one is chosen, and then nothing is written. The
  // name is written rather than the number, whichever of the two the user gave.
  if (o.scene != nullptr) cli::AppendJoinedOption(args, "scene", o.scene->name);
}

void WritePoints(const Options& o, Args& args) {
  cli::AppendJoinedOption(args, "points", std::to_string(o.points));
}

// The shortest decimal that reads back as the same value.
template <class T>
std::string ShortestDecimal(T value) {
  char text[32];
  // Without a precision, std::to_chars gives the shortest text that reads back exactly for the
  // type it is handed. The type matters: 0.1f gives "0.1", but widened to double it would give
  // 0.10000000149011612. The result code can be ignored because the shortest form of a float or a
  // double fits in 32 characters.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  (void)ec;
  return std::string(text, end);
}

// The draws and the seed go on only where the show's generator does not
// make every draw.
void WriteDraws(const Options& o, Args& args) {
  if (o.generator || o.draws.empty()) return;
  std::string text;
  for (const float draw : o.draws) {
    if (!text.empty()) text.push_back(',');
    // Small values may come out with an exponent, such as 1e-05, a form that IsDecimal accepts
    // when the draws are read again.
    text += ShortestDecimal(draw);
  }
  cli::AppendJoinedOption(args, "draws", text);
}

void WriteSeed(const Options& o, Args& args) {
  if (!o.generator) cli::AppendJoinedOption(args, "seed", std::to_string(o.seed));
}

void WriteGenerator(const Options& o, Args& args) {
  if (o.generator) cli::AppendJoinedOption(args, "generator", common::GeneratorText(*o.generator));
}

void WriteSize(const Options& o, Args& args) {
  cli::AppendJoinedOption(args, "size", std::to_string(o.width) + "x" + std::to_string(o.height));
}

void WriteDot(const Options& o, Args& args) {
  cli::AppendJoinedOption(args, "dot", std::to_string(o.dot));
}

// The density render's settings go with it, and only with it: each said
// even at its default, as notes always have.
bool Density(const Options& o) {
  // The switch has no default, so a compiler can warn when a new Render value is not handled here.
  // The return after it serves only a value outside the enumeration.
  switch (o.render) {
    case Render::kPalette:
      return false;
    case Render::kDensity:
      return true;
  }
  return false;
}

void WriteRender(const Options& o, Args& args) {
  // Palette is the default render, so a palette picture is described fully without this option.
  if (Density(o)) cli::AppendJoinedOption(args, "render", "density");
}

// The curve --gamma shapes is the log tone's.
void WriteGamma(const Options& o, Args& args) {
  if (!Density(o)) return;
  // With equalize the gamma is left out: a command with both --gamma and --tone equalize is one
  // that CheckRender refuses.
  switch (o.tone) {
    case Tone::kLog:
      cli::AppendJoinedOption(args, "gamma", ShortestDecimal(o.gamma));
      break;
    case Tone::kEqualize:
      break;
  }
}

void WriteSupersample(const Options& o, Args& args) {
  if (Density(o)) cli::AppendJoinedOption(args, "supersample", std::to_string(o.supersample));
}

void WriteColours(const Options& o, Args& args) {
  if (Density(o)) cli::AppendJoinedOption(args, "colours", RowOf(o.colours).name);
}

void WriteTone(const Options& o, Args& args) {
  if (Density(o)) cli::AppendJoinedOption(args, "tone", ToneName(o.tone));
}

// The name ends in ".png", in any case, after at least one other character.
bool EndsInPng(std::string_view value) {
  constexpr std::string_view kSuffix = ".png";
  // The size test comes first because it also keeps the subtraction from wrapping round on a name
  // shorter than the suffix.
  return value.size() > kSuffix.size() &&
         IsInAnyCase(value.substr(value.size() - kSuffix.size()), kSuffix);
}

// A file --output makes or replaces holds a PNG, so its name says so: a
// picture named out.jpg would be opened as what it is not. "-", a device or
// a FIFO is written as it is, whatever its name: so is anything under /dev
// and /proc (/dev/stdout leads to whatever standard output is, a file of any
// name). A directory is left to the output, which names it as one.
std::string OutputNameFault(const std::string& output) {
  // These tests need only the text of the name; the file system is asked only about names they do
  // not settle.
  if (output == "-" || output.ends_with('/') || EndsInPng(output)) return "";
  if (output.starts_with("/dev/") || output.starts_with("/proc/")) return "";
  std::error_code error;
  // This overload reports failure through error instead of throwing, and it follows symbolic
  // links, so a link to a device counts as the device. A path that does not exist yet falls
  // through to the fault below, since a regular file would be made there.
  const std::filesystem::file_status status = std::filesystem::status(output, error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return "";
  return "--output " + Quoted(output) +
         " does not end in .png: the picture is a PNG (- writes it to standard output) (see "
         "--help)";
}

// The reader for options that take no value, such as --trace: being marked as given is all they
// need.
std::string Nothing(std::string_view, Options&) { return ""; }

// Each row's function: the option is marked as given, then its value read.
template <bool Given::*given, std::string (*parse)(std::string_view, Options&) = Nothing>
std::string Row(std::string_view value, Given& g) {
  // The field and the reader are template arguments, so each use of Row is a plain function that
  // can stand in the constexpr table. The mark records that the option was given, even with its
  // default value, which the values in Options cannot tell.
  g.*given = true;
  // Check uses the count to see whether --list or --history stands alone. A row that does not go
  // through Row has to raise it itself, or its option would go unnoticed beside those two.
  ++g.count;
  return parse(value, g.options);
}

using TableRow = cli::OptionRow<Given, Options>;

// A row holds an option's name, the form of its value, its help text, its reader and, where the
// setting belongs in a picture's note, its writer. Rows without a writer are skipped when settings
// are written back. The row order is also the order StillOptionRows reports. Limits and defaults
// are spelled out in the help texts, so a change to a constant needs the text changed too.
constexpr TableRow kTable[] = {
    {"scene", "N|NAME|random",
     "the scene's number or its procedure's name as --list\n"
     "prints them, the name in any case (27, LORENZ2, hop3); or\n"
     "random: a scene and a seed at random, said on a line on\n"
     "standard error and in the picture's note (not with --seed,\n"
     "--draws or --generator)",
     Row<&Given::scene, ParseScene>, WriteScene},
    {"points", "P",
     "how long the run is: its time is up after P points of the\n"
     "orbit (default 2000000; 1 to 9223372036854775807). The\n"
     "show draws far more in a scene: tens to hundreds of\n"
     "millions of points in its 10 seconds, as fast as the\n"
     "machine goes",
     Row<&Given::points, ParsePoints>, WritePoints},
    {"draws", "LIST",
     "the first random draws, comma-separated decimals, each\n"
     "rounded to single precision and in [0, 1); after them the\n"
     "seeded generator goes on",
     Row<&Given::draws, ParseDraws>, WriteDraws},
    {"seed", "S",
     "seed of the generator, 0 to 18446744073709551615 (default\n"
     "1): the same command always gives the same picture",
     Row<&Given::seed, ParseSeed>, WriteSeed},
    {"generator", "STATE",
     "draw from the show's own generator (xoshiro256**) instead,\n"
     "going on from STATE: four 64-bit hex words,\n"
     "comma-separated, as the show's scene log writes them after\n"
     "generator=. Not with --draws or --seed",
     Row<&Given::generator, ParseGenerator>, WriteGenerator},
    {"replay", "LINE|FILE.png",
     "draw again the scene that a line of the show's scene log\n"
     "describes (\"start scene=...\" or \"end scene=...\"): the\n"
     "same orbit, the same colours, and from an end line the\n"
     "same number of points; a start line needs --points. At the\n"
     "line's size and dot unless --size or --dot is given. The\n"
     "line gives the scene and the generator: not with --scene,\n"
     "--generator, --draws or --seed. Or draw again a picture\n"
     "attractor-still wrote, from the note in its \"Comment\"\n"
     "text chunk (the command that drew it: scene, size, dot,\n"
     "points, draws and seed or generator, and the render's\n"
     "options): pixel for pixel at its size, or at the --size,\n"
     "--dot and render options given; not with --points either.\n"
     "--replay - reads standard input (a pipe or a file, never a\n"
     "terminal), and a FIFO or a device is read the same way: a\n"
     "PNG when it is one, else one line of the scene log. A FIFO\n"
     "that nothing writes to within 5 s is refused. Or last: the\n"
     "latest scene in the show's history that ended (last-1 the\n"
     "one before, and so on; see --history)",
     [](std::string_view value, Given& g) {
       // ParseReplay gets the whole Given, not just its Options, so this row cannot use Row and
       // counts itself.
       ++g.count;
       return ParseReplay(value, g);
     }},
    {"history", "[FILE]",
     "list the scenes the show has kept in its history, one a line\n"
     "(the latest last): the name --replay takes (last, last-1,\n"
     "...), when it ended, the monitor, the scene and its points.\n"
     "With --replay last...: the history to read. FILE: another\n"
     "history than the show's own,\n"
     "$XDG_STATE_HOME/attractor-show/history.log\n"
     "(~/.local/state/attractor-show/history.log)",
     [](std::string_view value, Given& g) {
       // The value is kept as it is. For a plain listing, Check puts the show's own history in
       // place of an empty one.
       g.history = true;
       ++g.count;
       g.options.history = value;
       return std::string();
     }},
    {"size", "WxH", "surface in pixels, each side 1 to 16384 (default 1024x768)",
     Row<&Given::size, ParseSize>, WriteSize},
    {"dot", "N",
     "each point as a block of N x N pixels about its own, 1 to\n"
     "8 (default 1), for large and high-density screens. Not\n"
     "with --trace, which lists positions",
     Row<&Given::dot, ParseDot>, WriteDot},
    {"render", "palette|density",
     "how the pixels are coloured. palette (the default): as the\n"
     "show draws them, each pixel the palette colour of the last\n"
     "point on it (4-bit palette PNG). density: each pixel\n"
     "coloured by a tone of how many points fell on it, n (see\n"
     "--tone and --colours): the log curve is\n"
     "(log(1+n)/log(1+n_max))^(1/G), n_max the most visited\n"
     "pixel's; black where none fell (8-bit RGB PNG). Its\n"
     "counts take 4 bytes for every pixel drawn with a colour\n"
     "map: 3840x2160 takes 32 MiB, with --supersample 2 127 MiB,\n"
     "with 4 506 MiB; 1 GiB holds 268 million (16384x16384, or\n"
     "8192x8192 with --supersample 2). In the points' own colours\n"
     "(mean, scene) their sums take 12 bytes more: 16 bytes a\n"
     "pixel, 127 MiB, 506 MiB and 2.0 GiB; 1 GiB holds 67 million\n"
     "(10922x6144, or 5461x3072 with --supersample 2). A picture\n"
     "whose counts do not fit in the memory available is refused\n"
     "(status 1)",
     Row<&Given::render, ParseRender>, WriteRender},
    {"gamma", "G",
     "the density render's log tone curve, 0.5 to 5 (default\n"
     "2.2): larger shows the rarely visited pixels brighter.\n"
     "Given alone it chooses --tone log",
     Row<&Given::gamma, ParseGamma>, WriteGamma},
    {"supersample", "N",
     "the density render drawn N times as large in each direction\n"
     "(1 to 4, default 1) and each pixel the mean of its N x N\n"
     "block, so lines are smooth. A --dot is drawn N times as\n"
     "large too: dot times N at most 8",
     Row<&Given::supersample, ParseSupersample>, WriteSupersample},
    {"colours", "NAME",
     "the density render's colours: a colour map the tone runs\n"
     "along, from its dark end for the rarely visited pixels to\n"
     "its bright end for the most visited: fire (the default;\n"
     "black, red, orange, white), viridis (purple, teal, yellow),\n"
     "inferno (black, purple, orange, pale yellow) or magma\n"
     "(black, purple, rose, cream); or the points' own colours:\n"
     "scene (the hue of their mean, kept saturated, lit by the\n"
     "tone) or mean (their mean colour darkened by the tone, as\n"
     "the density render drew before it had colour maps)",
     Row<&Given::colours, ParseColours>, WriteColours},
    {"tone", "log|equalize",
     "the density render's tone of a pixel hit n times: equalize\n"
     "(the default; histogram equalisation: the middle of the\n"
     "share of the lit pixels hit n times or fewer, so that every\n"
     "tone is as common as any other and both the rare outskirts\n"
     "and the dense core keep their detail) or log (the curve\n"
     "--render describes, shaped by --gamma; the default with a\n"
     "--gamma)",
     Row<&Given::tone, ParseTone>, WriteTone},
    {"output", "FILE",
     "the PNG to write, its name ending in .png in any case\n"
     "(default: the procedure's name, .png). A file is written\n"
     "to a temporary file beside it and renamed over it, so a\n"
     "failure leaves no partial file; through a symbolic link,\n"
     "the file it leads to is the one replaced; a device or a\n"
     "FIFO is written where it is, whatever its name. --output -\n"
     "writes the PNG to standard output (never to a terminal)",
     Row<&Given::output, ParseOutput>},
    {"animate", "FILE.gif|-",
     "draw the run as the show draws it at a pace, frame by frame,\n"
     "into an animated GIF (- for standard output, never a\n"
     "terminal): each frame the picture after its share of the\n"
     "points, the show's palette, looping, and the last frame the\n"
     "picture --points P gives for P = pace x seconds. Written\n"
     "whole or not at all, as a PNG is. Not with --output,\n"
     "--points, --trace or a density render",
     Row<&Given::animate, ParseAnimate>},
    {"format", "gif|y4m",
     "what --animate writes: gif (the default, unless the file\n"
     "name ends in .y4m), or y4m: a YUV4MPEG2 stream (4:2:0) for\n"
     "a video encoder: ... --animate - --format y4m | ffmpeg -i -\n"
     "out.mp4",
     Row<&Given::format, ParseFormat>},
    {"pace", "N",
     "--animate's points a second, 1000 to 100000000 (default\n"
     "300000, the show's in a screen saver's window)",
     Row<&Given::pace, ParsePace>},
    {"fps", "F", "--animate's frames a second, 1 to 50 (default 30)", Row<&Given::fps, ParseFps>},
    {"seconds", "S", "--animate's length in seconds, 1 to 3600 (default 10)",
     Row<&Given::seconds, ParseSeconds>},
    {"count", "N",
     "draw N pictures (1 to 10000) into the directory --output\n"
     "DIR/ names, each named by its scene and seed (Hop3-7.png):\n"
     "with a named scene the seeds from --seed on, with --scene\n"
     "random each at random. None is dark: as with --skip-dark, a\n"
     "seed whose picture is dark is passed over for the next",
     Row<&Given::count_given, ParseCount>},
    {"skip-dark", "",
     "a picture that lights less than 0.5% of its pixels is not\n"
     "written: the next seed is drawn instead (each passed over\n"
     "is said on standard error), and after 100 dark seeds in a\n"
     "row the run gives up (status 1). Not with --generator or\n"
     "--replay, whose draws have no next seed",
     Row<&Given::skip_dark>},
    {"trace", "",
     "print the run instead of writing a PNG: \"surface W H\",\n"
     "then \"clear\" for every clear and \"h v c\" for every\n"
     "point plotted, in call order: c the palette index, h and v\n"
     "the position in the show's logical units from the top-left\n"
     "corner. The surface is 11520 units tall at any size, 15\n"
     "units a pixel at 768 rows: 15360 x 11520 at the default\n"
     "1024x768, and a pixel of a surface H rows tall is 11520/H\n"
     "units square",
     Row<&Given::trace>},
    {"list", "", "print the scene table: number, name and family, one scene a\nline",
     Row<&Given::list>},
    {"version", "", "print the version and end", Row<&Given::version>},
    {"help", "", "print this text and end",
     [](std::string_view, Given& g) {
       // Only the mode is set: ParseOptions skips Check for help, so neither a mark nor the count
       // is needed.
       g.options.mode = Mode::kHelp;
       return std::string();
     }},
};

// The density render's options against the rest.
std::string CheckRender(const Given& g) {
  const Options& o = g.options;
  // These are the marks, not the values, so --gamma 2.2 counts as given although it is the
  // default.
  const bool density_options = g.gamma || g.supersample || g.colours || g.tone;
  if (o.trace && (g.render || density_options)) {
    return "--trace lists positions; it takes no --render, --gamma, --supersample, --colours or "
           "--tone (see --help)";
  }
  // o.render is the final choice here, because Check calls this after a picture's note has been
  // taken up.
  if (o.render == Render::kPalette && density_options) {
    // The first option given, in this order, is the one named. The last case needs no test: one of
    // the four was given, and it was none of the first three.
    const char* name = g.gamma         ? "--gamma"
                       : g.supersample ? "--supersample"
                       : g.colours     ? "--colours"
                                       : "--tone";
    return std::string(name) +
           " shapes the density render only: give --render density (see --help)";
  }
  // Both marks are needed. A --gamma without --tone has already made the tone log in Check, and a
  // --tone equalize without --gamma has nothing to clash with.
  if (g.gamma && g.tone && o.tone == Tone::kEqualize) {
    return "--gamma shapes the log tone curve; --tone equalize has none (see --help)";
  }
  // Each value is within its own limit by now, but the block drawn is their product: dot 2 with
  // supersample 4 gives 8 and passes, dot 3 with supersample 3 gives 9 and is refused.
  if (o.render == Render::kDensity &&
      o.dot * o.supersample > attractors::PictureCanvas::kLargestDot) {
    return "--dot " + std::to_string(o.dot) + " with --supersample " +
           std::to_string(o.supersample) + " would draw blocks of " +
           std::to_string(o.dot * o.supersample) + " pixels, and 8 is the most (see --help)";
  }
  return "";
}

// --animate and the options that shape it, against the rest.
std::string CheckAnimation(Given& g) {
  Options& o = g.options;
  if (!g.animate) {
    // Without --animate these options would have no effect, so the first one found is refused
    // rather than ignored.
    for (const auto& [given, name] : {std::pair{g.format, "--format"},
                                      {g.pace, "--pace"},
                                      {g.fps, "--fps"},
                                      {g.seconds, "--seconds"}}) {
      if (given) {
        return std::string(name) +
               " shapes an animation only: give --animate FILE.gif (see --help)";
      }
    }
    return "";
  }
  // The first clash in this order is the one reported. --colours and --tone are not listed because
  // an animation is drawn with the palette render, for which CheckRender refuses them.
  for (const auto& [given, name] : {std::pair{g.trace, "--trace"},
                                    {g.output, "--output"},
                                    {g.points, "--points"},
                                    {g.gamma, "--gamma"},
                                    {g.supersample, "--supersample"},
                                    {g.count_given, "--count"},
                                    {g.skip_dark, "--skip-dark"}}) {
    if (given) {
      return std::string("--animate takes no ") + name +
             ": it draws --pace points a second for --seconds, as the show draws them, into "
             "its own file (see --help)";
    }
  }
  // Only a density render asked for on the command line is refused; --render palette may be given.
  // A density render that comes from a replayed picture's note is set back to palette in Check.
  if (g.render && o.render == Render::kDensity) {
    return "--animate takes no --render density: it draws as the show draws (see --help)";
  }
  // An explicit --format wins over the file name. The ending is compared exactly, so out.y4m
  // chooses the stream but out.Y4M does not.
  if (!g.format && o.animation.ends_with(".y4m")) o.format = AnimationFormat::kY4m;
  return "";
}

// --count, --skip-dark and --output DIR/ against the rest.
std::string CheckSeeds(Given& g) {
  Options& o = g.options;
  // With --count, the pictures' directory; without, a name ending in / is
  // refused as a directory is.
  o.output_dir = g.count_given && o.output.ends_with('/');
  // --count brings the skipping of dark pictures with it, so the code that draws has one setting
  // to look at.
  o.skip_dark = g.skip_dark || g.count_given;
  const char* name = g.count_given ? "--count" : "--skip-dark";
  // Passing over a dark picture means going on to the next seed, so the draws must come from a
  // seed. A generator state, a log line and a picture's note are all refused here.
  if ((g.count_given || g.skip_dark) && (g.generator || g.replay || g.note_args)) {
    return std::string(name) + " draws the next seed in place of a dark picture; " +
           (g.generator ? "--generator" : "--replay") + " gives draws that have none (see --help)";
  }
  if (o.trace && (g.count_given || g.skip_dark)) {
    return std::string("--trace prints one run; it takes no ") + name + " (see --help)";
  }
  // This also catches --count with no --output at all, since an empty name does not end in a
  // slash. A single file name could not hold several pictures.
  if (g.count_given && !o.output_dir) {
    return "--count " + std::to_string(o.count) +
           " needs --output DIR/ (ending in /): the pictures are named by scene and seed there "
           "(see --help)";
  }
  return "";
}

// The options against each other.
std::string Check(Given& g) {
  // The steps run in a fixed order: the modes that draw nothing end first, then a replay fills in
  // its settings, and only then are the settings tested against each other. A new test on the
  // scene or the render belongs after the replay steps, or it would judge values that are not
  // final.
  Options& o = g.options;
  // The version is printed whatever else was given, so this comes before the tests that could
  // refuse the rest.
  if (g.version) {
    o.mode = Mode::kVersion;
    return "";
  }
  if (g.list) {
    o.mode = Mode::kList;
    // The count includes --list itself, so more than 1 means something was given beside it.
    return g.count > 1 ? "--list takes no other options (see --help)" : "";
  }
  o.trace = g.trace;
  // --history has two uses. Without a --replay last it lists the history, and this branch always
  // returns; with one it only names the history to read, and the run goes on below.
  if (g.history && !g.replay_back) {
    if (g.replay || g.note_args) {
      return "--history names the history that --replay last reads, not a line or a picture "
             "(see --help)";
    }
    if (g.count > 1) return "--history lists the history and takes no other options (see --help)";
    o.mode = Mode::kHistory;
    // An empty name means the show's own history. If that cannot be named either, the error says
    // so.
    if (o.history.empty()) o.history = TheShowsHistory();
    return o.history.empty() ? kNoHistoryPlace : "";
  }
  if (g.replay_back) {
    // This comes before the g.replay and g.note_args branches, so an entry taken from the history
    // can be handled by them like one given directly.
    if (std::string error = TakeFromHistory(g); !error.empty()) return error;
  }
  // The animation's options are tested before a replayed line or note is taken up, so that its
  // settings are not mistaken for options that clash with --animate.
  if (std::string error = CheckAnimation(g); !error.empty()) return error;
  if (g.replay) {
    if (std::string error = TakeReplay(g); !error.empty()) return error;
  }
  if (g.note_args) {
    if (std::string error = TakeNote(g); !error.empty()) return error;
    // An animation is drawn as the show draws, whatever render the picture had.
    if (g.animate) o.render = Render::kPalette;
  }
  if (g.generator && (g.draws || g.seed)) {
    return std::string("--generator takes no ") + (g.draws ? "--draws" : "--seed") +
           ": the show's generator makes every draw (see --help)";
  }
  // With a random scene o.scene is still null and is chosen later, so the missing-scene test below
  // must not see it. An option that fixes the draws would contradict the random choice of seed.
  if (o.random_scene) {
    const char* name = g.generator ? "--generator"
                       : g.draws   ? "--draws"
                       : g.seed    ? "--seed"
                                   : nullptr;
    if (name != nullptr) {
      return std::string("--scene random chooses the scene and the seed; it takes no ") + name +
             " (see --help)";
    }
  } else if (o.scene == nullptr) {
    // This is tested only after the replay steps, because a replay gives the scene in place of
    // --scene.
    return "missing --scene or --replay (see --help)";
  }
  if (std::string error = CheckSeeds(g); !error.empty()) return error;
  if (o.trace && g.output) {
    return "--trace prints to standard output; it takes no --output (see --help)";
  }
  // Only a name the user gave needs the test: the names OutputPath makes up end in .png already.
  if (g.output) {
    if (std::string fault = OutputNameFault(o.output); !fault.empty()) return fault;
  }
  if (o.trace && g.dot) return "--trace lists positions; it takes no --dot (see --help)";
  // Without this, a --gamma given alone would leave the tone at equalize, its default, and shape
  // nothing. It stands before CheckRender so that the tone is settled when the render options are
  // tested.
  if (g.gamma && !g.tone) o.tone = Tone::kLog;  // the curve it shapes
  return CheckRender(g);
}

}  // namespace

ParseResult ParseOptions(const std::vector<std::string>& args) {
  Given given;
  ParseResult result;
  result.error = cli::ReadOptions<Given, Options>(args, kTable, "help", given);
  // The options are tested against each other only when each was read without error, and not at
  // all for help, so --help works beside options that contradict each other.
  if (result.ok() && given.options.mode != Mode::kHelp) result.error = Check(given);
  // The options are copied even after an error and may then hold a refused or half-read value, so
  // a caller must test ok() before using them.
  result.options = given.options;
  return result;
}

std::vector<StillOptionRow> StillOptionRows() {
  std::vector<StillOptionRow> rows;
  // The flag says whether the option has a writer, which is what makes WriteBackOption able to add
  // something for it.
  for (const TableRow& row : kTable) rows.push_back({row.name, row.write_back != nullptr});
  return rows;
}

// Appends one option's current setting to args. Nothing is added for an unknown name, for a row
// without a writer, or where the writer finds that the setting does not apply, such as the tone of
// a palette picture.
void WriteBackOption(std::string_view name, const Options& options,
                     std::vector<std::string>& args) {
  for (const TableRow& row : kTable) {
    if (row.name == name && row.write_back != nullptr) row.write_back(options, args);
  }
}

// Where the picture goes. Unless --output names a single file, the scene's name is used, so after
// --scene random a scene must have been chosen before this is called.
std::string OutputPath(const Options& options) {
  if (options.output_dir) {
    // CheckSeeds sets output_dir only when the name ends in a slash, so none is added: "out/",
    // Hop3 and seed 7 give out/Hop3-7.png. The seed in the name keeps pictures of one scene apart.
    return options.output + std::string(options.scene->name) + "-" + std::to_string(options.seed) +
           ".png";
  }
  if (!options.output.empty()) return options.output;
  return std::string(options.scene->name) + ".png";
}

// The option descriptions come from kTable, but the synopsis lines are written by hand, so a new
// option has to be added here as well as to the table.
std::string UsageText() {
  return "Usage:\n"
         "  attractor-still --scene <1.." +
         std::to_string(attractors::kSceneCount) +
         " | procedure name> [--points P]\n"
         "                  [--draws r1,r2,...] [--seed S] [--size WxH] [--dot N]\n"
         "                  [--output FILE.png | -] [--trace]\n"
         "  attractor-still --scene N|NAME --generator STATE [--points P] [...]\n"
         "  attractor-still --replay LINE [--points P] [--size WxH] [--dot N] [...]\n"
         "  attractor-still --replay FILE.png [--size WxH] [--dot N] [--output FILE]\n"
         "  attractor-still --replay - [...] < FILE.png   (or a scene log line)\n"
         "  attractor-still --replay last|last-N [--history FILE] [--size WxH] [...]\n"
         "  attractor-still --history [FILE]\n"
         "  attractor-still ... --render density [--gamma G] [--supersample N]\n"
         "                  [--colours NAME] [--tone log|equalize]\n"
         "  attractor-still --scene N|NAME|random ... [--skip-dark]\n"
         "                  [--count N --output DIR/]\n"
         "  attractor-still ... --animate FILE.gif|- [--format gif|y4m] [--pace N]\n"
         "                  [--fps F] [--seconds S]\n"
         "  attractor-still --list | --version | --help\n"
         "\n"
         "Runs one attractor from a fresh state, as the show would, and keeps the picture.\n"
         "Each picture holds the command that draws it again in a \"Comment\" text\n"
         "chunk (and the program's name and version in \"Software\"): --replay FILE.png\n"
         "reads it.\n"
         "\n" +
         cli::OptionLines<Given, Options>(kTable) +
         "\n"
         "Each option may also be written with one dash (-scene 1), and a value after\n"
         "the option or after '=' (--scene=1, -size=800x600); each may be given once,\n"
         "by its whole name.\n"
         "--list takes no other options; --help shows this text whatever else is given.\n"
         "Exit status: 0 done, 2 bad arguments, 1 a file or output could not be written.\n";
}

std::string VersionText() {
  return std::string("attractor-still ") + ATTRACTOR_SHOW_VERSION + "\n";
}

}  // namespace still

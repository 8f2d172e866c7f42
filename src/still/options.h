#pragma once

// The command line of attractor-still.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "attractors/random_generators.h"
#include "attractors/scenes.h"
#include "colour_maps.h"
#include "common/option_table.h"
#include "shell/show/show_options.h"

namespace still {

enum class Mode { kRender, kList, kHistory, kHelp, kVersion };

// How a picture's pixels are coloured: as the show does (the last point's
// palette colour), or by the orbit's density (hits counted, tone-mapped).
enum class Render { kPalette, kDensity };

inline constexpr double kDefaultGamma = 2.2;
inline constexpr double kLeastGamma = 0.5;
inline constexpr double kGreatestGamma = 5.0;
inline constexpr int kLargestSupersample = 4;

// What --animate writes: an animated GIF, or a YUV4MPEG2 stream for a video
// encoder.
enum class AnimationFormat { kGif, kY4m };
inline constexpr int kDefaultFramesPerSecond = 30;
// GIF keeps time in hundredths of a second, and viewers stretch frames
// shorter than two of them.
inline constexpr int kMostFramesPerSecond = 50;
inline constexpr int kDefaultAnimationSeconds = 10;

inline constexpr int64_t kDefaultPoints = 2'000'000;
inline constexpr uint64_t kDefaultSeed = 1;
inline constexpr int kDefaultWidth = 1024;
inline constexpr int kDefaultHeight = 768;
// Larger sides would only exhaust memory (one byte a pixel: 256 MiB at the limit).
inline constexpr int kMaxSide = 16384;

struct Options {
  Mode mode = Mode::kRender;
  const attractors::Scene* scene = nullptr;
  int64_t points = kDefaultPoints;
  std::vector<float> draws;
  uint64_t seed = kDefaultSeed;
  // The show's generator from this state instead of the draws and the seed.
  std::optional<attractors::Xoshiro256::State> generator;
  int width = kDefaultWidth;
  int height = kDefaultHeight;
  int dot = 1;         // a point as a block of dot x dot pixels
  std::string output;  // empty: the procedure's name, ".png"
  bool trace = false;
  Render render = Render::kPalette;
  double gamma = kDefaultGamma;      // density only
  int supersample = 1;               // density only: drawn this many times as large
  Colours colours = Colours::kFire;  // density only
  Tone tone = Tone::kEqualize;       // density only; --gamma alone chooses kLog
  bool random_scene = false;         // scene and seed chosen at random as the run starts
  bool skip_dark = false;            // a dark picture passed over for the next seed
  int count = 1;                     // pictures, each with a seed of its own
  bool output_dir = false;           // `output` a directory: files named by scene and seed
  // The show's history: listed (Mode::kHistory), or where --replay last
  // found its line.
  std::string history;
  // Said on standard error before the run: the history's lines that were
  // skipped, each a word.
  std::vector<std::string> notices;
  // --animate: the run drawn at a pace, frame by frame, to this file ("-":
  // standard output). Empty: a still.
  std::string animation;
  AnimationFormat format = AnimationFormat::kGif;
  int64_t pace = shell::kHostWindowPace;  // points a second, as the show in a saver's window
  int fps = kDefaultFramesPerSecond;
  int seconds = kDefaultAnimationSeconds;
};

// A picture lighting less than this share of its pixels is dark.
inline constexpr double kLeastLitShare = 0.005;
// A scene dark for this many seeds in a row is given up.
inline constexpr int kDarkSeedsTried = 100;
inline constexpr int kLargestCount = 10000;

// Exit statuses.
inline constexpr int kStatusBadInput = 2;
inline constexpr int kStatusIoFailure = 1;

using ParseResult = cli::Parsed<Options>;

// Parses the arguments after the program name.
ParseResult ParseOptions(const std::vector<std::string>& args);

// An option of attractor-still's, and whether it writes its value back
// (WriteBackOption).
struct StillOptionRow {
  std::string_view name;  // without dashes
  bool written_back = false;
};
// Every option, in the order --help lists them.
std::vector<StillOptionRow> StillOptionRows();

// Appends the argument that gives a reader the value the option `name`
// (without dashes) has in `options`, as "--name=value": nothing for an
// option that writes nothing back, nor where its value plays no part in the
// picture (the seed beside the show's generator, the density render's
// settings beside the palette's).
void WriteBackOption(std::string_view name, const Options& options, std::vector<std::string>& args);

// The file a render writes: with a directory, NAME-SEED.png in it.
std::string OutputPath(const Options& options);

// What --help and --version print.
std::string UsageText();
std::string VersionText();

}  // namespace still

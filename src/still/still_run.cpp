#include "still_run.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "animation.h"
#include "attractors/frame.h"
#include "attractors/scene_table.h"
#include "available_memory.h"
#include "common/quoted.h"
#include "common/scene_history.h"
#include "density_tones.h"
#include "drawing_note.h"
#include "gif_writer.h"
#include "headless_platform.h"
#include "output_file.h"
#include "png_writer.h"
#include "recorder.h"
#include "y4m_writer.h"

namespace still {

namespace {

constexpr const char* kProgram = "attractor-still";

int Failed(std::FILE* err, const std::string& message, int status) {
  std::fprintf(err, "%s: %s\n", kProgram, message.c_str());
  return status;
}

DrawSource DrawsOf(const Options& o) {
  return o.generator ? DrawSource(*o.generator) : DrawSource(o.draws, o.seed);
}

// One run from a fresh state, every field zero as after Load, calling the
// scene's procedure directly until the tick during pump `points` ends it.
void TraceOnce(const Options& o, const attractors::SurfaceUnits& units, Recorder& recorder) {
  attractors::ShowState state{};
  HeadlessPlatform platform(state, units, DrawsOf(o), o.points, recorder);
  attractors::Show show{state, platform};
  o.scene->procedure(show);
}

// The same run drawn straight into the host's surface.
template <class Host>
void DrawOnce(const Options& o, attractors::ShowState& state, Host& host, int dot) {
  using Canvas = std::remove_reference_t<decltype(host.Canvas())>;
  host.SetDot(dot);
  attractors::BasicShow<Canvas> show{state, host.Canvas()};
  attractors::SceneTableOn<Canvas>()[o.scene->number - 1].procedure(show);
  host.RunEnded();
}

// A picture drawn and not yet written.
class Drawing {
 public:
  virtual ~Drawing() = default;
  // The share of the picture's pixels that any point lit.
  virtual double LitShare() const = 0;
  virtual bool Write(std::FILE* png, std::string& error) const = 0;
};

class PaletteDrawing final : public Drawing {
 public:
  PaletteDrawing(const Options& o, Progress* progress)
      : options_(o), host_(state_, o.width, o.height, DrawsOf(o), o.points, progress) {
    DrawOnce(o, state_, host_, o.dot);
  }
  double LitShare() const override {
    const IndexRows rows = host_.Rows();
    size_t lit = 0;
    for (int y = 0; y < rows.height; ++y) {
      const uint8_t* row = rows.pixels + y * rows.pitch;
      lit += static_cast<size_t>(std::count_if(row, row + rows.width, [](uint8_t p) { return p; }));
    }
    return static_cast<double>(lit) / (static_cast<double>(rows.width) * rows.height);
  }
  bool Write(std::FILE* png, std::string& error) const override {
    return WritePalettePng(png, host_.Rows(), NoteChunks(options_), error);
  }

 private:
  const Options options_;
  attractors::ShowState state_{};
  PictureHost host_;
};

// Drawn `supersample` times as large, a dot as well, and filtered down:
// counted on a DensityHost, or a CountsHost when the colours need only the
// counts.
template <class Host>
class DensityDrawing final : public Drawing {
 public:
  DensityDrawing(const Options& o, Progress* progress)
      : options_(o),
        host_(state_, o.width * o.supersample, o.height * o.supersample, DrawsOf(o), o.points,
              progress) {
    DrawOnce(o, state_, host_, o.dot * o.supersample);
  }
  // A picture pixel is lit when a point fell anywhere in its block.
  double LitShare() const override {
    const int factor = options_.supersample;
    const size_t drawn_width = static_cast<size_t>(host_.Width());
    size_t lit = 0;
    for (int y = 0; y < options_.height; ++y) {
      for (int x = 0; x < options_.width; ++x) {
        bool any = false;
        for (int dy = 0; dy < factor && !any; ++dy) {
          const auto* cell = host_.Pixels() + (static_cast<size_t>(y) * factor + dy) * drawn_width +
                             static_cast<size_t>(x) * factor;
          for (int dx = 0; dx < factor; ++dx) any = any || attractors::HitsOf(cell[dx]) != 0;
        }
        lit += any;
      }
    }
    return static_cast<double>(lit) / (static_cast<double>(options_.width) * options_.height);
  }
  bool Write(std::FILE* png, std::string& error) const override {
    const Options& o = options_;
    const DensityTones tones(host_.Pixels(), o.width, o.height, o.supersample,
                             ToneSettings{o.colours, o.tone, o.gamma});
    return WriteRgbPng(
        png, o.width, o.height, [&tones](int row, uint8_t* rgb) { tones.Row(row, rgb); },
        NoteChunks(o), error);
  }

 private:
  const Options options_;
  attractors::ShowState state_{};
  Host host_;
};

std::unique_ptr<Drawing> Draw(const Options& o, Progress* progress) {
  switch (o.render) {
    case Render::kPalette:
      return std::make_unique<PaletteDrawing>(o, progress);
    case Render::kDensity:
      if (NeedsPointColours(o.colours)) {
        return std::make_unique<DensityDrawing<DensityHost>>(o, progress);
      }
      return std::make_unique<DensityDrawing<CountsHost>>(o, progress);
  }
  return nullptr;
}

}  // namespace

std::string DensityMemoryProblem(const Options& o, std::optional<uint64_t> available) {
  const uint64_t bytes = DensityBytes(o.width, o.height, o.supersample, o.colours);
  if (!available || bytes <= *available) return "";
  // One format string, not a chain of pieces: the message stays one string
  // in the program, as a spell checker of the package reads it.
  char drawn[64] = "";
  if (o.supersample > 1)
    std::snprintf(drawn, sizeof drawn, " drawn %d times as large", o.supersample);
  char text[320];
  std::snprintf(text, sizeof text,
                "not enough memory for a %dx%d density render%s: its counts take %llu MiB (%llu "
                "bytes for every pixel drawn), and %llu MiB are available (see --help)",
                o.width, o.height, drawn, static_cast<unsigned long long>(bytes >> 20),
                static_cast<unsigned long long>(DensityCellBytes(o.colours)),
                static_cast<unsigned long long>(*available >> 20));
  return text;
}

namespace {

int WriteTo(std::FILE* out, std::FILE* err, const char* what) {
  if (std::fflush(out) != 0 || std::ferror(out)) {
    return Failed(err, std::string("cannot write ") + what + ": " + std::strerror(errno),
                  kStatusIoFailure);
  }
  return 0;
}

int Print(const std::string& text, std::FILE* out, std::FILE* err, const char* what) {
  std::fwrite(text.data(), 1, text.size(), out);
  return WriteTo(out, err, what);
}

int List(std::FILE* out, std::FILE* err) {
  for (const attractors::SceneFacts& scene : attractors::kSceneFacts) {
    const std::string_view family = scene.family->name;
    std::fprintf(out, "%d %.*s %.*s\n", scene.number, static_cast<int>(scene.name.size()),
                 scene.name.data(), static_cast<int>(family.size()), family.data());
  }
  return WriteTo(out, err, "the scene list");
}

int Trace(const Options& o, const attractors::SurfaceUnits& units, std::FILE* out, std::FILE* err) {
  // Millions of lines: a large buffer keeps the run from waiting on writes.
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  TraceRecorder trace(out);
  trace.Surface(units.Width(), units.Height());
  TraceOnce(o, units, trace);
  return WriteTo(out, err, "the trace");
}

// A scene and a seed at random.
void ChooseScene(Options& o, std::random_device& random) {
  const auto draw32 = [&random] { return static_cast<uint32_t>(random()); };
  o.scene = &attractors::SceneTable()[draw32() % attractors::kSceneCount];
  o.seed = 1 + draw32() % UINT32_MAX;
}

// Draws the picture `o` describes; with --skip-dark, the next seed in place
// of a dark one, `o.seed` left at the one drawn. nullptr with `error` set
// when every seed tried was dark.
std::unique_ptr<Drawing> DrawLit(Options& o, std::FILE* err, std::string& error) {
  const uint64_t first = o.seed;
  for (int tried = 0;; ++tried) {
    // A long run on a terminal says how far it has come.
    std::optional<Progress> progress;
    if (isatty(fileno(err))) progress.emplace(err, o.points);
    std::unique_ptr<Drawing> drawing = Draw(o, progress ? &*progress : nullptr);
    progress.reset();
    if (!o.skip_dark) return drawing;
    const double lit = drawing->LitShare();
    if (lit >= kLeastLitShare) return drawing;
    std::fprintf(err, "%s: %s with seed %llu lights %.2f%% of the picture: passed over\n", kProgram,
                 std::string(o.scene->name).c_str(), static_cast<unsigned long long>(o.seed),
                 lit * 100.0);
    if (tried + 1 == kDarkSeedsTried) {
      error = std::string(o.scene->name) +
              " lit less than 0.5% of the picture with each seed from " + std::to_string(first) +
              " to " + std::to_string(o.seed) + " (see --help)";
      return nullptr;
    }
    ++o.seed;
  }
}

// What a picture at random, or one of several, was drawn with.
void SayScene(std::FILE* err, const Options& o, const std::string& path) {
  std::fprintf(err, "%s: scene %s, seed %llu%s%s\n", kProgram, std::string(o.scene->name).c_str(),
               static_cast<unsigned long long>(o.seed), path.empty() ? "" : ": ", path.c_str());
}

// One picture. A file named on the command line is opened before the run,
// so that a bad path fails at once; in a directory the name holds the seed
// drawn, known once the picture is.
int WritePicture(Options& o, std::FILE* out, std::FILE* err) {
  // A picture whose note could not be read back is not written at all.
  if (std::string problem = NoteLengthProblem(o); !problem.empty()) {
    return Failed(err, problem, kStatusBadInput);
  }
  std::optional<OutputFile> file;
  if (!o.output_dir) {
    file.emplace(OutputPath(o), fileno(out));
    if (!file->Open()) return Failed(err, file->error(), kStatusIoFailure);
  }
  std::string error;
  const std::unique_ptr<Drawing> drawing = DrawLit(o, err, error);
  if (!drawing) return Failed(err, error, kStatusIoFailure);
  if (!file) {
    file.emplace(OutputPath(o), fileno(out));
    if (!file->Open()) return Failed(err, file->error(), kStatusIoFailure);
  }
  std::string png_error;
  if (!drawing->Write(file->stream(), png_error)) {
    file->Abandon(png_error);
    return Failed(err, file->error(), kStatusIoFailure);
  }
  if (!file->Commit()) return Failed(err, file->error(), kStatusIoFailure);
  if (o.random_scene || o.output_dir) SayScene(err, o, o.output_dir ? OutputPath(o) : "");
  return 0;
}

int DrawPictures(const Options& o, std::FILE* out, std::FILE* err) {
  if (o.render == Render::kDensity) {
    if (std::string problem = DensityMemoryProblem(o, AvailableMemory()); !problem.empty()) {
      return Failed(err, problem, kStatusIoFailure);
    }
  }
  if (o.output_dir) {
    std::error_code error;
    if (!std::filesystem::is_directory(o.output, error)) {
      return Failed(err, "--output " + common::Quoted(o.output) + " is not a directory",
                    kStatusIoFailure);
    }
  }
  std::random_device random;
  std::set<std::pair<int, uint64_t>> drawn;
  uint64_t next_seed = o.seed;
  while (static_cast<int>(drawn.size()) < o.count) {
    Options picture = o;
    if (o.random_scene) {
      ChooseScene(picture, random);
    } else {
      picture.seed = next_seed;
    }
    // A scene and seed drawn at random twice would be the same picture.
    if (drawn.contains({picture.scene->number, picture.seed})) continue;
    if (const int status = WritePicture(picture, out, err); status != 0) {
      return status;
    }
    drawn.insert({picture.scene->number, picture.seed});
    next_seed = picture.seed + 1;
  }
  return 0;
}

std::unique_ptr<FrameWriter> WriterOf(const Options& o, std::FILE* stream) {
  switch (o.format) {
    case AnimationFormat::kGif:
      return std::make_unique<GifWriter>(stream, o.width, o.height, o.fps);
    case AnimationFormat::kY4m:
      return std::make_unique<Y4mWriter>(stream, o.width, o.height, o.fps);
  }
  return nullptr;
}

int Animate(const Options& o, std::FILE* out, std::FILE* err) {
  OutputFile file(o.animation, fileno(out));
  if (!file.Open()) return Failed(err, file.error(), kStatusIoFailure);
  std::optional<Progress> progress;
  if (isatty(fileno(err))) progress.emplace(err, o.pace * o.seconds);
  const std::unique_ptr<FrameWriter> writer = WriterOf(o, file.stream());
  const AnimationRun run{o.scene->number, DrawsOf(o), o.width, o.height,
                         o.dot,           o.pace,     o.fps,   o.seconds};
  const bool written = DrawAnimation(run, *writer, progress ? &*progress : nullptr);
  progress.reset();
  if (!written) {
    file.Abandon(writer->error());
    return Failed(err, file.error(), kStatusIoFailure);
  }
  if (!file.Commit()) return Failed(err, file.error(), kStatusIoFailure);
  return 0;
}

}  // namespace

// The history's ended scenes, the latest last, each with the name --replay
// takes for it.
int History(const Options& o, std::FILE* out, std::FILE* err) {
  std::vector<common::SceneLogLine> ended;
  std::vector<std::string> skipped;
  std::string error;
  if (!common::ReadEndedScenes(o.history, ended, skipped, error)) {
    return Failed(err, error, kStatusIoFailure);
  }
  for (const std::string& word : skipped) std::fprintf(err, "attractor-still: %s\n", word.c_str());
  for (size_t i = 0; i < ended.size(); ++i) {
    const common::SceneLogLine& line = ended[i];
    const size_t back = ended.size() - 1 - i;
    const std::string name = back == 0 ? "last" : "last-" + std::to_string(back);
    const attractors::SceneFacts* scene = attractors::FindSceneFacts(line.scene);
    // A name the scene table does not give is the file's, and quoted.
    const std::string scene_name =
        scene != nullptr && scene->name == line.name ? line.name : common::Quoted(line.name);
    std::fprintf(out, "%-8s %-20s monitor %d  %-9s %lld points%s\n", name.c_str(),
                 line.time.empty() ? "(no time)" : line.time.c_str(), line.monitor.value_or(0),
                 scene_name.c_str(), static_cast<long long>(line.points),
                 line.skipped_dark ? ", skipped as dark" : "");
  }
  if (ended.empty()) {
    std::fprintf(err, "attractor-still: the history %s holds no ended scene yet\n",
                 common::Quoted(o.history).c_str());
  }
  return WriteTo(out, err, "the history");
}

int RunStill(const Options& o, std::FILE* out, std::FILE* err) {
  for (const std::string& word : o.notices)
    std::fprintf(err, "attractor-still: %s\n", word.c_str());
  switch (o.mode) {
    case Mode::kHelp:
      return Print(UsageText(), out, err, "the help text");
    case Mode::kVersion:
      return Print(VersionText(), out, err, "the version");
    case Mode::kList:
      return List(out, err);
    case Mode::kHistory:
      return History(o, out, err);
    case Mode::kRender:
      break;
  }
  if (!o.trace && o.animation.empty()) return DrawPictures(o, out, err);
  Options chosen = o;
  if (o.random_scene) {
    std::random_device random;
    ChooseScene(chosen, random);
    SayScene(err, chosen, "");
  }
  if (!o.animation.empty()) return Animate(chosen, out, err);
  return Trace(chosen, attractors::SurfaceUnits(o.width, o.height), out, err);
}

}  // namespace still

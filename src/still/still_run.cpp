#include "still_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "attractors/frame.h"
#include "available_memory.h"
#include "density_tones.h"
#include "drawing_note.h"
#include "headless_platform.h"
#include "output_file.h"
#include "png_writer.h"
#include "recorder.h"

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
  host.Canvas().SetDot(dot);
  attractors::BasicShow<Canvas> show{state, host.Canvas()};
  attractors::SceneTableOn<Canvas>()[o.scene->number - 1].procedure(show);
}

bool DrawPalette(const Options& o, Progress* progress, std::FILE* png, std::string& error) {
  attractors::ShowState state{};
  PictureHost host(state, o.width, o.height, DrawsOf(o), o.points, progress);
  DrawOnce(o, state, host, o.dot);
  return WritePalettePng(png, host.Rows(), NoteChunks(o), error);
}

// Drawn `supersample` times as large, a dot as well, and filtered down.
bool DrawDensity(const Options& o, Progress* progress, std::FILE* png, std::string& error) {
  attractors::ShowState state{};
  DensityHost host(state, o.width * o.supersample, o.height * o.supersample, DrawsOf(o), o.points,
                   progress);
  DrawOnce(o, state, host, o.dot * o.supersample);
  const DensityTones tones(host.Pixels(), o.width, o.height, o.supersample,
                           ToneSettings{o.colours, o.tone, o.gamma});
  return WriteRgbPng(
      png, o.width, o.height, [&tones](int row, uint8_t* rgb) { tones.Row(row, rgb); },
      NoteChunks(o), error);
}

// The density render's counts must fit in the memory there is: a picture
// larger would be drawn into swap, or ended by the kernel.
std::string DensityMemoryProblem(const Options& o) {
  const uint64_t bytes = DensityBytes(o.width, o.height, o.supersample);
  const std::optional<uint64_t> available = AvailableMemory();
  if (!available || bytes <= *available) return "";
  // One format string, not a chain of pieces: the message stays one string
  // in the program, as a spell checker of the package reads it.
  char drawn[64] = "";
  if (o.supersample > 1)
    std::snprintf(drawn, sizeof drawn, " drawn %d times as large", o.supersample);
  char text[256];
  std::snprintf(text, sizeof text,
                "not enough memory for a %dx%d density render%s: its counts take %llu MiB, and "
                "%llu MiB are available (see --help)",
                o.width, o.height, drawn, static_cast<unsigned long long>(bytes >> 20),
                static_cast<unsigned long long>(*available >> 20));
  return text;
}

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

int DrawPicture(const Options& o, std::FILE* out, std::FILE* err) {
  if (o.render == Render::kDensity) {
    if (std::string problem = DensityMemoryProblem(o); !problem.empty()) {
      return Failed(err, problem, kStatusIoFailure);
    }
  }
  // The file is opened before the run, so a bad path fails at once.
  OutputFile file(OutputPath(o), fileno(out));
  if (!file.Open()) return Failed(err, file.error(), kStatusIoFailure);
  // A long run on a terminal says how far it has come.
  std::optional<Progress> progress;
  if (isatty(fileno(err))) progress.emplace(err, o.points);
  Progress* shown = progress ? &*progress : nullptr;
  std::string png_error;
  bool written = false;
  switch (o.render) {
    case Render::kPalette:
      written = DrawPalette(o, shown, file.stream(), png_error);
      break;
    case Render::kDensity:
      written = DrawDensity(o, shown, file.stream(), png_error);
      break;
  }
  progress.reset();
  if (!written) {
    file.Abandon(png_error);
    return Failed(err, file.error(), kStatusIoFailure);
  }
  if (!file.Commit()) return Failed(err, file.error(), kStatusIoFailure);
  return 0;
}

}  // namespace

int RunStill(const Options& o, std::FILE* out, std::FILE* err) {
  switch (o.mode) {
    case Mode::kHelp:
      return Print(UsageText(), out, err, "the help text");
    case Mode::kVersion:
      return Print(VersionText(), out, err, "the version");
    case Mode::kList:
      return List(out, err);
    case Mode::kRender:
      break;
  }
  const attractors::SurfaceUnits units(o.width, o.height);
  return o.trace ? Trace(o, units, out, err) : DrawPicture(o, out, err);
}

}  // namespace still

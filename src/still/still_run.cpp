#include "still_run.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "attractors/frame.h"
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

// The same run drawn straight into the host's picture.
void DrawOnce(const Options& o, attractors::ShowState& state, PictureHost& host) {
  host.Canvas().SetDot(o.dot);
  attractors::BasicShow<IndexCanvas> show{state, host.Canvas()};
  attractors::SceneTableOn<IndexCanvas>()[o.scene->number - 1].procedure(show);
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
  for (const attractors::Scene& scene : attractors::SceneTable()) {
    std::fprintf(out, "%d %.*s\n", scene.number, static_cast<int>(scene.name.size()),
                 scene.name.data());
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

int Render(const Options& o, const attractors::SurfaceUnits& units, std::FILE* out,
           std::FILE* err) {
  // The file is opened before the run, so a bad path fails at once.
  OutputFile file(OutputPath(o), fileno(out));
  if (!file.Open()) return Failed(err, file.error(), kStatusIoFailure);
  attractors::ShowState state{};
  PictureHost host(state, units.WidthPixels(), units.HeightPixels(), DrawsOf(o), o.points);
  DrawOnce(o, state, host);
  std::string png_error;
  if (!WritePalettePng(file.stream(), host.Rows(), NoteChunks(o), png_error)) {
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
  return o.trace ? Trace(o, units, out, err) : Render(o, units, out, err);
}

}  // namespace still

#include "replay.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "attractors/canvas.h"
#include "common/quoted.h"
#include "common/scene_history.h"
#include "common/text_fields.h"
#include "drawing_note.h"
#include "png_text_reader.h"
#include "replay_input.h"

namespace still {

namespace {

using common::Quoted;

// A picture attractor-still drew: the options its note holds.
std::string TakeNoteOf(const PngTexts& texts, const std::string& path, Given& g) {
  std::vector<std::string> args;
  std::string error;
  if (!NoteArguments(texts, args, error)) return error;
  g.note_args = std::move(args);
  g.note_path = path;
  return "";
}

// A line of the show's scene log (or the history's), checked against the
// scene table.
std::string CheckReplayLine(const common::SceneLogLine& line) {
  const attractors::Scene* scene = attractors::FindScene(line.scene);
  const std::string number = std::to_string(line.scene);
  if (scene == nullptr) return "has scene=" + number + ", and scenes go from " + SceneNumbers();
  if (!line.name.empty() && attractors::FindScene(line.name) != scene) {
    return "has " + Quoted("name=" + line.name) + ", but scene " + number + " is " +
           std::string(scene->name);
  }
  if (line.dot > attractors::PictureCanvas::kLargestDot) {
    return "has dot=" + std::to_string(line.dot) + ", and dots go from 1 to 8";
  }
  if (line.generator == attractors::Xoshiro256::State{}) {
    return "has generator=0,0,0,0, not a state of the show's generator";
  }
  return "";
}

// "last" or "last-N": how many ended scenes before the history's latest.
std::optional<int64_t> HistoryBack(std::string_view value) {
  if (value == "last") return 0;
  int64_t back = 0;
  if (value.starts_with("last-") && common::ParseDigits(value.substr(5), back)) return back;
  return std::nullopt;
}

// A line of the show's scene log, checked against the scene table.
std::string ParseReplayLine(std::string_view value, Given& g) {
  std::string error;
  g.replay = common::ParseSceneLogLine(value, error);
  if (!g.replay) return "is not a scene log line: " + error;
  return CheckReplayLine(*g.replay);
}

// The first of the options that choose the scene and its draws that the
// command line gave (then `also`, when set), or nullptr: --replay gives them.
const char* FirstOfTheDraws(const Given& g, const char* also = nullptr) {
  for (const auto& [given, name] : {std::pair{g.scene, "--scene"},
                                    {g.generator, "--generator"},
                                    {g.draws, "--draws"},
                                    {g.seed, "--seed"}}) {
    if (given) return name;
  }
  return also;
}

}  // namespace

// A line of the show's scene log, or a picture file, or a stream holding
// either; or the history's latest scenes.
std::string ParseReplay(std::string_view value, Given& g) {
  if (value.find_first_not_of(" \t") == std::string_view::npos) {
    // Most often a grep of the log that found nothing.
    return "is no line: give it last (the latest scene in the show's history), an end line "
           "of attractor-show --log FILE (grep '^end ' FILE | tail -n 1 gives the last) or a "
           "picture attractor-still drew";
  }
  if (const std::optional<int64_t> back = HistoryBack(value)) {
    g.replay_back = back;
    return "";
  }
  const std::string path(value);
  std::string error;
  switch (ReplaySourceOf(value)) {
    case ReplayFrom::kPictureFile: {
      PngTexts texts;
      if (!ReadPngTexts(path, texts, error)) return "cannot be read: " + error;
      return TakeNoteOf(texts, path, g);
    }
    case ReplayFrom::kStream: {
      StreamedReplay streamed;
      if (!ReadReplayStream(path, STDIN_FILENO, streamed, error)) return error;
      if (streamed.picture) return TakeNoteOf(streamed.texts, path, g);
      return ParseReplayLine(streamed.line, g);
    }
    case ReplayFrom::kLine:
      break;
  }
  return ParseReplayLine(value, g);
}

// --replay FILE.png: the picture's note in place of the options it holds.
std::string TakeNote(Given& g) {
  if (const char* name = FirstOfTheDraws(g, g.points ? "--points" : nullptr)) {
    return std::string("--replay of a picture takes no ") + name +
           ": the picture's note gives the scene, the draws and the points (see --help)";
  }
  const ParseResult parsed = ParseOptions(*g.note_args);
  if (!parsed.ok()) {
    return "--replay " + Quoted(g.note_path) + " has a note that does not draw: " + parsed.error;
  }
  const Options& note = parsed.options;
  Options& o = g.options;
  o.scene = note.scene;
  o.points = note.points;
  o.draws = note.draws;
  o.seed = note.seed;
  o.generator = note.generator;
  if (!g.size) o.width = note.width, o.height = note.height;
  if (!g.dot) o.dot = note.dot;
  if (!g.render) o.render = note.render;
  // The note's density settings, unless the line asks for another render.
  if (o.render == note.render) {
    if (!g.gamma) o.gamma = note.gamma;
    if (!g.supersample) o.supersample = note.supersample;
    // A density picture's note without its colours is from before they could
    // be chosen: each pixel its points' mean colour on the log curve.
    const bool coloured =
        std::any_of(g.note_args->begin(), g.note_args->end(),
                    [](const std::string& w) { return w.starts_with("--colours="); });
    if (!g.colours) o.colours = coloured ? note.colours : Colours::kMean;
    if (!g.tone && !g.gamma) o.tone = coloured ? note.tone : Tone::kLog;
  }
  return "";
}

// --replay: the line in place of the options it stands for.
std::string TakeReplay(Given& g) {
  const common::SceneLogLine& line = *g.replay;
  if (const char* name = FirstOfTheDraws(g)) {
    return std::string("--replay takes no ") + name +
           ": the line gives the scene and the generator (see --help)";
  }
  Options& o = g.options;
  // An animation's length is its own (--seconds): the line's points play no part.
  if (line.ended && g.points && !g.animate) {
    return "--replay of an end line takes no --points: the line gives them (see --help)";
  }
  if (!line.ended && !g.points && !g.animate) {
    return "--replay of a start line needs --points: only an end line gives them (see --help)";
  }
  if (!g.size && (line.width > kMaxSide || line.height > kMaxSide)) {
    return "the --replay line's size=" + std::to_string(line.width) + "x" +
           std::to_string(line.height) + " is more than " + std::to_string(kMaxSide) +
           " a side; give --size (see --help)";
  }
  o.scene = attractors::FindScene(line.scene);
  o.generator = line.generator;
  if (line.ended) o.points = line.points;
  if (!g.size) o.width = line.width, o.height = line.height;
  if (!g.dot) o.dot = line.dot;
  return "";
}

std::string TheShowsHistory() {
  return common::DefaultHistoryPath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

// --replay last-N: the history's line in place of a line given.
std::string TakeFromHistory(Given& g) {
  Options& o = g.options;
  if (o.history.empty()) o.history = TheShowsHistory();
  if (o.history.empty()) return kNoHistoryPlace;
  std::error_code missing;
  if (!std::filesystem::exists(o.history, missing)) {
    return "--replay last: there is no history " + Quoted(o.history) +
           " (the show keeps one as it runs, unless --history none)";
  }
  std::vector<common::SceneLogLine> ended;
  std::string error;
  if (!common::ReadEndedScenes(o.history, ended, o.notices, error)) return error;
  const std::string asked = *g.replay_back == 0 ? "last" : "last-" + std::to_string(*g.replay_back);
  if (ended.empty()) {
    return "--replay " + asked + ": the history " + Quoted(o.history) + " holds no ended scene yet";
  }
  const auto held = static_cast<int64_t>(ended.size());
  if (*g.replay_back >= held) {
    return "--replay " + asked + ": the history " + Quoted(o.history) + " holds " +
           std::to_string(held) + " ended scene" +
           (held == 1 ? " (last)" : "s (last to last-" + std::to_string(held - 1) + ")");
  }
  const common::SceneLogLine& line = ended[static_cast<size_t>(held - 1 - *g.replay_back)];
  if (std::string why = CheckReplayLine(line); !why.empty()) {
    return "--replay " + asked + ": the history's line " + why;
  }
  g.replay = line;
  return "";
}

}  // namespace still

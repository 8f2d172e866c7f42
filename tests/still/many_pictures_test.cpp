// Pictures at random, by the dozen, and none dark: --scene random, --count
// with --output DIR/, and --skip-dark.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "still/drawing_note.h"
#include "still/png_reader.h"
#include "still/png_text_reader.h"
#include "support/still_process.h"

namespace still_testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A directory is iterated in no set order, so the names are sorted to be comparable with a fixed
// list. They sort as text: E5-13.png comes before E5-3.png.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// std::all_of is true for an empty range, so emptiness is refused first. Otherwise a message with
// no scene or no seed would pass.
bool AllOf(std::string_view text, bool (*in)(char)) {
  return !text.empty() && std::all_of(text.begin(), text.end(), in);
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameCharacter(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// "attractor-still: scene NAME, seed N\n", the one line a picture at random
// says: its scene and seed.
bool SceneAndSeedSaid(std::string_view said, std::string& scene, std::string& seed) {
  constexpr std::string_view kStart = "attractor-still: scene ", kSeed = ", seed ";
  // With both checks passed the text is longer than kStart, which ends in a space and not a
  // newline, so the length below cannot wrap. "attractor-still: scene E5, seed 3\n" leaves "E5,
  // seed 3", split into "E5" and "3". A second line of output would leave a newline in the seed,
  // which is no digit.
  if (!said.starts_with(kStart) || !said.ends_with('\n')) return false;
  said = said.substr(kStart.size(), said.size() - kStart.size() - 1);
  const size_t comma = said.find(kSeed);
  if (comma == std::string_view::npos) return false;
  scene = said.substr(0, comma);
  seed = said.substr(comma + kSeed.size());
  return AllOf(scene, IsNameCharacter) && AllOf(seed, IsDigit);
}

// "NAME-SEED.png", a counted picture's file name: its scene and seed.
bool SceneAndSeedOfName(std::string_view name, std::string& scene, std::string& seed) {
  if (!name.ends_with(".png")) return false;
  name.remove_suffix(4);
  // "E5-13.png" without its suffix is split at the dash into "E5" and "13". A further dash would
  // stay in the scene, where IsNameCharacter refuses it.
  const size_t dash = name.rfind('-');
  if (dash == std::string_view::npos) return false;
  scene = name.substr(0, dash);
  seed = name.substr(dash + 1);
  return AllOf(scene, IsNameCharacter) && AllOf(seed, IsDigit);
}

// The picture's note, as the command-line words it holds.
std::string NoteOf(const fs::path& picture) {
  still::PngTexts texts;
  std::string error;
  EXPECT_TRUE(still::ReadPngTexts(picture.string(), texts, error)) << error;
  for (const still::PngText& text : texts.texts) {
    if (text.keyword == still::kNoteKeyword) return text.text;
  }
  // A picture without a note gives an empty string, in which the callers' searches for --scene=
  // and --seed= find nothing, so their checks fail.
  return "";
}

// The share of a picture's pixels that are not black, read back from its file.
double LitShare(const fs::path& picture) {
  // The size is only a start; the pixels counted below are those read from the file. A pixel
  // counts as lit when its value is not 0, however faint its colour.
  still::RgbPicture rgb(1, 1);
  std::string error;
  EXPECT_TRUE(still::ReadRgbPng(picture.string(), rgb, error)) << picture << ": " << error;
  const auto lit =
      std::count_if(rgb.pixels.begin(), rgb.pixels.end(), [](uint32_t p) { return p; });
  return static_cast<double>(lit) / static_cast<double>(rgb.pixels.size());
}

// One random picture is drawn three ways: by the random run, by a replay of its file, and by
// naming the scene and seed it said. All three files must be the same bytes, for a palette and for
// a density render.
TEST(RandomScene, SaysItsSceneAndSeedOnOneLineAndItsPictureIsDrawnAgainPixelForPixel) {
  const Args renders[] = {
      {},
      {"--render", "density", "--colours", "inferno", "--tone", "equalize", "--supersample", "2"},
  };
  for (const Args& render : renders) {
    ScratchDir dir;
    Args args = {"--scene",  "random", "--size",   "200x150",
                 "--points", "300000", "--output", "a.png"};
    args.insert(args.end(), render.begin(), render.end());
    const Outcome r = RunStill(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string scene, seed;
    ASSERT_TRUE(SceneAndSeedSaid(r.err, scene, seed)) << r.err;
    const std::string note = NoteOf(dir.path() / "a.png");
    // The space after the scene keeps E8 from matching E8A. The seed can be the note's last word,
    // so no space is looked for after it.
    EXPECT_NE(note.find("--scene=" + scene + " "), std::string::npos) << note;
    EXPECT_NE(note.find("--seed=" + seed), std::string::npos) << note;
    const std::string drawn = ReadFile(dir.path() / "a.png");
    const Outcome replayed = RunStill(dir, {"--replay", "a.png", "--output", "b.png"});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(ReadFile(dir.path() / "b.png"), drawn);
    // The line alone draws it again too.
    Args named = {"--scene", scene,      "--seed", seed,       "--size",
                  "200x150", "--points", "300000", "--output", "c.png"};
    named.insert(named.end(), render.begin(), render.end());
    ASSERT_EQ(RunStill(dir, named).status, 0);
    EXPECT_EQ(ReadFile(dir.path() / "c.png"), drawn);
  }
}

// E5 at 320x240 and its default points lights under 0.5% of the picture
// with seeds 1, 2, 4 to 12 and 14 to 17, more with 3, 13 and 18.
const Args kE5 = {"--scene", "E5", "--size", "320x240"};

// The first list is taken by value, so the shared kE5 stays as it is, and the added options come
// after those it holds.
Args With(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The seeds are tried upwards from the default 1: 1 and 2 are dark, 3 is kept, 4 to 12 are dark,
// 13 is kept, 14 to 17 are dark, 18 is kept. The count is of pictures written, not of seeds tried.
TEST(CountedPictures, AreWrittenWholeNamedBySceneAndSeedAndNoneIsDark) {
  ScratchDir dir;
  fs::create_directory(dir.path() / "out");
  const Outcome r = RunStill(dir, With(kE5, {"--count", "3", "--output", "out/"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(NamesIn(dir.path() / "out"),
            (std::vector<std::string>{"E5-13.png", "E5-18.png", "E5-3.png"}));
  // Both listings are complete, so a dark picture or a temporary file left behind, in out or
  // beside it, would show.
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"out"}));
  for (const char* seed : {"3", "13", "18"}) {
    const fs::path picture = dir.path() / "out" / (std::string("E5-") + seed + ".png");
    EXPECT_GE(LitShare(picture), 0.005) << picture;
    EXPECT_NE(NoteOf(picture).find(std::string("--seed=") + seed), std::string::npos);
    EXPECT_NE(r.err.find(std::string("scene E5, seed ") + seed + ": out/E5-" + seed + ".png\n"),
              std::string::npos)
        << r.err;
  }
  EXPECT_NE(r.err.find("E5 with seed 2 lights"), std::string::npos) << r.err;
}

// The scenes and seeds are not known beforehand, so each file is held against its own name: the
// note inside must carry the scene and seed that the name gives.
TEST(CountedPictures, AtRandomAreAsManyAsAskedEachTheSceneAndSeedOfItsName) {
  ScratchDir dir;
  const Outcome r = RunStill(dir, {"--scene", "random", "--count", "3", "--size", "160x120",
                                   "--points", "200000", "--output", "./"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> names = NamesIn(dir.path());
  ASSERT_EQ(names.size(), 3u) << r.err;
  for (const std::string& name : names) {
    std::string scene, seed;
    ASSERT_TRUE(SceneAndSeedOfName(name, scene, seed)) << name;
    const std::string note = NoteOf(dir.path() / name);
    EXPECT_NE(note.find("--scene=" + scene + " "), std::string::npos) << note;
    EXPECT_NE(note.find("--seed=" + seed), std::string::npos) << note;
    EXPECT_GE(LitShare(dir.path() / name), 0.005) << name;
  }
}

TEST(SkipDark, DrawsTheNextSeedInPlaceOfADarkPictureAndGivesUpAfterAHundred) {
  ScratchDir dir;
  const Outcome r = RunStill(dir, With(kE5, {"--seed", "1", "--skip-dark", "--output", "a.png"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(NoteOf(dir.path() / "a.png").find("--seed=3"), std::string::npos);
  // One line for each seed passed over, 1 and 2; the picture with seed 3 adds none.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
  EXPECT_NE(r.err.find("E5 with seed 1 lights 0.05% of the picture: passed over"),
            std::string::npos)
      << r.err;
  // Ten points never light 0.5%: no file, and the reason.
  const Outcome dark =
      RunStill(dir, With(kE5, {"--points", "10", "--skip-dark", "--output", "b.png"}));
  EXPECT_EQ(dark.status, 1);
  EXPECT_NE(dark.err.find("lit less than 0.5% of the picture with each seed from 1 to 100"),
            std::string::npos)
      << dark.err;
  EXPECT_EQ(NamesIn(dir.path()), (std::vector<std::string>{"a.png"}));
}

TEST(ManyPictures, ARefusedCombinationSaysWhyAndWritesNothing) {
  const std::string line = "start scene=16 name=Hop3 size=64x48 dot=1 generator=1,2,3,4";
  struct Case {
    Args args;
    int status;
    std::string why;
  };
  // Status 2 goes with options that do not fit together or are out of range, status 1 with a
  // directory that is not there. The counts 0 and 10001 lie just outside the allowed 1 to 10000.
  const Case cases[] = {
      {{"--scene", "random", "--seed", "4"}, 2, "--scene random chooses the scene and the seed"},
      {{"--scene", "random", "--draws", "0.5"}, 2, "it takes no --draws"},
      {{"--scene", "random", "--generator", "1,2,3,4"}, 2, "it takes no --generator"},
      {{"--scene", "1", "--count", "2", "--output", "a.png"}, 2, "--count 2 needs --output DIR/"},
      {{"--scene", "1", "--count", "2"}, 2, "--count 2 needs --output DIR/"},
      {{"--scene", "1", "--count", "0", "--output", "./"}, 2, "--count '0' is not a whole number"},
      {{"--scene", "1", "--count", "10001", "--output", "./"}, 2, "from 1 to 10000"},
      {{"--scene", "1", "--generator", "1,2,3,4", "--skip-dark"},
       2,
       "--skip-dark draws the next seed"},
      {{"--replay", line, "--count", "2", "--output", "./"}, 2, "--replay gives draws"},
      {{"--scene", "1", "--trace", "--skip-dark"}, 2, "--trace prints one run"},
      {{"--scene", "1", "--count", "2", "--output", "missing/"},
       1,
       "--output 'missing/' is not a directory"},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case, so a file found at the end was written by that case.
    ScratchDir dir;
    // The small size and few points are added to every case, which keeps a run short if a
    // combination is wrongly accepted.
    const Outcome r = RunStill(dir, With(c.args, {"--size", "64x48", "--points", "100"}));
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    EXPECT_TRUE(dir.Names().empty());
  }
}

}  // namespace
}  // namespace still_testing

// The note a picture carries (the command that draws it again), in-process:
// its exact words for every way of giving the options, since a note written
// once must be read back by every later attractor-still, and a picture drawn
// again from it must be the same bytes.

#include "still/drawing_note.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "still/options.h"
#include "still/png_writer.h"
#include "support/scratch_dir.h"

namespace still {
namespace {

using Args = std::vector<std::string>;
using testing_support::ScratchDir;

// A picture of a few pixels whose "Comment" chunk is `note`, at `path`.
void WriteNotedPicture(const std::string& path, const std::string& note) {
  // Twelve pixels with one set are enough, because a replay takes the scene, size and points from
  // the note and not from the image. A note that says --size=160x120 in this 4x3 picture is
  // replayed at 160x120.
  Picture picture(4, 3);
  picture.pixels[5] = 9;
  // "wb" empties a file already at the path, so one path can serve case after case. An ASSERT that
  // fails in this helper leaves only the helper; the test that called it carries on.
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::string error;
  // The result is kept until the file is closed. Closing writes out what stdio still buffers, so
  // whoever opens the path next finds the whole picture, and a failed write does not leave the
  // file open.
  const bool written = WritePalettePng(f, IndexRowsOf(picture), {{kNoteKeyword, note}}, error);
  std::fclose(f);
  ASSERT_TRUE(written) << error;
}

// The table is built before the scratch directory exists, so its arguments cannot hold the real
// path. The test puts that in wherever an argument equals this word as a whole.
constexpr const char* kPicture = "PICTURE";  // in a case's arguments: the noted picture's path

// The cases fill these members by position. One that sets chosen_scene but replays no picture must
// therefore write nullptr for picture_note in between, as the two random cases do.
struct Case {
  const char* what;
  Args args;
  // The words keep one order: scene, size, dot and points, then what supplies the draws, then the
  // density options. Given draws are followed by the seed, whose stream goes on after them, while
  // a generator stands without either. --gamma is written only beside --tone=log, and a palette
  // picture gets no --render.
  const char* expected;
  // The note of the picture that `args` replay (named there kPicture).
  const char* picture_note = nullptr;
  // --scene random: the scene number and seed the run then chose.
  int chosen_scene = 0;
  // Read only when chosen_scene is not 0. The 4000000000 of one case is above 2147483647, so a
  // seed squeezed into a signed 32-bit number on its way to the note would show.
  uint64_t chosen_seed = 0;
};
// Every way of giving the options, each with the note its picture carries.
const Case kCases[] = {
    {"defaults",
     {"--scene", "Hop3"},
     "attractor-still --scene=Hop3 --size=1024x768 --dot=1 --points=2000000 --seed=1"},
    {"the largest of everything",
     {"--scene", "27", "--size", "16384x1", "--dot", "8", "--points", "9223372036854775807",
      "--seed", "18446744073709551615"},
     "attractor-still --scene=LORENZ2 --size=16384x1 --dot=8 --points=9223372036854775807 "
     "--seed=18446744073709551615"},
    {"the smallest",
     {"--scene", "1", "--size", "1x1", "--points", "1", "--seed", "0"},
     "attractor-still --scene=Comet --size=1x1 --dot=1 --points=1 --seed=0"},
    {"a name in another case",
     {"--scene", "lorenz2", "--size", "640x480"},
     "attractor-still --scene=LORENZ2 --size=640x480 --dot=1 --points=2000000 --seed=1"},
    {"draws, shortest decimals",
     {"--scene", "Mira", "--seed", "77", "--draws", "0.125,0.3,1e-07,0.99999994"},
     "attractor-still --scene=Mira --size=1024x768 --dot=1 --points=2000000 "
     "--draws=0.125,0.3,1e-07,0.99999994 --seed=77"},
    {"draws rounded to single precision",
     {"--scene", "16", "--draws", "0.1,.5,0,3e-2,0.333333333333,0.9999999"},
     "attractor-still --scene=Hop3 --size=1024x768 --dot=1 --points=2000000 "
     "--draws=0.1,0.5,0,0.03,0.33333334,0.9999999 --seed=1"},
    {"one draw and no seed",
     {"--scene", "E2", "--draws", "0"},
     "attractor-still --scene=E2 --size=1024x768 --dot=1 --points=2000000 --draws=0 --seed=1"},
    {"the show's generator",
     {"--scene", "lorenz2", "--points", "40000", "--size", "160x120", "--dot", "3", "--generator",
      "9e3779b97f4a7c15,bf58476d1ce4e5b9,94d049bb133111eb,0123456789abcdef"},
     "attractor-still --scene=LORENZ2 --size=160x120 --dot=3 --points=40000 "
     "--generator=9e3779b97f4a7c15,bf58476d1ce4e5b9,94d049bb133111eb,0123456789abcdef"},
    {"a generator in short upper-case words",
     {"--scene", "5", "--generator", "ABC,0,0,1"},
     "attractor-still --scene=LORENZ --size=1024x768 --dot=1 --points=2000000 "
     "--generator=0000000000000abc,0000000000000000,0000000000000000,0000000000000001"},
    {"a palette render said",
     {"--scene", "8", "--render", "palette"},
     "attractor-still --scene=E3 --size=1024x768 --dot=1 --points=2000000 --seed=1"},
    {"density, its defaults",
     {"--scene", "E2", "--render", "density"},
     "attractor-still --scene=E2 --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --supersample=1 --colours=fire --tone=equalize"},
    {"density, gamma alone",
     {"--scene", "3", "--render", "density", "--gamma", "0.5"},
     "attractor-still --scene=Martin --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --gamma=0.5 --supersample=1 --colours=fire --tone=log"},
    {"density, the largest gamma",
     {"--scene", "3", "--render", "density", "--gamma", "5", "--tone", "log"},
     "attractor-still --scene=Martin --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --gamma=5 --supersample=1 --colours=fire --tone=log"},
    {"density, gamma in an exponent",
     {"--scene", "3", "--render", "density", "--gamma", "7.5e-1"},
     "attractor-still --scene=Martin --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --gamma=0.75 --supersample=1 --colours=fire --tone=log"},
    {"density, gamma of many digits",
     {"--scene", "3", "--render", "density", "--gamma", "1.0000000000000002"},
     "attractor-still --scene=Martin --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --gamma=1.0000000000000002 --supersample=1 --colours=fire --tone=log"},
    {"density, gamma with a trailing zero",
     {"--scene", "3", "--render", "density", "--gamma", "2.20"},
     "attractor-still --scene=Martin --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --gamma=2.2 --supersample=1 --colours=fire --tone=log"},
    {"density, log without gamma",
     {"--scene", "3", "--render", "density", "--tone", "log"},
     "attractor-still --scene=Martin --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --gamma=2.2 --supersample=1 --colours=fire --tone=log"},
    {"density, equalize said",
     {"--scene", "3", "--render", "density", "--tone", "equalize"},
     "attractor-still --scene=Martin --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --supersample=1 --colours=fire --tone=equalize"},
    {"density, viridis",
     {"--scene", "9", "--render", "density", "--colours", "viridis"},
     "attractor-still --scene=E4 --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --supersample=1 --colours=viridis --tone=equalize"},
    {"density, inferno",
     {"--scene", "9", "--render", "density", "--colours", "inferno"},
     "attractor-still --scene=E4 --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --supersample=1 --colours=inferno --tone=equalize"},
    {"density, magma and log",
     {"--scene", "9", "--render", "density", "--colours", "magma", "--tone", "log"},
     "attractor-still --scene=E4 --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --gamma=2.2 --supersample=1 --colours=magma --tone=log"},
    {"density, the scene's colours",
     {"--scene", "9", "--render", "density", "--colours", "scene"},
     "attractor-still --scene=E4 --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --supersample=1 --colours=scene --tone=equalize"},
    {"density, the mean colour",
     {"--scene", "9", "--render", "density", "--colours", "mean", "--gamma", "3"},
     "attractor-still --scene=E4 --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --gamma=3 --supersample=1 --colours=mean --tone=log"},
    {"density, supersampled with a dot",
     {"--scene", "20", "--render", "density", "--supersample", "4", "--dot", "2"},
     "attractor-still --scene=TP2 --size=1024x768 --dot=2 --points=2000000 --seed=1 "
     "--render=density --supersample=4 --colours=fire --tone=equalize"},
    {"density with the generator",
     {"--scene", "20", "--render", "density", "--generator", "1,2,3,4", "--supersample", "2"},
     "attractor-still --scene=TP2 --size=1024x768 --dot=1 --points=2000000 "
     "--generator=0000000000000001,0000000000000002,0000000000000003,0000000000000004 "
     "--render=density --supersample=2 --colours=fire --tone=equalize"},
    {"density with draws",
     {"--scene", "21", "--render", "density", "--draws", "0.5,0.25", "--seed", "9"},
     "attractor-still --scene=TP4 --size=1024x768 --dot=1 --points=2000000 --draws=0.5,0.25 "
     "--seed=9 --render=density --supersample=1 --colours=fire --tone=equalize"},
    {"what is no part of the picture is left out",
     {"--scene", "12", "--output", "d/", "--count", "3", "--seed", "40"},
     "attractor-still --scene=E8A --size=1024x768 --dot=1 --points=2000000 --seed=40"},
    {"a dark picture passed over",
     {"--scene", "12", "--skip-dark", "--output", "x.png"},
     "attractor-still --scene=E8A --size=1024x768 --dot=1 --points=2000000 --seed=1"},
    {"an animation",
     {"--scene", "5", "--animate", "a.gif", "--pace", "1000", "--seconds", "2", "--fps", "10"},
     "attractor-still --scene=LORENZ --size=1024x768 --dot=1 --points=2000000 --seed=1"},
    {"an end line of the log",
     {"--replay", "end scene=16 name=Hop3 size=1920x1080 dot=2 generator=1,2,3,4 points=2345678"},
     "attractor-still --scene=Hop3 --size=1920x1080 --dot=2 --points=2345678 "
     "--generator=0000000000000001,0000000000000002,0000000000000003,0000000000000004"},
    {"a start line at another size",
     {"--replay", "start scene=3 size=800x600 dot=1 generator=5,6,7,8", "--points", "1000",
      "--size", "320x200"},
     "attractor-still --scene=Martin --size=320x200 --dot=1 --points=1000 "
     "--generator=0000000000000005,0000000000000006,0000000000000007,0000000000000008"},
    {"an end line as a density render",
     {"--replay", "end scene=27 size=200x150 dot=1 generator=9,a,b,c points=40000", "--render",
      "density", "--colours", "magma"},
     "attractor-still --scene=LORENZ2 --size=200x150 --dot=1 --points=40000 "
     "--generator=0000000000000009,000000000000000a,000000000000000b,000000000000000c "
     "--render=density --supersample=1 --colours=magma --tone=equalize"},
    {"a picture drawn again",
     {"--replay", kPicture},
     "attractor-still --scene=Mira --size=160x120 --dot=1 --points=30000 "
     "--draws=0.125,0.3,1e-07,0.99999994 --seed=77",
     "attractor-still --scene=Mira --size=160x120 --dot=1 --points=30000 "
     "--draws=0.125,0.3,1e-07,0.99999994 --seed=77"},
    {"a picture drawn again larger",
     {"--replay", kPicture, "--size", "333x250", "--dot", "2"},
     "attractor-still --scene=Hop3 --size=333x250 --dot=2 --points=30000 --seed=5",
     "attractor-still --scene=Hop3 --size=160x120 --dot=1 --points=30000 --seed=5"},
    {"a density picture from before its colours",
     {"--replay", kPicture},
     "attractor-still --scene=Hop3 --size=160x120 --dot=1 --points=30000 --seed=5 "
     "--render=density --gamma=2.2 --supersample=2 --colours=mean --tone=log",
     "attractor-still --scene=Hop3 --size=160x120 --dot=1 --points=30000 --seed=5 "
     "--render=density --supersample=2"},
    {"a density picture drawn again as the palette's",
     {"--replay", kPicture, "--render", "palette"},
     "attractor-still --scene=E2 --size=64x48 --dot=1 --points=900 "
     "--generator=0000000000000001,0000000000000002,0000000000000003,0000000000000004",
     "attractor-still --scene=E2 --size=64x48 --dot=1 --points=900 --generator=1,2,3,4 "
     "--render=density --gamma=3 --supersample=1 --colours=inferno --tone=log"},
    {"a density picture drawn again in other colours",
     {"--replay", kPicture, "--colours", "viridis", "--tone", "equalize"},
     "attractor-still --scene=E2 --size=64x48 --dot=1 --points=900 --seed=3 --render=density "
     "--supersample=1 --colours=viridis --tone=equalize",
     "attractor-still --scene=E2 --size=64x48 --dot=1 --points=900 --seed=3 "
     "--render=density --gamma=3 --supersample=1 --colours=inferno --tone=log"},
    {"a palette picture drawn again as a density render",
     {"--replay", kPicture, "--render", "density"},
     "attractor-still --scene=E2 --size=64x48 --dot=1 --points=900 --seed=3 --render=density "
     "--supersample=1 --colours=fire --tone=equalize",
     "attractor-still --scene=E2 --size=64x48 --dot=1 --points=900 --seed=3"},
    {"a scene at random",
     {"--scene", "random", "--size", "100x100"},
     "attractor-still --scene=E2 --size=100x100 --dot=1 --points=2000000 --seed=4000000000",
     nullptr,
     7,
     4000000000},
    {"a scene at random as a density render",
     {"--scene", "random", "--render", "density", "--gamma", "1.5"},
     "attractor-still --scene=ROSSLER --size=1024x768 --dot=1 --points=2000000 --seed=1 "
     "--render=density --gamma=1.5 --supersample=1 --colours=fire --tone=log",
     nullptr,
     31,
     1},
};

// Each case is checked in two halves: its options must give the table's words, and those words,
// put into a picture and replayed, must give themselves again. The first half catches a changed
// wording, the second a word that a replay refuses or reads differently.
TEST(DrawingNote, EveryWayOfGivingTheOptionsWritesTheSameWordsAsEver) {
  ScratchDir dir;
  const std::string picture = (dir.path() / "noted.png").string();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Args args = c.args;
    // Options beside --replay win over the note's: --tone equalize over a note with --gamma=3
    // --tone=log also drops the gamma. What a density note leaves out is not filled in as on a
    // command line: without --colours and --tone it replays as mean and log with gamma 2.2, where
    // a command line gives fire and equalize.
    if (c.picture_note != nullptr) {
      WriteNotedPicture(picture, c.picture_note);
      for (std::string& arg : args) {
        if (arg == kPicture) arg = picture;
      }
    }
    ParseResult parsed = ParseOptions(args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    Options& o = parsed.options;
    // The scene numbers in the table start at 1, so 0 can mean that nothing was chosen at random.
    // The choice is set here, before the note is made, which keeps the expected words fixed: scene
    // 7 with its seed must give --scene=E2 --seed=4000000000.
    if (c.chosen_scene != 0) {
      o.scene = attractors::FindScene(c.chosen_scene);
      o.seed = c.chosen_seed;
    }
    const std::string note = DrawingNote(o);
    // Compared to the byte, so the spelling of numbers counts. Draws have single precision, which
    // turns 0.333333333333 into 0.33333334 and .5 into 0.5. Gamma keeps double precision:
    // 1.0000000000000002 survives, and 2.20 becomes 2.2. A generator's words are padded to sixteen
    // lower-case hex digits, ABC to 0000000000000abc.
    EXPECT_EQ(note, c.expected);

    // A picture with this note, drawn again, has the same note: the note
    // holds only options, and a replay takes each.
    Args words;
    std::string error;
    // The note is handed over as the one text of a picture, under the keyword it is looked up by.
    // Only its acceptance is checked here; what it means is judged by the replay below.
    ASSERT_TRUE(NoteArguments({{{kNoteKeyword, note}}, {}}, words, error)) << error;
    const std::string again = (dir.path() / "again.png").string();
    WriteNotedPicture(again, note);
    // Nothing but the picture is given, so a value that differs from the defaults can reach the
    // second note only through the first.
    const ParseResult replayed = ParseOptions({"--replay", again});
    ASSERT_TRUE(replayed.ok()) << replayed.error;
    // Compared with the note just written and not with the table, so a wrong wording is reported
    // above and this line speaks of the round trip alone.
    EXPECT_EQ(DrawingNote(replayed.options), note);
  }
}

// Every option either writes its value into the note or is listed here with
// why not, so that a new option that shapes the picture cannot be left out
// of the command that draws it again; each that writes back has a case
// above whose note holds it.
TEST(DrawingNote, EveryOptionIsInTheNoteOrSaysWhyNot) {
  // A new option needs one of two things: a line here with its reason, or written_back in its row,
  // a place in NoteOptions and a case above that shows it. With neither, or with both, this test
  // fails.
  const std::map<std::string_view, const char*> not_in_note = {
      {"replay", "the note holds what the replay gave: the scene, draws, points and size"},
      {"history", "where --replay last found its line, which the note holds"},
      {"output", "where the picture goes, not what it shows"},
      {"animate", "an animation is no PNG, and carries no note"},
      {"format", "shapes an animation only"},
      {"pace", "shapes an animation only"},
      {"fps", "shapes an animation only"},
      {"seconds", "shapes an animation only"},
      {"count", "each picture's note holds the seed it was drawn with"},
      {"skip-dark", "the note holds the seed drawn in place of the dark ones"},
      {"trace", "writes no picture"},
      {"list", "writes no picture"},
      {"version", "writes no picture"},
      {"help", "writes no picture"},
  };
  // Three lists have to agree: the written_back flags of the rows, the names NoteOptions gives,
  // and the table above. The first loop also collects the names of the rows, which the two loops
  // after it need.
  const std::span<const std::string_view> in_note = NoteOptions();
  std::set<std::string_view> rows;
  for (const StillOptionRow& row : StillOptionRows()) {
    SCOPED_TRACE(std::string(row.name));
    rows.insert(row.name);
    // Two truth values that must differ make an exclusive or. For "scene" they are true and false,
    // for "replay" false and true. An option in neither place gives false twice, one in both gives
    // true twice, and either fails.
    EXPECT_NE(row.written_back, not_in_note.contains(row.name))
        << "written back, or listed as not in the note: one";
    EXPECT_EQ(row.written_back,
              std::find(in_note.begin(), in_note.end(), row.name) != in_note.end())
        << "a row that writes back is a note's option, and only such a row";
    if (!row.written_back) continue;
    // For "size" the search below is for " --size=". The space is there for every option, since
    // the program's name comes first, and the equals sign keeps a name from matching a longer one
    // that begins with it.
    const std::string word = "--" + std::string(row.name) + "=";
    EXPECT_TRUE(std::any_of(std::begin(kCases), std::end(kCases),
                            [&](const Case& c) {
                              return std::string_view(c.expected).find(" " + word) !=
                                     std::string_view::npos;
                            }))
        << "no case above writes " << word;
  }
  // The loop over the rows cannot notice an entry whose option was renamed or removed, because it
  // never meets that name. This one does.
  for (const auto& [name, why] : not_in_note) {
    EXPECT_TRUE(rows.contains(name)) << "--" << name << " is listed but is no option";
  }
  // The same check for NoteOptions: a name there without a row would go unseen above.
  for (const std::string_view name : in_note) {
    EXPECT_TRUE(rows.contains(name)) << "the note holds --" << name << ", which is no option";
  }
}

}  // namespace
}  // namespace still

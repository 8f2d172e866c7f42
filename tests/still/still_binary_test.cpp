// attractor-still end to end: the binary, its output and its files.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <thread>

#include "attractors/palette.h"
#include "attractors/scenes.h"
#include "attractors/surface_units.h"
#include "still/draw_source.h"
#include "still/png_reader.h"
#include "support/still_process.h"

namespace still_testing {
namespace {

namespace fs = std::filesystem;

// A final newline adds no empty line: "a\nb\n" gives two lines, and so does "a\nb". Empty lines in
// between are kept, so stray blank output changes the counts the tests check.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string PointLine(double h, double v, int colour) {
  char line[96];
  // Nine significant digits tell any two floats apart, so equal text means equal coordinates. The
  // cast to float comes first because the digits of the double would differ.
  std::snprintf(line, sizeof line, "%.9g %.9g %d", static_cast<float>(h), static_cast<float>(v),
                colour);
  return line;
}

// LORENZ2's first point: the start (3.141593, 3.141593, 3.141593) in the x-z
// view, h = X*300 + W/2, v = Z*(-150) + H/1.
std::string Lorenz2StartLine(double width, double height, float colour_draw) {
  const double start = 3.141593;
  // On a 15360 x 11520 surface this gives h = 942.4779 + 7680 = 8622.4779 and v = 11520 -
  // 471.23895 = 11048.76105, rounded to float when printed. A colour draw of 0.6 gives floor(4.2)
  // + 9 = 13; draws from 0 up to but not including 1 give colours 9 to 15.
  return PointLine(start * 300 + width / 2, start * -150 + height / 1,
                   static_cast<int>(std::floor(colour_draw * 7.0) + 9));
}

// GoogleTest builds a new fixture for each test, so tests do not see each other's files. Runs
// within one test share the folder, and what one leaves is there for the next.
class StillBinary : public ::testing::Test {
 protected:
  ScratchDir dir_;
};

TEST_F(StillBinary, Lorenz2TraceStartsWithTheSurfaceTwoClearsAndTheStartPoint) {
  const Outcome r = RunStill(
      dir_, {"--scene", "LORENZ2", "--draws", "0.5,0.5,0.5,0.6", "--points", "5", "--trace"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  // Stops the test before the lines below are indexed, should the trace be short.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "surface 15360 11520");
  EXPECT_EQ(lines[1], "clear");
  EXPECT_EQ(lines[2], "clear");
  EXPECT_EQ(lines[3], Lorenz2StartLine(15360, 11520, 0.6f));
  EXPECT_EQ(lines[3], "8622.47754 11048.7607 13");  // the same, worked by hand
  EXPECT_TRUE(r.err.empty());
}

TEST_F(StillBinary, TheTickDuringPumpPEndsTheRunAfterPPoints) {
  for (const int points : {1, 2, 1000}) {
    // The size has the 4:3 shape of the default one, so the surface is 15360 units wide here too:
    // 11520 * 640 / 480.
    const Outcome r = RunStill(dir_, {"--scene", "27", "--points", std::to_string(points),
                                      "--trace", "--size", "640x480"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // surface, two clears, P points, the time-up reset's clear.
    ASSERT_EQ(lines.size(), 3u + points + 1) << "P = " << points;
    EXPECT_EQ(lines[0], "surface 15360 11520");
    EXPECT_EQ(lines.back(), "clear");
    for (int i = 3; i < 3 + points; ++i) ASSERT_NE(lines[i], "clear") << "line " << i;
  }
}

TEST_F(StillBinary, SurfaceIsTheSizeInTheShowsLogicalUnits) {
  const Outcome r = RunStill(dir_, {"--scene", "27", "--points", "1", "--trace", "--size",
                                    "1920x1080", "--draws", "0,0,0,0"});
  ASSERT_EQ(r.status, 0) << r.err;
  const attractors::SurfaceUnits units(1920, 1080);
  char surface[64];
  std::snprintf(surface, sizeof surface, "surface %.9g %.9g", units.Width(), units.Height());
  const std::vector<std::string> lines = Lines(r.out);
  // The surface, two clears, one point and the clear of the time-up reset.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], surface);
  // The literal pins the numbers apart from SurfaceUnits: the height stays 11520 and the width
  // follows the shape, 11520 * 1920 / 1080 = 20480.
  EXPECT_EQ(lines[0], "surface 20480 11520");
  // The wider surface moves the start point to h = 942.4779 + 10240, and a colour draw of 0 gives
  // the lowest colour, 9.
  EXPECT_EQ(lines[3], Lorenz2StartLine(units.Width(), units.Height(), 0.0f));
}

// LORENZ2 draws Sigma, Rho, Beta and a colour; its second colour, after 10001
// points, is the fifth draw. Given four draws, that is the seeded stream's
// first value; without them it is the stream's fifth.
TEST_F(StillBinary, GivenDrawsHandOverToTheSeededStreamAtItsStart) {
  const auto second_colour = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"--scene",  "LORENZ2", "--seed", "987654321",
                                     "--points", "10002",   "--trace"};
    args.insert(args.end(), extra.begin(), extra.end());
    const Outcome r = RunStill(dir_, args);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
    // returns an int.
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_EQ(lines.size(), 3u + 10002 + 1);
    // The last line is the reset's clear, so the last point is the one before it. at() throws on a
    // trace too short to have one, where [] would read outside the vector.
    std::istringstream last_point(lines.at(lines.size() - 2));
    double h, v;
    int colour = 0;
    last_point >> h >> v >> colour;
    return colour;
  };
  // The same formula as in Lorenz2StartLine, multiplied in double: a draw of 0.5 gives floor(3.5)
  // + 9 = 12.
  const auto colour_of = [](float draw) { return static_cast<int>(std::floor(draw * 7.0) + 9); };

  std::vector<float> stream;
  still::SeededGenerator generator(987654321);
  for (int i = 0; i < 5; ++i) stream.push_back(generator.Next());

  // There are only seven colours, so the choice of seed matters: if the stream's first and fifth
  // values fell on the same colour, these two checks could not tell a right hand-over from a wrong
  // one.
  EXPECT_EQ(second_colour({"--draws", "0.5,0.5,0.5,0.5"}), colour_of(stream[0]));
  EXPECT_EQ(second_colour({}), colour_of(stream[4]));
}

TEST_F(StillBinary, TheSameCommandGivesTheSameTraceAndTheSeedChangesIt) {
  const std::vector<std::string> base = {"--scene", "27", "--points", "3", "--trace"};
  auto with_seed = [&](const std::string& seed) {
    std::vector<std::string> args = base;
    args.insert(args.end(), {"--seed", seed});
    return RunStill(dir_, args).out;
  };
  EXPECT_EQ(RunStill(dir_, base).out, with_seed("1"));  // the default seed
  EXPECT_EQ(with_seed("77"), with_seed("77"));
  // Two empty outputs would be equal, so this also shows that the runs print something that
  // depends on the seed.
  EXPECT_NE(with_seed("77"), with_seed("78"));
}

// The PNG at `path` as 0xRRGGBB pixels; a failure and an empty picture when
// it does not read.
still::RgbPicture Decode(const fs::path& path) {
  still::RgbPicture picture(0, 0);
  std::string error;
  if (!still::ReadRgbPng(path.string(), picture, error)) {
    ADD_FAILURE() << "cannot read " << path << ": " << error;
  }
  return picture;
}

// The surface a trace drew just before the time-up reset: every point it
// plots after its last clear before the reset, later points over earlier
// ones, each as a block of dot x dot pixels about its own, on black.
std::vector<int> SurfaceOfTrace(const std::string& trace, int width, int height, int dot) {
  const attractors::SurfaceUnits units(width, height);
  std::vector<int> surface(width * height, 0);
  std::vector<std::string> lines = Lines(trace);
  // The final clear belongs to the reset and must be dropped; replayed with the rest, it would
  // blank the surface this function is to return.
  EXPECT_EQ(lines.back(), "clear");
  lines.pop_back();
  // Starts at 1 to pass over the "surface" line, which is neither a clear nor a point.
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i] == "clear") {
      std::fill(surface.begin(), surface.end(), 0);
      continue;
    }
    std::istringstream point(lines[i]);
    float h, v;
    int colour;
    point >> h >> v >> colour;
    int column, row;
    // A point that has no pixel of its own is skipped whole, even where a large block around it
    // would have reached into the picture.
    if (!units.ToPixel(h, v, column, row)) continue;
    // The division rounds toward zero, so an even block reaches one pixel further right and down
    // than left and up: dot 1 and 2 start at 0, dot 3 at -1, and dot 8 at -3, covering -3 to +4.
    const int first = -(dot - 1) / 2;
    for (int r = row + first; r < row + first + dot; ++r) {
      for (int c = column + first; c < column + first + dot; ++c) {
        // Each pixel of a block is clipped by itself. Without the column test, a block over the
        // right edge would run on into the start of the next row.
        if (r >= 0 && r < height && c >= 0 && c < width) surface[r * width + c] = colour;
      }
    }
  }
  return surface;
}

// The palette index of every pixel of a PNG in the show's palette.
std::vector<int> IndicesOf(const still::RgbPicture& png) {
  std::vector<int> indices;
  for (size_t i = 0; i < png.pixels.size(); ++i) {
    indices.push_back(attractors::CgaIndexOf(png.pixels[i]));
    // CgaIndexOf gives -1 for a colour outside the palette, which would otherwise show up later
    // only as a mismatch.
    EXPECT_NE(indices.back(), -1) << "pixel " << i << " is not a palette colour";
  }
  return indices;
}

// The picture is the surface just before the time-up reset, as the trace
// drew it; with --dot N each point is an N x N block.
TEST_F(StillBinary, PngIsTheSurfaceTheTraceDrewJustBeforeTheReset) {
  const int width = 320, height = 200;
  const std::vector<std::string> run = {"--scene", "LORENZ2", "--points", "30000",
                                        "--size",  "320x200", "--seed",   "5"};
  std::vector<std::string> trace_args = run;
  trace_args.push_back("--trace");
  // One trace serves all the dot sizes: it is taken without --dot, and SurfaceOfTrace widens its
  // points to each size in turn.
  const Outcome traced = RunStill(dir_, trace_args);
  ASSERT_EQ(traced.status, 0) << traced.err;

  int lit_before = 0;
  for (const int dot : {1, 2, 3, 8}) {
    SCOPED_TRACE(testing::Message() << "dot " << dot);
    std::vector<std::string> png_args = run;
    png_args.insert(png_args.end(), {"--output", "picture.png", "--dot", std::to_string(dot)});
    const Outcome rendered = RunStill(dir_, png_args);
    ASSERT_EQ(rendered.status, 0) << rendered.err;
    const still::RgbPicture png = Decode(dir_.path() / "picture.png");
    ASSERT_EQ(png.width, width);
    ASSERT_EQ(png.height, height);
    const std::vector<int> expected = SurfaceOfTrace(traced.out, width, height, dot);
    const std::vector<int> indices = IndicesOf(png);
    const int lit = static_cast<int>(
        std::count_if(indices.begin(), indices.end(), [](int index) { return index != 0; }));
    // Keeps the comparison from passing on two surfaces that are almost entirely black.
    EXPECT_GT(lit, 1000);
    EXPECT_GT(lit, lit_before) << "a larger dot lights more pixels";
    lit_before = lit;
    int mismatches = 0;
    // Adds up the differing pixels so that a fault is reported as one number and not as up to
    // 64000 separate failures.
    for (int i = 0; i < width * height; ++i) mismatches += indices[i] != expected[i];
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_F(StillBinary, DefaultOutputIsTheProceduresNameInTheWorkingDirectory) {
  const Outcome r = RunStill(dir_, {"--scene", "16", "--points", "100", "--size", "64x48"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Comparing the whole listing also shows that no temporary file stayed beside the picture.
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"Hop3.png"});
  EXPECT_EQ(Decode(dir_.path() / "Hop3.png").width, 64);
}

TEST_F(StillBinary, ListPrintsTheSceneTable) {
  const Outcome r = RunStill(dir_, {"--list"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 31u);
  for (const attractors::SceneFacts& s : attractors::kSceneFacts) {
    // Scenes are numbered from 1 and lines from 0, so scene 27 is looked up at index 26. The
    // number is also part of the text, so a list in another order fails.
    EXPECT_EQ(lines[s.number - 1], std::to_string(s.number) + " " + std::string(s.name) + " " +
                                       std::string(s.family->name));
  }
  // These two are written out because the loop takes its expected text from the scene table and
  // would follow a changed name there.
  EXPECT_EQ(lines[26], "27 LORENZ2 flows");
  EXPECT_EQ(lines[18], "19 Threeply three-ply");
}

TEST_F(StillBinary, HelpDocumentsTheInterface) {
  const Outcome r = RunStill(dir_, {"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--scene", "--points", "--draws", "--seed", "--size", "--output",
                             "--trace", "--list", "--version"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

// The trace's units as --help gives them are the engine's.
TEST_F(StillBinary, HelpGivesTheTracesUnitsAsTheEngineHasThem) {
  const Outcome r = RunStill(dir_, {"--help"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The text as one line: the facts are found however the lines are wrapped.
  std::string text;
  for (const char c : r.out) {
    const bool blank = c == ' ' || c == '\n';
    // A blank is kept only after a non-blank character, so "units\n    tall" becomes "units tall"
    // and leading blanks vanish.
    if (!blank || (!text.empty() && text.back() != ' ')) text.push_back(blank ? ' ' : c);
  }
  // At 1024x768 the surface is 15360 x 11520 units, which makes 11520 / 768 = 15 units a pixel.
  const attractors::SurfaceUnits units(1024, 768);
  const std::string tall = std::to_string(static_cast<int>(attractors::kSurfaceUnitsTall));
  const std::string at_default = std::to_string(static_cast<int>(units.Width())) + " x " +
                                 std::to_string(static_cast<int>(units.Height())) +
                                 " at the default 1024x768";
  for (const std::string& fact :
       {"surface is " + tall + " units tall at any size", at_default,
        std::to_string(static_cast<int>(attractors::kSurfaceUnitsTall / 768)) + " units a pixel"}) {
    EXPECT_NE(text.find(fact), std::string::npos) << fact;
  }
}

TEST_F(StillBinary, VersionIsTheProjectsOnOneLine) {
  const Outcome r = RunStill(dir_, {"--version"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The whole output is compared, so an extra line or a missing newline fails as well.
  EXPECT_EQ(r.out, std::string("attractor-still ") + ATTRACTOR_SHOW_VERSION + "\n");
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(StillBinary, BadArgumentsGetOneLineStatusTwoAndNoFile) {
  // A draw must stay below 1: LORENZ2's colour formula would turn 1.0 into floor(7) + 9 = 16, one
  // past its highest colour. The last case gives no scene at all.
  const std::vector<std::vector<std::string>> cases = {
      {"--scene", "32"},
      {"--scene", "27", "--draws", "1.0"},
      {"--scene", "27", "--points", "0"},
      {"--scene", "27", "--size", "0x0"},
      {"--scene", "27", "--unknown"},
      {"--points", "10"},
  };
  for (const std::vector<std::string>& args : cases) {
    const Outcome r = RunStill(dir_, args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_TRUE(r.out.empty()) << args.back();
    ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
    // rfind with position 0 can match only at the very start, so this asks for the program's name
    // as a prefix.
    EXPECT_EQ(r.err.rfind("attractor-still: ", 0), 0u) << r.err;
  }
  EXPECT_TRUE(dir_.Names().empty());
}

TEST_F(StillBinary, AnIoFailureGetsStatusOneAndLeavesNoPartialFile) {
  fs::create_directory(dir_.path() / "taken.png");  // rename over it fails
  struct Case {
    std::string output;
    std::string problem;
  };
  // The two outputs fail at different steps: the first when the finished file is to be renamed
  // over a directory, the second because the folder to write in does not exist.
  const Case cases[] = {
      {"taken.png", "'taken.png'"},
      {"missing/dir/x.png", "'missing/dir/x.png'"},
  };
  for (const Case& c : cases) {
    const Outcome r = RunStill(
        dir_, {"--scene", "27", "--points", "50", "--size", "64x48", "--output", c.output});
    EXPECT_EQ(r.status, 1) << c.output;
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    // The folder made above must be the sole entry after each case, so a temporary file left by
    // the failed rename would show here.
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"taken.png"}) << c.output;
  }
  EXPECT_TRUE(fs::is_empty(dir_.path() / "taken.png"));
}

TEST_F(StillBinary, AFailedRunLeavesAnExistingPictureAlone) {
  // The default output name for scene 27, so both runs below aim at this file without an --output
  // option.
  const fs::path target = dir_.path() / "LORENZ2.png";
  {
    std::FILE* f = std::fopen(target.c_str(), "w");
    std::fputs("old", f);
    std::fclose(f);
  }
  EXPECT_EQ(RunStill(dir_, {"--scene", "27", "--points", "0"}).status, 2);
  EXPECT_EQ(ReadFile(target), "old");
  // The counterpart to the refused run: a good one does replace the old content, which shows that
  // the file was within reach all along.
  EXPECT_EQ(RunStill(dir_, {"--scene", "27", "--points", "10", "--size", "8x6"}).status, 0);
  EXPECT_EQ(Decode(target).width, 8);
}

TEST_F(StillBinary, AnUnwritableTraceGetsStatusOne) {
  // Linux fails writes to /dev/full with "no space left on device", so the trace cannot be written
  // out even though the stream is open.
  const Outcome r = RunStill(dir_, {"--scene", "27", "--points", "100000", "--trace"}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write the trace"), std::string::npos) << r.err;
}

// Started with some of descriptors 0-2 closed (`2>&-`, `0<&-`), it runs as
// with them on /dev/null: the picture's file does not take a standard
// stream's descriptor, and output to a closed stream is not a failure.
TEST_F(StillBinary, ClosedStandardStreamsAreNoFailure) {
  struct Case {
    std::vector<int> closed;
    std::vector<std::string> args;
    int status;
    bool picture;  // pic.png holds the 64x48 picture
  };
  const std::vector<std::string> render = {"--scene", "27",    "--points", "500",
                                           "--size",  "64x48", "--output", "pic.png"};
  // The first three cases render, the next two trace into a closed standard output, and the last
  // has bad arguments whose message has nowhere to go but must still end in status 2.
  const Case cases[] = {
      {{2}, render, 0, true},
      {{0, 2}, render, 0, true},
      {{0, 1, 2}, render, 0, true},
      {{1}, {"--scene", "27", "--points", "100", "--trace"}, 0, false},
      {{1, 2}, {"--scene", "27", "--points", "100", "--trace"}, 0, false},
      {{2}, {"--scene", "27", "--unknown"}, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.closed.size() << " closed, " << c.args.back());
    ChildSettings settings;
    settings.closed = c.closed;
    const Outcome r = RunStill(dir_, c.args, settings);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.picture) {
      EXPECT_EQ(dir_.Names(), std::vector<std::string>{"pic.png"});
      EXPECT_EQ(Decode(dir_.path() / "pic.png").width, 64);
    } else {
      EXPECT_TRUE(dir_.Names().empty());
    }
    // The cases share one folder, and a picture left behind would break the empty listing that the
    // trace cases expect. Where no picture was made, removing nothing is not an error.
    fs::remove(dir_.path() / "pic.png");
  }
}

// Interrupted mid-run, the temporary file beside the target goes too.
TEST_F(StillBinary, TerminatingARenderLeavesNoTemporaryFile) {
  // The point count is the largest 64-bit signed integer, far more than can be drawn in the time
  // the test takes, so the run is still going when the signal comes.
  const pid_t pid = StartStill(dir_, {"--scene", "27", "--points", "9223372036854775807"});
  ASSERT_GT(pid, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits until the temporary file is there, since a signal sent earlier would leave nothing to
  // clean up and prove nothing.
  while (dir_.Names().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Noted before the signal, because afterwards an empty folder is the wanted result and no longer
  // tells whether the file ever appeared.
  const bool started = !dir_.Names().empty();
  kill(pid, SIGTERM);
  // A negative status stands for the signal that ended the run. The process is killed and waited
  // for before the fatal assertion below, so a failure there does not leave an endless run behind.
  EXPECT_EQ(WaitStill(pid), -SIGTERM);
  ASSERT_TRUE(started) << "no temporary file appeared within 10 s";
  // The message is built only if the check fails, and then the listing has an entry, so front() is
  // not called on an empty one.
  EXPECT_TRUE(dir_.Names().empty()) << dir_.Names().front();
}

}  // namespace
}  // namespace still_testing

// The density render: hits counted on the surface, alone or with their
// colours summed, the tone curve, the box filter of a supersampled picture,
// and the program's options and files for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "attractors/density_cell.h"
#include "attractors/frame.h"
#include "attractors/palette.h"
#include "attractors/scene_table.h"
#include "still/available_memory.h"
#include "still/colour_maps.h"
#include "still/density_tones.h"
#include "still/dot_spread.h"
#include "still/headless_platform.h"
#include "still/png_writer.h"
#include "still/still_run.h"
#include "support/still_process.h"

namespace still_testing {
namespace {

using attractors::DensityPixel;
using Args = std::vector<std::string>;

std::array<uint8_t, 3> At(const std::vector<uint8_t>& rgb, int x) {
  return {rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]};
}

TEST(DensityRender, CountsMeanColoursAndTheToneCurveAsWorkedByHand) {
  // 4 x 3 pixels: 3840 logical units a pixel.
  attractors::ShowState state{};
  still::DensityHost host(state, 4, 3, still::DrawSource({}, 1), 100);
  attractors::DensityCanvas& canvas = host.Canvas();
  const DensityPixel* cells = host.Pixels();
  const attractors::Rgb blue = attractors::CgaColour(9), yellow = attractors::CgaColour(14);
  const attractors::Rgb red = attractors::CgaColour(12);
  canvas.PlotPoint(100, 100, blue);  // pixel (0, 0), three times
  canvas.PlotPoint(3839, 3839, blue);
  canvas.PlotPoint(0, 0, yellow);
  canvas.PlotPoint(3840, 100, red);      // pixel (1, 0), once
  canvas.PlotPoint(15360, 100, yellow);  // off the surface
  canvas.Flush();  // plots are done in batches, at the latest at the host's turn
  EXPECT_EQ(cells[0].hits, 3u);
  EXPECT_EQ(cells[0].red, 85u + 85 + 255);
  EXPECT_EQ(cells[0].blue, 255u + 255 + 85);
  EXPECT_EQ(cells[1].hits, 1u);
  EXPECT_EQ(std::count_if(cells, cells + 12, [](const DensityPixel& c) { return c.hits; }), 2);

  std::vector<uint8_t> rgb(12);
  // The most visited pixel has tone 1: its mean colour, (425/3, 425/3, 595/3).
  // The other: (log 2 / log 4)^(1/G) of red (255, 85, 85); black elsewhere.
  const still::DensityTones gamma_one(cells, 4, 3, 1, 1.0);
  EXPECT_DOUBLE_EQ(gamma_one.Tone(1), 0.5);
  gamma_one.Row(0, rgb.data());
  EXPECT_EQ(At(rgb, 0), (std::array<uint8_t, 3>{142, 142, 198}));
  EXPECT_EQ(At(rgb, 1), (std::array<uint8_t, 3>{128, 43, 43}));  // 127.5, 42.5 rounded up
  EXPECT_EQ(At(rgb, 2), (std::array<uint8_t, 3>{0, 0, 0}));
  const still::DensityTones gamma_22(cells, 4, 3, 1, 2.2);
  gamma_22.Row(0, rgb.data());
  EXPECT_EQ(At(rgb, 0), (std::array<uint8_t, 3>{142, 142, 198}));
  EXPECT_EQ(At(rgb, 1), (std::array<uint8_t, 3>{186, 62, 62}));  // 0.5^(1/2.2) = 0.7297
  gamma_22.Row(2, rgb.data());
  EXPECT_TRUE(std::all_of(rgb.begin(), rgb.end(), [](uint8_t b) { return b == 0; }));
}

// The three dots of ADotCountsEveryPixelOfItsBlockOnceClippedAtTheEdges on a
// host of 6 x 4 pixels, 2880 units a pixel.
template <class Host>
void PlotThreeDots(Host& host, auto colour) {
  auto& canvas = host.Canvas();
  canvas.SetDot(3);
  canvas.PlotPoint(2 * 2880 + 10, 1 * 2880 + 10, colour);  // pixel (2, 1): columns 1-3, rows 0-2
  canvas.PlotPoint(10, 10, colour);                        // pixel (0, 0): columns 0-1, rows 0-1
  canvas.PlotPoint(3 * 2880 + 10, 2 * 2880 + 10, colour);  // pixel (3, 2): columns 2-4, rows 1-3
  canvas.Flush();
}

TEST(DensityRender, ADotCountsEveryPixelOfItsBlockOnceClippedAtTheEdges) {
  // Dots of 3 about the pixel plotted: one inside, held back with the others
  // and counted at the flush, one at the top-left corner, clipped to 2 x 2,
  // and one inside again over the first; with colours summed, and counted
  // alone.
  attractors::ShowState state{};
  still::DensityHost host(state, 6, 4, still::DrawSource({}, 1), 100);
  PlotThreeDots(host, attractors::CgaColour(12));
  still::CountsHost counts_host(state, 6, 4, still::DrawSource({}, 1), 100);
  PlotThreeDots(counts_host, attractors::NoColour{});
  const uint32_t expected[4][6] = {
      {1, 2, 1, 1, 0, 0},
      {1, 2, 2, 2, 1, 0},
      {0, 1, 2, 2, 1, 0},
      {0, 0, 1, 1, 1, 0},
  };
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 6; ++column) {
      const DensityPixel& cell = host.Pixels()[row * 6 + column];
      EXPECT_EQ(cell.hits, expected[row][column]) << column << ", " << row;
      EXPECT_EQ(cell.red, 255 * expected[row][column]) << column << ", " << row;
      EXPECT_EQ(attractors::HitsOf(counts_host.Pixels()[row * 6 + column]), expected[row][column])
          << column << ", " << row;
    }
  }
}

TEST(DensityRender, ACountAloneStopsAtItsLargestInsteadOfStartingAgain) {
  // A count that wrapped round would draw the most visited pixel black.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 1}, {41, 42}, {UINT32_MAX - 1, UINT32_MAX}, {UINT32_MAX, UINT32_MAX}};
  for (const auto& [before, after] : cases) {
    auto count = static_cast<attractors::HitCount>(before);
    attractors::CountHitsOnly::Plot(count, {});
    EXPECT_EQ(attractors::HitsOf(count), after) << before;
  }
}

TEST(DensityRender, DotsSpreadAfterTheRunCountWhatEachDotsBlockWouldHave) {
  // Points everywhere, the corners and edges among them, on 11 x 7 pixels
  // (about 349 units a pixel), some many times: counted as dots' blocks
  // straight away, and counted at their pixels and spread at the end.
  constexpr int kWidth = 11, kHeight = 7;
  const float unit = 3840.0f / kWidth;
  std::vector<std::pair<int, int>> pixels;
  for (int i = 0; i < 200; ++i) pixels.push_back({(i * 7) % kWidth, (i * i + 3 * i) % kHeight});
  for (int i = 0; i < 30; ++i) pixels.push_back({kWidth - 1, kHeight - 1});
  pixels.push_back({0, 0});
  for (int dot = 1; dot <= 8; ++dot) {
    attractors::ShowState state{};
    still::CountsHost blocks(state, kWidth, kHeight, still::DrawSource({}, 1), 100);
    still::CountsHost spread(state, kWidth, kHeight, still::DrawSource({}, 1), 100);
    blocks.Canvas().SetDot(dot);
    spread.SetDot(dot);
    for (const auto& [column, row] : pixels) {
      const float x = (column + 0.5f) * unit, y = (row + 0.5f) * unit;
      blocks.Canvas().PlotPoint(x, y, {});
      spread.Canvas().PlotPoint(x, y, {});
    }
    blocks.Canvas().Flush();
    spread.RunEnded();
    for (int i = 0; i < kWidth * kHeight; ++i) {
      ASSERT_EQ(attractors::HitsOf(spread.Pixels()[i]), attractors::HitsOf(blocks.Pixels()[i]))
          << "dot " << dot << ", pixel " << i % kWidth << ", " << i / kWidth;
    }
  }
}

TEST(DensityRender, DotsSpreadStopAtTheLargestCount) {
  // Two pixels side by side near the largest count, spread as dots of 2: the
  // pixel their blocks share has more than a count holds.
  std::vector<attractors::HitCount> counts(4 * 3, attractors::HitCount{0});
  counts[4 + 1] = attractors::HitCount{UINT32_MAX - 5};
  counts[4 + 2] = attractors::HitCount{7};
  still::SpreadDots(counts.data(), 4, 3, 2);
  const uint32_t expected[3][4] = {
      {0, 0, 0, 0},
      {0, UINT32_MAX - 5, UINT32_MAX, 7},
      {0, UINT32_MAX - 5, UINT32_MAX, 7},
  };
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(attractors::HitsOf(counts[i]), expected[i / 4][i % 4]) << i;
}

// A scene's run drawn on a host with dots of `dot`, as the program draws it.
template <class Host>
void DrawScene(Host& host, attractors::ShowState& state, const char* name, int dot) {
  using Canvas = std::remove_reference_t<decltype(host.Canvas())>;
  host.SetDot(dot);
  attractors::BasicShow<Canvas> show{state, host.Canvas()};
  attractors::SceneTableOn<Canvas>()[attractors::FindScene(name)->number - 1].procedure(show);
  host.RunEnded();
}

TEST(DensityRender, AColourMapDrawsTheSamePictureFromCountsAloneAsWithColoursSummed) {
  // The colour maps are drawn from counts alone: every scene's counts, every
  // map and tone, drawn and supersampled, must give the picture the counts
  // beside their colours' sums give.
  struct Case {
    const char* scene;
    int factor;
    int dot;
  };
  const Case cases[] = {{"LORENZ2", 1, 1}, {"Hop3", 2, 2}, {"TP8", 2, 1}, {"E2", 1, 3}};
  constexpr int kWidth = 96, kHeight = 64;
  for (const Case& c : cases) {
    const int drawn_width = kWidth * c.factor, drawn_height = kHeight * c.factor;
    attractors::ShowState sums_state{};
    still::DensityHost sums(sums_state, drawn_width, drawn_height, still::DrawSource({}, 1),
                            100'000);
    DrawScene(sums, sums_state, c.scene, c.dot * c.factor);
    attractors::ShowState counts_state{};
    still::CountsHost counts(counts_state, drawn_width, drawn_height, still::DrawSource({}, 1),
                             100'000);
    DrawScene(counts, counts_state, c.scene, c.dot * c.factor);
    size_t lit = 0;
    for (int i = 0; i < drawn_width * drawn_height; ++i) {
      ASSERT_EQ(attractors::HitsOf(counts.Pixels()[i]), sums.Pixels()[i].hits)
          << c.scene << " " << i;
      lit += sums.Pixels()[i].hits != 0;
    }
    ASSERT_GT(lit, 100u) << c.scene << ": too few pixels lit to tell";
    for (const still::ColoursRow& row : still::ColourChoices()) {
      if (still::NeedsPointColours(row.colours)) continue;
      for (const still::Tone tone : {still::Tone::kLog, still::Tone::kEqualize}) {
        const still::ToneSettings settings{row.colours, tone, 2.2};
        const still::DensityTones from_sums(sums.Pixels(), kWidth, kHeight, c.factor, settings);
        const still::DensityTones from_counts(counts.Pixels(), kWidth, kHeight, c.factor, settings);
        std::vector<uint8_t> expected(3 * kWidth), got(3 * kWidth);
        for (int y = 0; y < kHeight; ++y) {
          from_sums.Row(y, expected.data());
          from_counts.Row(y, got.data());
          ASSERT_EQ(got, expected)
              << c.scene << " " << row.name << " " << still::ToneName(tone) << " row " << y;
        }
      }
    }
  }
}

TEST(DensityRender, CountsAloneCannotGiveThePointsOwnColours) {
  const std::vector<attractors::HitCount> counts(4, attractors::HitCount{1});
  for (const still::ColoursRow& row : still::ColourChoices()) {
    if (!still::NeedsPointColours(row.colours)) continue;
    EXPECT_THROW(still::DensityTones(counts.data(), 2, 2, 1, still::ToneSettings{row.colours}),
                 std::invalid_argument)
        << row.name;
  }
}

TEST(DensityRender, ASupersampledPixelIsTheMeanOfItsBlock) {
  // Drawn 2 x 2 as large: 4 x 2 cells for a 2 x 1 picture. The left block has
  // one white cell at the most hits, the right block four; one cell of the
  // right block has a single hit of 16.
  std::vector<DensityPixel> cells(8, DensityPixel{});
  const DensityPixel white{16, 255 * 16, 255 * 16, 255 * 16};
  cells[1] = white;
  cells[2] = cells[3] = cells[6] = white;
  cells[7] = {1, 255, 0, 0};
  const still::DensityTones tones(cells.data(), 2, 1, 2, 1.0);
  EXPECT_EQ(tones.MostHits(), 16u);
  std::vector<uint8_t> rgb(6);
  tones.Row(0, rgb.data());
  EXPECT_EQ(At(rgb, 0), (std::array<uint8_t, 3>{64, 64, 64}));  // 255 / 4 = 63.75
  // Three white cells and one red at tone log 2 / log 17 = 0.24465.
  EXPECT_EQ(At(rgb, 1), (std::array<uint8_t, 3>{207, 191, 191}));
}

Args With(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

const Args kDensity = {"--scene",  "LORENZ2", "--points",      "200000", "--size",  "160x120",
                       "--render", "density", "--supersample", "2",      "--gamma", "1.5"};

TEST(DensityRender, TheSameCommandGivesTheSameRgbFileAndItsNoteDrawsItAgain) {
  ScratchDir dir;
  for (const char* name : {"a.png", "b.png"}) {
    const Outcome r = RunStill(dir, With(kDensity, {"--output", name}));
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string a = ReadFile(dir.path() / "a.png");
  EXPECT_EQ(a, ReadFile(dir.path() / "b.png"));
  ASSERT_GT(a.size(), 33u);
  EXPECT_EQ(a[24], 8) << "8 bits a channel";
  EXPECT_EQ(a[25], 2) << "RGB";
  EXPECT_NE(a.find("--render=density --gamma=1.5 --supersample=2"), std::string::npos);
  const Outcome again = RunStill(dir, {"--replay", "a.png", "--output", "c.png"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(ReadFile(dir.path() / "c.png"), a);
}

TEST(DensityRender, BadValuesOfItsOptionsGetOneLineStatusTwo) {
  const Args scene = {"--scene", "16", "--points", "100", "--size", "64x48"};
  const Args cases[] = {
      {"--render", "dense"},
      {"--render", "density", "--gamma", "0.4"},
      {"--render", "density", "--gamma", "5.01"},
      {"--render", "density", "--gamma", "-2"},
      {"--render", "density", "--gamma", "nan"},
      {"--render", "density", "--supersample", "0"},
      {"--render", "density", "--supersample", "5"},
      {"--supersample", "2"},
      {"--render", "palette", "--gamma", "2"},
      {"--render", "density", "--trace"},
      {"--render", "density", "--dot", "3", "--supersample", "3"},
      {"--render", "density", "--colours", "rainbow"},
      {"--render", "density", "--colours", "Inferno"},
      {"--render", "density", "--tone", "linear"},
      {"--colours", "inferno"},
      {"--tone", "equalize"},
      {"--render", "density", "--tone", "equalize", "--gamma", "2"},
  };
  for (const Args& extra : cases) {
    ScratchDir dir;
    const Outcome r = RunStill(dir, With(scene, extra));
    EXPECT_EQ(r.status, 2) << extra[0] << " " << extra[1];
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_TRUE(dir.Names().empty());
  }
}

TEST(DensityRender, ARefusedCombinationSaysWhy) {
  const Args scene = {"--scene", "16", "--points", "100", "--size", "64x48"};
  const std::pair<Args, std::string> cases[] = {
      {{"--colours", "fire"}, "--colours shapes the density render only"},
      {{"--tone", "log"}, "--tone shapes the density render only"},
      {{"--render", "density", "--tone", "equalize", "--gamma", "3"}, "--tone equalize has none"},
      {{"--render", "density", "--colours", "x"},
       "is not one of mean, scene, viridis, inferno, magma, fire"},
      {{"--trace", "--colours", "fire"}, "--trace lists positions"},
  };
  for (const auto& [extra, why] : cases) {
    ScratchDir dir;
    const Outcome r = RunStill(dir, With(scene, extra));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(why), std::string::npos) << r.err;
  }
}

TEST(DensityRender, EveryColoursAndToneIsInTheNoteAndDrawsTheSamePictureAgain) {
  // Each picture differs from the others, and --replay of it gives it back.
  std::vector<std::string> pictures;
  for (const still::ColoursRow& row : still::ColourChoices()) {
    for (const std::string tone : {"log", "equalize"}) {
      ScratchDir dir;
      // kDensity without its --gamma, which only the log curve takes.
      Args args = With(Args(kDensity.begin(), kDensity.end() - 2),
                       {"--colours", std::string(row.name), "--tone", tone, "--output", "a.png"});
      if (tone == "log") args = With(args, {"--gamma", "1.5"});
      const Outcome r = RunStill(dir, args);
      ASSERT_EQ(r.status, 0) << r.err;
      const std::string a = ReadFile(dir.path() / "a.png");
      const std::string note = "--colours=" + std::string(row.name) + " --tone=" + tone;
      EXPECT_NE(a.find(note), std::string::npos) << note;
      const Outcome again = RunStill(dir, {"--replay", "a.png", "--output", "b.png"});
      ASSERT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(ReadFile(dir.path() / "b.png"), a) << note;
      EXPECT_EQ(std::count(pictures.begin(), pictures.end(), a), 0) << note;
      pictures.push_back(a);
    }
  }
}

TEST(DensityRender, ANoteFromBeforeTheColourMapsIsDrawnInItsPointsMeanColours) {
  // Without --colours in its note, a density picture was drawn in the mean
  // colours on the log curve, whatever the defaults are now.
  struct Case {
    std::string note;
    std::string drawn_again;
  };
  const std::string picture =
      "attractor-still --scene=Hop3 --size=64x48 --dot=1 --points=1000 --seed=1 --render=density";
  const Case cases[] = {
      {picture + " --gamma=2.2 --supersample=1",
       "--gamma=2.2 --supersample=1 --colours=mean --tone=log"},
      {picture + " --supersample=1 --colours=viridis --tone=equalize",
       "--supersample=1 --colours=viridis --tone=equalize"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string old_path = (dir.path() / "old.png").string();
    std::FILE* file = std::fopen(old_path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string error;
    EXPECT_TRUE(still::WriteRgbPng(
        file, 1, 1, [](int, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = 0; }, {{"Comment", c.note}},
        error))
        << error;
    std::fclose(file);
    const Outcome r = RunStill(dir, {"--replay", "old.png", "--output", "new.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(dir.path() / "new.png").find(c.drawn_again), std::string::npos) << c.note;
  }
}

TEST(DensityRender, APictureWhoseCountsDoNotFitInMemoryGetsOneLineStatusOne) {
  // The largest there is: 16384x16384 drawn 4 times as large, in the points'
  // own colours: 64 GiB of counts and colour sums.
  const uint64_t bytes = still::DensityBytes(16384, 16384, 4, still::Colours::kScene);
  const std::optional<uint64_t> available = still::AvailableMemory();
  if (!available) GTEST_SKIP() << "the kernel does not say how much memory is available";
  if (*available >= bytes) GTEST_SKIP() << "this machine has the memory for the largest render";
  ScratchDir dir;
  const Outcome r =
      RunStill(dir, {"--scene", "16", "--size", "16384x16384", "--render", "density",
                     "--supersample", "4", "--colours", "scene", "--output", "big.png"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("not enough memory for a 16384x16384 density render"), std::string::npos)
      << r.err;
  EXPECT_TRUE(dir.Names().empty());
}

TEST(DensityRender, TheMemoryARenderNeedsIsAQuarterWithAColourMap) {
  // 3840x2160 drawn twice as large: 127 MiB of counts alone, 506 MiB with
  // the colours' sums.
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  struct Case {
    std::string colours;
    uint64_t available;
    std::string problem;  // empty: drawn
  };
  const Case cases[] = {
      {"fire", 200 * kMiB, ""},
      {"viridis", 127 * kMiB, ""},
      {"inferno", 126 * kMiB,
       "not enough memory for a 3840x2160 density render drawn 2 times as large: its counts take "
       "126 MiB (4 bytes for every pixel drawn), and 126 MiB are available (see --help)"},
      {"scene", 200 * kMiB,
       "not enough memory for a 3840x2160 density render drawn 2 times as large: its counts take "
       "506 MiB (16 bytes for every pixel drawn), and 200 MiB are available (see --help)"},
      {"mean", 507 * kMiB, ""},
  };
  for (const Case& c : cases) {
    const still::ParseResult parsed =
        still::ParseOptions({"--scene", "16", "--size", "3840x2160", "--render", "density",
                             "--supersample", "2", "--colours", c.colours});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(still::DensityMemoryProblem(parsed.options, c.available), c.problem) << c.colours;
    EXPECT_EQ(still::DensityMemoryProblem(parsed.options, std::nullopt), "") << c.colours;
  }
}

}  // namespace
}  // namespace still_testing

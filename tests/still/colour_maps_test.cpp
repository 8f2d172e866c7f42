// The density render's colour maps and its histogram-equalised tones.

#include "still/colour_maps.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "attractors/density_cell.h"
#include "still/density_tones.h"

namespace {

using still::Colours;
using still::MapRgb;

std::span<const MapRgb> PointsOf(Colours colours) { return still::RowOf(colours).points; }

TEST(ColourMaps, EndsAndMidpointAreTheMapsOwnColours) {
  struct Case {
    Colours map;
    MapRgb first, middle, last;
  };
  // The middle of a map of ten points lies halfway from its fifth to its
  // sixth; of eight, from its fourth to its fifth.
  const Case cases[] = {
      {Colours::kViridis, {68, 1, 84}, {34.5, 144, 139.5}, {253, 231, 37}},
      {Colours::kInferno, {0, 0, 4}, {186, 56, 83}, {252, 255, 164}},
      {Colours::kMagma, {0, 0, 4}, {181.5, 55.5, 120}, {252, 253, 191}},
      {Colours::kFire, {0, 0, 0}, {239.5, 80, 0}, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    const std::span<const MapRgb> points = PointsOf(c.map);
    const std::string name(still::RowOf(c.map).name);
    EXPECT_EQ(still::MapColour(points, 0.0), c.first) << name;
    EXPECT_EQ(still::MapColour(points, 0.5), c.middle) << name;
    EXPECT_EQ(still::MapColour(points, 1.0), c.last) << name;
    // Beyond the ends, the ends: nothing brighter than the map's top colour.
    EXPECT_EQ(still::MapColour(points, -0.5), c.first) << name;
    EXPECT_EQ(still::MapColour(points, 7.0), c.last) << name;
  }
}

TEST(ColourMaps, EveryChoiceIsFoundByItsNameAndOnlyTheMapsHavePoints) {
  for (const still::ColoursRow& row : still::ColourChoices()) {
    ASSERT_NE(still::FindColours(row.name), nullptr) << row.name;
    EXPECT_EQ(still::FindColours(row.name)->colours, row.colours);
    EXPECT_EQ(&still::RowOf(row.colours), &row);
    const bool own_colours = row.colours == Colours::kMean || row.colours == Colours::kScene;
    EXPECT_EQ(row.points.empty(), own_colours) << row.name;
    EXPECT_TRUE(own_colours || row.points.size() >= 2) << row.name;
  }
  EXPECT_EQ(still::FindColours("Viridis"), nullptr);
  EXPECT_EQ(still::FindColours(""), nullptr);
}

attractors::DensityPixel White(uint32_t hits) {
  const uint32_t sum = 255 * std::min(hits, attractors::kColouredHits);
  return {hits, sum, sum, sum};
}

const still::ToneSettings kEqualized{Colours::kViridis, still::Tone::kEqualize, 2.2};

TEST(EqualizedTones, AreTheMiddlesOfTheLitCountsSharesAgainstTheTopOnes) {
  // Six cells, five lit: two with 1 hit, one with 2, two with 5. Of the lit,
  // 2/5 have 1 hit, 1/5 2 and 2/5 5: the middles of their shares are 1/5,
  // 1/2 and 4/5, and the tones those against 4/5.
  const std::vector<attractors::DensityPixel> cells = {White(0), White(1), White(1),
                                                       White(2), White(5), White(5)};
  const still::DensityTones tones(cells.data(), 3, 2, 1, kEqualized);
  EXPECT_EQ(tones.Tone(1), 0.25);
  EXPECT_EQ(tones.Tone(2), 0.625);
  EXPECT_EQ(tones.Tone(3), 0.75);  // no cell has 3 or 4 hits: between 2's and 5's
  EXPECT_EQ(tones.Tone(5), 1.0);
  std::vector<uint8_t> rgb(9);
  tones.Row(1, rgb.data());
  // 2 hits: 0.15 + 0.85 * 0.625 of the way along viridis, 0.13125 of the way
  // from its seventh point (53, 183, 121) to its eighth (110, 206, 88); then
  // the top.
  EXPECT_EQ(rgb, (std::vector<uint8_t>{60, 186, 117, 253, 231, 37, 253, 231, 37}));
  tones.Row(0, rgb.data());
  EXPECT_EQ((std::array<uint8_t, 3>{rgb[0], rgb[1], rgb[2]}), (std::array<uint8_t, 3>{0, 0, 0}));
  // 1 hit: 0.3625 of the way, 0.2625 from the fourth point (49, 104, 142) to the fifth.
  EXPECT_EQ((std::array<uint8_t, 3>{rgb[3], rgb[4], rgb[5]}),
            (std::array<uint8_t, 3>{46, 111, 142}));
}

TEST(EqualizedTones, CountBeyondTheTableAndAllEqualCountsAtTheTop) {
  struct Case {
    std::vector<attractors::DensityPixel> cells;
    std::vector<std::pair<uint32_t, double>> tones;
  };
  const Case cases[] = {
      // Counts far above the tabled ones: 1, 70000 twice, 100000, of
      // middles 1/8, 1/2 and 7/8.
      {{White(70000), White(1), White(100000), White(70000)},
       {{1, 1.0 / 7.0}, {70000, 4.0 / 7.0}, {80000, 6.0 / 7.0}, {100000, 1.0}}},
      {{White(3), White(3), White(0), White(3)}, {{3, 1.0}}},
      {{White(90000), White(0), White(90000), White(0)}, {{90000, 1.0}}},
  };
  for (const Case& c : cases) {
    const still::DensityTones tones(c.cells.data(), 2, 2, 1, kEqualized);
    for (const auto& [hits, tone] : c.tones) EXPECT_EQ(tones.Tone(hits), tone) << hits;
  }
}

TEST(SceneColours, KeepTheMeansHueAndMostOfItsSaturation) {
  // One cell of pure red points, one of a blue and a yellow point (grey),
  // one of red and yellow points (orange, saturation 2/3 of the mean).
  const std::vector<attractors::DensityPixel> cells = {
      {4, 4 * 255, 4 * 85, 4 * 85}, {2, 340, 340, 340}, {4, 4 * 255, 4 * 170, 4 * 85}};
  const still::DensityTones tones(cells.data(), 3, 1, 1, {Colours::kScene, still::Tone::kLog, 1.0});
  std::vector<uint8_t> rgb(9);
  tones.Row(0, rgb.data());
  // Red at the top: saturation sqrt(2/3) = 0.8165 of (255, 85, 85) at full value.
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin(), rgb.begin() + 3)),
            (std::vector<uint8_t>{255, 47, 47}));
  // Grey stays grey: tone log 3 / log 5 = 0.6826, lifted to 0.7302.
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + 3, rgb.begin() + 6)),
            (std::vector<uint8_t>{186, 186, 186}));
  // Orange keeps its hue: green halfway between red's and blue's.
  EXPECT_EQ((std::vector<uint8_t>(rgb.begin() + 6, rgb.end())),
            (std::vector<uint8_t>{255, 151, 47}));
}

}  // namespace

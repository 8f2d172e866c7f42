// The gallery's contact sheet: tiles that keep thin orbits, labels that read.

#include "still/contact_sheet.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "still/png_reader.h"
#include "still/png_writer.h"
#include "support/still_process.h"

namespace still {
namespace {

// Pixels lie row by row, one palette index each; the cast widens the product before it can
// overflow an int. There is no bounds check, so x and y must lie inside the picture.
uint8_t& At(Picture& p, int x, int y) { return p.pixels[static_cast<size_t>(y) * p.width + x]; }

// The tile cell whose block [i*source/tile, (i+1)*source/tile) holds `at`.
int CellOf(int at, int source_size, int tile_size) {
  // Steps past each cell whose end is at or before `at`, with the ends rounded down: 10 onto 3
  // ends at 3, 6 and 10, so pixel 6 is in cell 2. `at` must be below source_size, or the result is
  // past the last tile cell.
  int cell = 0;
  while ((cell + 1) * source_size / tile_size <= at) ++cell;
  return cell;
}

TEST(StillContactSheet, ALonePixelAnywhereSurvivesTheShrinking) {
  // 10 x 7 onto 3 x 2: blocks of uneven size, and every source pixel in one.
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 10; ++x) {
      Picture source(10, 7);
      At(source, x, y) = 11;
      Picture tile = Downsample(source, 3, 2);
      int lit = 0;
      for (uint8_t p : tile.pixels) lit += p != 0;
      // Exactly one: none would mean a lost pixel, two that blocks overlap.
      EXPECT_EQ(lit, 1) << "pixel " << x << "," << y;
      EXPECT_EQ(At(tile, CellOf(x, 10, 3), CellOf(y, 7, 2)), 11) << "pixel " << x << "," << y;
    }
  }
}

TEST(StillContactSheet, ATileTakesTheCommonestLitColourOfItsBlock) {
  struct Case {
    std::vector<uint8_t> block;  // 2 x 2
    uint8_t expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0},      {{0, 0, 0, 9}, 9},
      {{10, 10, 15, 0}, 10},  {{10, 15, 0, 0}, 15},  // a tie goes to the brighter index
      {{12, 12, 12, 12}, 12},
  };
  for (const Case& c : cases) {
    Picture source(2, 2);
    // Replaces the whole pixel vector, so each block must list exactly four indices.
    source.pixels = c.block;
    EXPECT_EQ(Downsample(source, 1, 1).pixels[0], c.expected);
  }
}

TEST(StillContactSheet, TilesSitInAGridWithTheirLabelsBelow) {
  SheetLayout layout;
  layout.tile_width = 40;
  layout.tile_height = 30;
  layout.columns = 3;
  layout.gap = 2;
  layout.label_height = 12;
  layout.font_scale = 1;
  std::vector<SheetEntry> entries;
  for (int i = 0; i < 5; ++i) {
    // Twice the tile's size both ways and of one colour, so the shrunk tile is solid up to its
    // corners.
    Picture solid(80, 60);
    std::fill(solid.pixels.begin(), solid.pixels.end(), static_cast<uint8_t>(9 + i));
    std::string label = "E";
    label += std::to_string(i);
    entries.push_back({label, solid});
  }
  Picture sheet = ContactSheet(entries, layout);
  ASSERT_EQ(sheet.width, 3 * (40 + 2) + 2);
  ASSERT_EQ(sheet.height, 2 * (30 + 12 + 2) + 2);
  for (int i = 0; i < 5; ++i) {
    // Tile 4 is in column 1 of row 1: left 2 + 42 = 44, top 2 + 44 = 46.
    const int left = 2 + (i % 3) * 42;
    const int top = 2 + (i / 3) * 44;
    EXPECT_EQ(At(sheet, left, top), 9 + i) << "tile " << i;
    EXPECT_EQ(At(sheet, left + 39, top + 29), 9 + i) << "tile " << i;
    EXPECT_EQ(At(sheet, left - 1, top), kSheetGapColour) << "tile " << i;
    int label_pixels = 0;
    for (int y = top + 30; y < top + 42; ++y) {
      for (int x = left; x < left + 40; ++x) label_pixels += At(sheet, x, y) == kSheetLabelColour;
    }
    EXPECT_GT(label_pixels, 10) << "tile " << i;
  }
  // Pixel (118, 80) lies in the label strip of the sixth slot, which starts at (86, 46).
  EXPECT_EQ(At(sheet, sheet.width - 10, sheet.height - 10), kSheetGapColour);  // the empty slot
}

TEST(StillContactSheet, LabelsComeFromTheFileNames) {
  EXPECT_EQ(LabelOf("docs/gallery/27-LORENZ2.png"), "27 LORENZ2");
  EXPECT_EQ(LabelOf("docs/gallery/03-Martin-seed-12.png"), "3 Martin seed 12");
  EXPECT_EQ(LabelOf("05-LORENZ.png"), "5 LORENZ");
  EXPECT_EQ(LabelOf("/x/10-E5.png"), "10 E5");
  EXPECT_EQ(LabelOf("Hop3.png"), "Hop3");
}

TEST(StillPng, APaletteFileReadsBackPixelForPixel) {
  still_testing::ScratchDir dir;
  Picture picture(37, 11);
  // 7 and 16 share no factor, so the indices run through all 16 values, and each row starts 3
  // further on than the last.
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = (i * 7) % 16;
  const std::string path = (dir.path() / "round.png").string();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::string error;
  ASSERT_TRUE(WritePalettePng(f, picture, error)) << error;
  // Closing writes out what the stream still buffers, before the file is read by its path.
  std::fclose(f);
  // Starts at another size, so the width and height checked below must come from the file.
  Picture back(1, 1);
  ASSERT_TRUE(ReadPalettePng(path, back, error)) << error;
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 11);
  EXPECT_EQ(back.pixels, picture.pixels);
  EXPECT_FALSE(ReadPalettePng((dir.path() / "none.png").string(), back, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace still

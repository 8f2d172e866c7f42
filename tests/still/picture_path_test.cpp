// The picture's way from the surface to the file: the surface's memory, and
// PNG files large enough to be written the fast way, read back pixel for
// pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "still/pixel_buffer.h"
#include "still/png_reader.h"
#include "still/png_writer.h"
#include "support/still_process.h"

namespace still_testing {
namespace {

TEST(PixelBuffer, ComesBlackAndClearsBlackSmallOrLarge) {
  for (const size_t size : {size_t{1}, size_t{4096 * 3 + 7}, still::PixelBuffer::kLarge + 4099}) {
    SCOPED_TRACE(size);
    still::PixelBuffer buffer(size);
    uint8_t* bytes = buffer.data();
    EXPECT_TRUE(std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; }));
    for (size_t i = 0; i < size; i += 997) bytes[i] = static_cast<uint8_t>(1 + i % 15);
    bytes[size - 1] = 9;
    buffer.Clear();
    EXPECT_TRUE(std::all_of(bytes, bytes + size, [](uint8_t b) { return b == 0; }));
    bytes[size / 2] = 12;  // still writable after a clear
    EXPECT_EQ(bytes[size / 2], 12);
  }
}

// Sparse pixels of every colour on black, with a few full rows, as a large
// picture's orbit leaves them; odd widths put a lone pixel in each row's
// last byte.
still::Picture Planted(int width, int height) {
  still::Picture picture(width, height);
  for (size_t i = 0; i < picture.pixels.size(); i += 7919) {
    picture.pixels[i] = static_cast<uint8_t>(i % 16);
  }
  for (int row : {0, height / 2, height - 1}) {
    for (int x = 0; x < width; ++x) picture.pixels[static_cast<size_t>(row) * width + x] = 15;
  }
  picture.pixels.back() = 13;
  return picture;
}

TEST(StillPng, LargePicturesAndOddWidthsReadBackPixelForPixel) {
  ScratchDir dir;
  for (const auto& [width, height] : {std::pair{2049, 2049}, {4097, 1100}, {3, 5}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    const still::Picture picture = Planted(width, height);
    const std::string path = (dir.path() / "large.png").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::string error;
    ASSERT_TRUE(still::WritePalettePng(f, picture, error)) << error;
    ASSERT_EQ(std::fclose(f), 0);
    still::Picture back(1, 1);
    ASSERT_TRUE(still::ReadPalettePng(path, back, error)) << error;
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.height, height);
    EXPECT_TRUE(back.pixels == picture.pixels);
  }
}

}  // namespace
}  // namespace still_testing

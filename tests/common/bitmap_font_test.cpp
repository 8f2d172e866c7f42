// The font both programs label pictures with: a glyph for every character a
// label uses, drawn where asked and clipped at the picture's edges.

#include "common/bitmap_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "attractors/scenes.h"

namespace common {
namespace {

TEST(BitmapFont, EveryGlyphIsWellFormedAndEverySceneNameHasGlyphs) {
  const std::string_view box = GlyphRows('\x7f');
  for (char c = ' '; c < '\x7f'; ++c) {
    const std::string_view rows = GlyphRows(c);
    ASSERT_LE(rows.size(), static_cast<size_t>(kGlyphHeight * (kGlyphWidth + 1) - 1)) << c;
    for (size_t i = 0; i < rows.size(); ++i) {
      const bool separator = i % (kGlyphWidth + 1) == kGlyphWidth;
      EXPECT_TRUE(separator ? rows[i] == ' ' : (rows[i] == '.' || rows[i] == '#'))
          << "glyph '" << c << "' at " << i;
    }
  }
  for (const attractors::Scene& s : attractors::SceneTable()) {
    for (char c : "0123456789 " + std::string(s.name)) {
      EXPECT_NE(GlyphRows(c), box) << "no glyph for '" << c << "' of " << s.name;
    }
  }
}

TEST(BitmapFont, TextIsDrawnAtItsPlaceAndClippedAtTheEdges) {
  constexpr int kWidth = 20;
  constexpr int kHeight = 12;
  std::vector<uint8_t> pixels(kWidth * kHeight, 0);
  const PixelRows<uint8_t> rows{pixels.data(), kWidth, kWidth, kHeight};
  const auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * kWidth + x]; };
  DrawText(rows, 0, 0, "-", 1, 14);  // '-' is row 3, columns 0 to 4
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(at(x, 3), x < 5 ? 14 : 0) << x;
  EXPECT_EQ(TextWidth("ab", 2), (2 * kGlyphAdvance - 1) * 2);
  DrawText(rows, 17, 10, "WWW", 3, 9);  // mostly off the picture: no fault
  EXPECT_EQ(at(17, 10), 9);
}

}  // namespace
}  // namespace common

#pragma once

// A tiny built-in bitmap font for the gallery's labels and the show's frame
// rate: 5 x 9 cells (capitals and digits 7 high, descenders below), letters,
// digits, space, '-' and '/'. It draws into rows of pixels of any kind: a
// picture's palette indices or a window's colours.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace common {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 9;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// The rows of a character's glyph, top first, '#' for a set pixel, rows
// separated by one space; rows left off at the bottom are blank. Characters
// the font lacks get a box.
std::string_view GlyphRows(char c);

// Width in pixels of the text drawn at that scale.
int TextWidth(std::string_view text, int scale);

// Where text is drawn: `height` rows of `width` pixels, each row `pitch`
// pixels after the one before.
template <class Pixel>
struct PixelRows {
  Pixel* pixels;
  ptrdiff_t pitch;
  int width;
  int height;
};

// Draws the text with its top-left corner at (x, y), each font pixel a
// scale x scale square; pixels off the rows are left out.
template <class Pixel>
void DrawText(const PixelRows<Pixel>& target, int x, int y, std::string_view text, int scale,
              std::type_identity_t<Pixel> colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const std::string_view rows = GlyphRows(text[i]);
    const int left = x + static_cast<int>(i) * kGlyphAdvance * scale;
    for (size_t at = 0; at < rows.size(); ++at) {
      if (rows[at] != '#') continue;
      const int row = static_cast<int>(at) / (kGlyphWidth + 1);
      const int column = static_cast<int>(at) % (kGlyphWidth + 1);
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          const int px = left + column * scale + dx;
          const int py = y + row * scale + dy;
          if (px < 0 || py < 0 || px >= target.width || py >= target.height) continue;
          target.pixels[py * target.pitch + px] = colour;
        }
      }
    }
  }
}

}  // namespace common

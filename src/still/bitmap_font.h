#pragma once

// A tiny built-in bitmap font for the gallery's labels: 5 x 9 cells (capitals
// and digits 7 high, descenders below), letters, digits, space and '-'.

#include <cstdint>
#include <string_view>

#include "picture.h"

namespace still {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 9;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// The rows of a character's glyph, top first, '#' for a set pixel, rows
// separated by one space; rows left off at the bottom are blank. Characters
// the font lacks get a box.
std::string_view GlyphRows(char c);

// Width in pixels of the text drawn at that scale.
int TextWidth(std::string_view text, int scale);

// Draws the text with its top-left corner at (x, y), each font pixel a
// scale x scale square; pixels off the picture are left out.
void DrawText(Picture& picture, int x, int y, std::string_view text, int scale, uint8_t colour);

}  // namespace still

#pragma once

// PNG files as both programs write them: palette pictures of the 16 CGA
// colours, or 8-bit RGB, with text chunks (the note that draws a picture
// again).

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bitmap_font.h"

namespace common {

// A tEXt chunk: a keyword (1 to 79 Latin-1 characters) and its text.
struct PngText {
  std::string keyword;
  std::string text;
};

// Palette indices (0 to 15) a row at a time, as the picture or a surface holds them.
using IndexRows = PixelRows<const uint8_t>;

// Writes the rows as a palette PNG of the 16 CGA colours (4 bits a pixel),
// with `texts` as tEXt chunks before the pixels. False with the reason in
// `error` when libpng or the stream fails.
bool WritePalettePng(std::FILE* out, const IndexRows& rows, const std::vector<PngText>& texts,
                     std::string& error);
// Rows of 8-bit RGB, three bytes a pixel: fills row `row` into `rgb`.
using RgbRows = std::function<void(int row, uint8_t* rgb)>;

// Writes an RGB PNG, 8 bits a channel, its rows made one at a time.
bool WriteRgbPng(std::FILE* out, int width, int height, const RgbRows& rows,
                 const std::vector<PngText>& texts, std::string& error);

}  // namespace common

/*
 * Shrinks pictures to tiles and lays them out in a labelled grid, for palette pictures and RGB
 * pictures alike. Shrink walks the tile and hands each block of source pixels to a reducer: a vote
 * among palette indices, or a mean of RGB channels. Sheet picks between them by the pixel type's
 * Downsample overload, then draws each tile with a black label strip below it.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <array>

#include "attractors/palette.h"
#include "common/bitmap_font.h"

namespace still {

namespace {

// The source range [first, last) that tile cell `i` of `tile_size` covers.
void Span(int i, int tile_size, int source_size, int& first, int& last) {
  // Neighbouring ranges meet without gap or overlap when shrinking: 10 source pixels over 4 cells
  // give [0,2), [2,5), [5,7) and [7,10). The product is taken in long long so that it cannot
  // overflow an int.
  first = static_cast<int>(static_cast<long long>(i) * source_size / tile_size);
  last = static_cast<int>(static_cast<long long>(i + 1) * source_size / tile_size);
  // When the tile is larger than the source a range can come out empty; one pixel is then
  // repeated, so a reducer never gets an empty block to divide by.
  last = std::max(last, first + 1);
}

// Each tile pixel from the block of source pixels it covers: `reduce` gets
// the block's pixels, one after another, and gives the tile pixel.
template <class Pixel, class Reduce>
BasicPicture<Pixel> Shrink(const BasicPicture<Pixel>& source, int width, int height,
                           Reduce reduce) {
  BasicPicture<Pixel> tile(width, height);
  std::vector<Pixel> block;
  for (int ty = 0; ty < height; ++ty) {
    int y0, y1;
    Span(ty, height, source.height, y0, y1);
    for (int tx = 0; tx < width; ++tx) {
      int x0, x1;
      Span(tx, width, source.width, x0, x1);
      block.clear();
      for (int y = y0; y < y1; ++y) {
        const Pixel* row = &source.pixels[static_cast<size_t>(y) * source.width];
        block.insert(block.end(), row + x0, row + x1);
      }
      tile.pixels[static_cast<size_t>(ty) * width + tx] = reduce(block);
    }
  }
  return tile;
}

}  // namespace

Picture Downsample(const Picture& source, int width, int height) {
  return Shrink(source, width, height, [](const std::vector<uint8_t>& block) {
    std::array<int, 16> counts{};
    for (const uint8_t index : block) ++counts[index & 0x0F];
    // Ties go to the brighter (higher) index.
    int best = 0;
    int best_count = 0;
    // Starting at 1 keeps black out of the vote: 12 black pixels, 2 of colour 4 and 2 of colour 9
    // give 9. An all-black block leaves best at 0.
    for (int c = 1; c < 16; ++c) {
      if (counts[c] > 0 && counts[c] >= best_count) {
        best = c;
        best_count = counts[c];
      }
    }
    return static_cast<uint8_t>(best);
  });
}

RgbPicture Downsample(const RgbPicture& source, int width, int height) {
  return Shrink(source, width, height, [](const std::vector<uint32_t>& block) {
    std::array<uint64_t, 3> sums{};
    for (const uint32_t c : block) {
      sums[0] += c >> 16 & 0xFF;
      sums[1] += c >> 8 & 0xFF;
      sums[2] += c & 0xFF;
    }
    const uint64_t n = block.size();
    uint32_t colour = 0;
    // Adding n / 2 rounds to the nearest value: 0 and 255 average to 128. The sums run red, green,
    // blue, so the shifts rebuild the source's channel order.
    for (const uint64_t sum : sums) colour = colour << 8 | static_cast<uint32_t>((sum + n / 2) / n);
    return colour;
  });
}

namespace {

template <class Pixel>
BasicPicture<Pixel> Sheet(const std::vector<BasicSheetEntry<Pixel>>& entries, const SheetLayout& l,
                          Pixel gap_colour, Pixel label_colour) {
  const int count = static_cast<int>(entries.size());
  // Fewer entries than columns make a narrower sheet. An empty list still gets one column, which
  // keeps the divisions below defined.
  const int columns = std::max(1, std::min(l.columns, count));
  const int rows = std::max(1, (count + columns - 1) / columns);
  const int cell_width = l.tile_width + l.gap;
  const int cell_height = l.tile_height + l.label_height + l.gap;
  // Each cell carries the gap to its right and below; the extra one forms the left and top
  // margins.
  BasicPicture<Pixel> sheet(columns * cell_width + l.gap, rows * cell_height + l.gap);
  std::fill(sheet.pixels.begin(), sheet.pixels.end(), gap_colour);
  for (int i = 0; i < count; ++i) {
    const int left = l.gap + (i % columns) * cell_width;
    const int top = l.gap + (i / columns) * cell_height;
    const BasicPicture<Pixel> tile = Downsample(entries[i].picture, l.tile_width, l.tile_height);
    for (int y = 0; y < l.tile_height + l.label_height; ++y) {
      Pixel* row = &sheet.pixels[static_cast<size_t>(top + y) * sheet.width + left];
      if (y < l.tile_height) {
        std::copy_n(&tile.pixels[static_cast<size_t>(y) * l.tile_width], l.tile_width, row);
      } else {
        std::fill_n(row, l.tile_width, 0);
      }
    }
    const int text_height = common::kGlyphHeight * l.font_scale;
    // The clamps keep a label too tall or too wide for its strip from starting above the strip or
    // left of the tile.
    const int text_top = top + l.tile_height + std::max(0, (l.label_height - text_height) / 2 + 1);
    const int text_left =
        left + std::max(0, (l.tile_width - common::TextWidth(entries[i].label, l.font_scale)) / 2);
    common::DrawText(RowsOf(sheet), text_left, text_top, entries[i].label, l.font_scale,
                     label_colour);
  }
  return sheet;
}

}  // namespace

Picture ContactSheet(const std::vector<SheetEntry>& entries, const SheetLayout& l) {
  return Sheet(entries, l, kSheetGapColour, kSheetLabelColour);
}

RgbPicture ContactSheet(const std::vector<RgbSheetEntry>& entries, const SheetLayout& l) {
  return Sheet(entries, l, attractors::CgaColour(kSheetGapColour),
               attractors::CgaColour(kSheetLabelColour));
}

std::string LabelOf(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  if (name.ends_with(".png")) name.resize(name.size() - 4);
  std::replace(name.begin(), name.end(), '-', ' ');
  // The file names are zero-padded for sorting; the label shows the number.
  while (name.size() > 1 && name[0] == '0' && name[1] >= '0' && name[1] <= '9') name.erase(0, 1);
  return name;
}

}  // namespace still

#pragma once

// The gallery's contact sheet: every picture as a small tile with its label.

#include <string>
#include <vector>

#include "picture.h"

namespace still {

// Shrinks a picture to width x height. Each tile pixel takes the commonest
// lit colour of the block it covers (black only when the whole block is
// black), so orbits one pixel thin stay visible.
Picture Downsample(const Picture& source, int width, int height);
// An RGB picture shrinks to the mean colour of each block.
RgbPicture Downsample(const RgbPicture& source, int width, int height);

template <class Pixel>
struct BasicSheetEntry {
  std::string label;
  BasicPicture<Pixel> picture;
};
using SheetEntry = BasicSheetEntry<uint8_t>;
using RgbSheetEntry = BasicSheetEntry<uint32_t>;

struct SheetLayout {
  int tile_width = 256;
  int tile_height = 192;
  int columns = 6;
  int gap = 6;            // dark grey between tiles
  int label_height = 22;  // below each tile
  int font_scale = 2;
};

inline constexpr uint8_t kSheetGapColour = 8;     // dark grey
inline constexpr uint8_t kSheetLabelColour = 15;  // bright white

Picture ContactSheet(const std::vector<SheetEntry>& entries, const SheetLayout& layout = {});
// The same of RGB pictures: the gap and the labels in the same colours.
RgbPicture ContactSheet(const std::vector<RgbSheetEntry>& entries, const SheetLayout& layout = {});

// "27-LORENZ2.png" (or a path ending so) gives "27 LORENZ2", "05-LORENZ.png"
// gives "5 LORENZ", "03-Martin-seed-2.png" gives "3 Martin seed 2".
std::string LabelOf(const std::string& path);

}  // namespace still

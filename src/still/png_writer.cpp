#include "png_writer.h"

#include <png.h>

#include <array>
#include <cstdint>

#include "attractors/palette.h"

namespace still {

bool WritePalettePng(std::FILE* out, const Picture& picture, std::string& error) {
  std::array<uint8_t, 3 * attractors::kCgaPalette.size()> colour_map{};
  for (size_t i = 0; i < attractors::kCgaPalette.size(); ++i) {
    const attractors::Rgb c = attractors::kCgaPalette[i];
    colour_map[3 * i] = static_cast<uint8_t>(c >> 16);
    colour_map[3 * i + 1] = static_cast<uint8_t>(c >> 8);
    colour_map[3 * i + 2] = static_cast<uint8_t>(c);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  // With 16 entries libpng writes 4 bits a pixel.
  image.colormap_entries = attractors::kCgaPalette.size();
  if (!png_image_write_to_stdio(&image, out, 0, picture.pixels.data(), picture.width,
                                colour_map.data())) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace still

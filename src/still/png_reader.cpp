/*
 * Decodes a PNG through libpng's simplified API into packed RGB; the palette reader builds on
 * that, mapping each pixel to its index and stopping at the first colour without one.
 */
#include "png_reader.h"

#include <png.h>

#include <vector>

#include "attractors/palette.h"

namespace still {

bool ReadRgbPng(const std::string& path, RgbPicture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 leaves no padding between rows, so pixel i starts at byte 3 * i.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    error = image.message;
    return false;
  }
  picture = RgbPicture(static_cast<int>(image.width), static_cast<int>(image.height));
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    // Bytes FF 80 00 become 0xFF8000.
    picture.pixels[i] =
        (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  return true;
}

bool ReadPalettePng(const std::string& path, Picture& picture, std::string& error) {
  RgbPicture rgb(1, 1);
  if (!ReadRgbPng(path, rgb, error)) return false;
  // The caller's picture is replaced before its colours are checked, so a failure below leaves it
  // partly filled.
  picture = Picture(rgb.width, rgb.height);
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    const int index = attractors::CgaIndexOf(rgb.pixels[i]);
    if (index < 0) {
      error = "a colour outside the show's palette";
      return false;
    }
    picture.pixels[i] = static_cast<uint8_t>(index);
  }
  return true;
}

}  // namespace still

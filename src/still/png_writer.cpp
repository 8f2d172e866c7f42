/*
 * Writes an RGB picture by giving the common WriteRgbPng a callback that unpacks one row at a
 * time.
 */
#include "png_writer.h"

namespace still {

bool WriteRgbPng(std::FILE* out, const RgbPicture& picture, std::string& error) {
  const RgbRows rows = [&picture](int row, uint8_t* rgb) {
    const uint32_t* pixel = &picture.pixels[static_cast<size_t>(row) * picture.width];
    for (int x = 0; x < picture.width; ++x) {
      // A pixel of 0x12AB34 becomes the bytes 0x12, 0xAB, 0x34.
      rgb[3 * x] = static_cast<uint8_t>(pixel[x] >> 16);
      rgb[3 * x + 1] = static_cast<uint8_t>(pixel[x] >> 8);
      rgb[3 * x + 2] = static_cast<uint8_t>(pixel[x]);
    }
  };
  return WriteRgbPng(out, picture.width, picture.height, rows, {}, error);
}

}  // namespace still

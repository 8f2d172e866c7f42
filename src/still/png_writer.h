/*
 * Brings the common PNG writers into this namespace and adds overloads that take a whole picture.
 */
#pragma once

#include <cstdio>
#include <string>

#include "common/png_writer.h"
#include "picture.h"

namespace still {

using common::IndexRows;
using common::PngText;
using common::RgbRows;
using common::WritePalettePng;
using common::WriteRgbPng;

// Passes a pointer into the picture's pixels, so the picture must stay alive while the rows are
// used.
inline IndexRows IndexRowsOf(const Picture& picture) {
  return {picture.pixels.data(), picture.width, picture.width, picture.height};
}

// An RGB picture, without text.
bool WriteRgbPng(std::FILE* out, const RgbPicture& picture, std::string& error);

inline bool WritePalettePng(std::FILE* out, const Picture& picture, std::string& error) {
  return WritePalettePng(out, IndexRowsOf(picture), {}, error);
}

}  // namespace still

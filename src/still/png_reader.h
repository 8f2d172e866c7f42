#pragma once

#include <string>

#include "picture.h"

namespace still {

// Reads a PNG whose colours are all of the show's palette into a picture of
// palette indices. False with the reason in `error` otherwise.
bool ReadPalettePng(const std::string& path, Picture& picture, std::string& error);

// Reads any PNG as 8-bit RGB. False with the reason in `error` otherwise.
bool ReadRgbPng(const std::string& path, RgbPicture& picture, std::string& error);

}  // namespace still

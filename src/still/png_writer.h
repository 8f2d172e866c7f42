#pragma once

#include <cstdio>
#include <string>

#include "picture.h"

namespace still {

// Writes the picture as a palette PNG of the 16 CGA colours (4 bits a pixel).
// False with the reason in `error` when libpng fails.
bool WritePalettePng(std::FILE* out, const Picture& picture, std::string& error);

}  // namespace still

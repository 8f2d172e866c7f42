#pragma once

#include <string>
#include <vector>

#include "png_writer.h"

namespace still {

// The tEXt chunks of the PNG file at `path`, wherever they stand, read
// without decoding its pixels (a large picture's chunks are found by seeking
// past its image data). False with the reason in `error` when the file cannot
// be read or is not a PNG.
bool ReadPngTexts(const std::string& path, std::vector<PngText>& texts, std::string& error);

}  // namespace still

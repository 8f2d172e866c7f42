#pragma once

#include <cstdint>
#include <optional>

#include "colour_maps.h"

namespace still {

// The bytes of a density render's surface for each pixel drawn: 4 for its
// count, 16 with the points' own colours summed beside it.
uint64_t DensityCellBytes(Colours colours);

// The bytes of a density render's surface.
inline uint64_t DensityBytes(int width, int height, int supersample, Colours colours) {
  return DensityCellBytes(colours) * static_cast<uint64_t>(width) *
         static_cast<uint64_t>(supersample) * static_cast<uint64_t>(height) *
         static_cast<uint64_t>(supersample);
}

// The memory a program could take now without swapping (the kernel's
// MemAvailable), or nothing when the kernel does not say.
std::optional<uint64_t> AvailableMemory();

}  // namespace still

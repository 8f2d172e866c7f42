#pragma once

#include <cstdint>
#include <optional>

namespace still {

// The bytes of a density render's counts: 16 for every pixel drawn.
constexpr uint64_t DensityBytes(int width, int height, int supersample) {
  return uint64_t{16} * static_cast<uint64_t>(width) * static_cast<uint64_t>(supersample) *
         static_cast<uint64_t>(height) * static_cast<uint64_t>(supersample);
}

// The memory a program could take now without swapping (the kernel's
// MemAvailable), or nothing when the kernel does not say.
std::optional<uint64_t> AvailableMemory();

}  // namespace still

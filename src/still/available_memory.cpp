/*
 * Gives the size of one density cell for a colour choice, and reads the kernel's estimate of
 * available memory from /proc/meminfo.
 */
#include "available_memory.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "attractors/density_cell.h"

namespace still {

uint64_t DensityCellBytes(Colours colours) {
  return NeedsPointColours(colours) ? sizeof(attractors::DensityPixel)
                                    : sizeof(attractors::HitCount);
}

std::optional<uint64_t> AvailableMemory() {
  std::FILE* meminfo = std::fopen("/proc/meminfo", "r");
  if (meminfo == nullptr) return std::nullopt;
  std::optional<uint64_t> available;
  char line[256];
  while (std::fgets(line, sizeof line, meminfo) != nullptr) {
    uint64_t kib = 0;
    // The result stays empty when this line never turns up. The kernel's kB is 1024 bytes.
    if (std::sscanf(line, "MemAvailable: %" SCNu64 " kB", &kib) == 1) {
      available = kib * 1024;
      break;
    }
  }
  std::fclose(meminfo);
  return available;
}

}  // namespace still

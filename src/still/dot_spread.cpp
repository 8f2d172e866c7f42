#include "dot_spread.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace still {

namespace {

using attractors::HitCount;
using attractors::HitsOf;

HitCount Capped(uint64_t hits) {
  return static_cast<HitCount>(std::min<uint64_t>(hits, UINT32_MAX));
}

}  // namespace

void SpreadDots(HitCount* counts, int width, int height, int dot) {
  if (dot <= 1 || width <= 0 || height <= 0) return;
  // A dot's block about its pixel p runs from p - before to p + after, as
  // the canvas places it: pixel x is covered by the points from x - after to
  // x + before.
  const int before = (dot - 1) / 2;
  const int after = dot - 1 - before;
  const size_t row_length = static_cast<size_t>(width);

  // Across each row: a running sum of the window, from a copy of the row.
  std::vector<HitCount> row(row_length);
  for (int y = 0; y < height; ++y) {
    HitCount* line = counts + static_cast<size_t>(y) * row_length;
    std::copy(line, line + row_length, row.begin());
    uint64_t sum = 0;
    for (int x = 0; x <= std::min(before, width - 1); ++x) sum += HitsOf(row[x]);
    for (int x = 0; x < width; ++x) {
      line[x] = Capped(sum);
      if (x + before + 1 < width) sum += HitsOf(row[x + before + 1]);
      if (x - after >= 0) sum -= HitsOf(row[x - after]);
    }
  }

  // Down each column: running sums of the window, the rows already written
  // kept as they were in a ring of the last after + 1. A sum of capped
  // counts, capped again, is the capped sum: a count capped makes both the
  // largest.
  std::vector<uint64_t> sums(row_length, 0);
  for (int y = 0; y <= std::min(before, height - 1); ++y) {
    const HitCount* line = counts + static_cast<size_t>(y) * row_length;
    for (size_t x = 0; x < row_length; ++x) sums[x] += HitsOf(line[x]);
  }
  const int kept = after + 1;
  std::vector<HitCount> ring(static_cast<size_t>(kept) * row_length);
  for (int y = 0; y < height; ++y) {
    HitCount* line = counts + static_cast<size_t>(y) * row_length;
    HitCount* saved = ring.data() + static_cast<size_t>(y % kept) * row_length;
    std::copy(line, line + row_length, saved);
    for (size_t x = 0; x < row_length; ++x) line[x] = Capped(sums[x]);
    if (y + before + 1 < height) {
      const HitCount* next = counts + static_cast<size_t>(y + before + 1) * row_length;
      for (size_t x = 0; x < row_length; ++x) sums[x] += HitsOf(next[x]);
    }
    if (y - after >= 0) {
      const HitCount* gone = ring.data() + static_cast<size_t>((y - after) % kept) * row_length;
      for (size_t x = 0; x < row_length; ++x) sums[x] -= HitsOf(gone[x]);
    }
  }
}

}  // namespace still

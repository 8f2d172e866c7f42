/*
 * Turns hit counts and colour sums into RGB rows. The constructor scans all cells once for the
 * highest count, which fixes the curve's scale and fills a table of tones for small counts. Row
 * then averages each block of cells, asking Tone for each cell's brightness; it changes no state,
 * so rows can be made in any order.
 */
#include "density_tones.h"

#include <algorithm>
#include <cmath>

namespace still {

namespace {

// Counts below this have their tone in a table: most pixels' counts.
constexpr uint32_t kTabled = 4096;

}  // namespace

// Keeps the pointer, not a copy: the cells must outlive this object and stay unchanged, or the
// tones no longer fit the counts.
DensityTones::DensityTones(const attractors::DensityPixel* cells, int width, int height, int factor,
                           double gamma)
    : cells_(cells), width_(width), height_(height), factor_(factor), exponent_(1.0 / gamma) {
  const size_t count = static_cast<size_t>(width) * factor * height * factor;
  for (size_t i = 0; i < count; ++i) most_hits_ = std::max(most_hits_, cells[i].hits);
  log_most_ = std::log1p(static_cast<double>(most_hits_));
  tones_.resize(std::min(kTabled, most_hits_ + 1));
  for (uint32_t n = 0; n < tones_.size(); ++n) {
    // Zero is set apart because a surface without hits has log_most_ 0 and would divide by it.
    // With a highest count of 3 and gamma 2, one hit gives (log 2 / log 4)^(1/2), about 0.71.
    tones_[n] = n == 0 ? 0.0 : std::pow(std::log1p(static_cast<double>(n)) / log_most_, exponent_);
  }
}

double DensityTones::Tone(uint32_t hits) const {
  if (hits < tones_.size()) return tones_[hits];
  return std::pow(std::log1p(static_cast<double>(hits)) / log_most_, exponent_);
}

void DensityTones::Row(int row, uint8_t* rgb) const {
  const size_t drawn_width = static_cast<size_t>(width_) * factor_;
  const double block = static_cast<double>(factor_) * factor_;
  for (int x = 0; x < width_; ++x) {
    double red = 0, green = 0, blue = 0;
    for (int dy = 0; dy < factor_; ++dy) {
      const attractors::DensityPixel* cell =
          cells_ + (static_cast<size_t>(row) * factor_ + dy) * drawn_width +
          static_cast<size_t>(x) * factor_;
      for (int dx = 0; dx < factor_; ++dx, ++cell) {
        // Skipping avoids a division by zero below. The cell still counts in `block`, so it
        // darkens the mean as black.
        if (cell->hits == 0) continue;
        // The mean of the colours summed, scaled by the tone.
        const double scale =
            Tone(cell->hits) / static_cast<double>(std::min(cell->hits, attractors::kColouredHits));
        red += cell->red * scale;
        green += cell->green * scale;
        blue += cell->blue * scale;
      }
    }
    // The cast truncates, so adding 0.5 rounds to nearest.
    rgb[3 * x] = static_cast<uint8_t>(red / block + 0.5);
    rgb[3 * x + 1] = static_cast<uint8_t>(green / block + 0.5);
    rgb[3 * x + 2] = static_cast<uint8_t>(blue / block + 0.5);
  }
}

}  // namespace still

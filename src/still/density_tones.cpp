/*
 * Turns a surface of hit counts into rows of 8-bit RGB. Construction scans the surface for its
 * greatest count, gathers a cumulative histogram when equalising, and tabulates the tones and map
 * colours of small counts; larger counts are worked out when asked for. Row then colours the cells
 * behind each output pixel and averages them. The surface is kept by pointer, so it must outlive
 * this object and keep the counts that were scanned.
 */
#include "density_tones.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace still {

namespace {

// Counts below this have their tone in a table: most pixels' counts.
constexpr uint32_t kTabled = uint32_t{1} << 16;

}  // namespace

DensityTones::DensityTones(int width, int height, int factor, const ToneSettings& settings)
    : width_(width),
      height_(height),
      factor_(factor),
      settings_(settings),
      map_(RowOf(settings.colours).points),
      exponent_(1.0 / settings.gamma) {}

DensityTones::DensityTones(const attractors::DensityPixel* cells, int width, int height, int factor,
                           const ToneSettings& settings)
    : DensityTones(width, height, factor, settings) {
  cells_ = cells;
  CountAll(cells);
}

DensityTones::DensityTones(const attractors::HitCount* counts, int width, int height, int factor,
                           const ToneSettings& settings)
    : DensityTones(width, height, factor, settings) {
  // kMean and kScene need the colour sums of a DensityPixel, so bare counts are refused before any
  // scan.
  if (NeedsPointColours(settings.colours)) {
    throw std::invalid_argument("the points' own colours are not in their counts");
  }
  counts_ = counts;
  CountAll(counts);
}

template <class Cell>
void DensityTones::CountAll(const Cell* cells) {
  using attractors::HitsOf;
  const size_t count = static_cast<size_t>(width_) * factor_ * height_ * factor_;
  for (size_t i = 0; i < count; ++i) most_hits_ = std::max(most_hits_, HitsOf(cells[i]));
  log_most_ = std::log1p(static_cast<double>(most_hits_));
  // The tables reach the greatest count or stop at kTabled. A greatest count of 2^32 - 1 wraps to
  // 0 here and leaves them empty, and the lookups then work out each count directly.
  const uint32_t tabled = std::min(kTabled, most_hits_ + 1);
  switch (settings_.tone) {
    case Tone::kLog:
      break;
    case Tone::kEqualize: {
      at_most_.assign(tabled, 0);
      for (size_t i = 0; i < count; ++i) {
        const uint32_t hits = HitsOf(cells[i]);
        // Unlit cells stay out of the histogram, so the amount of black background does not shift
        // the tones.
        if (hits == 0) continue;
        if (hits < tabled) {
          ++at_most_[hits];
        } else {
          large_counts_.push_back(hits);
        }
      }
      // Turns the number of cells with each count into the number with at most that count. Lit
      // cells of 1, 1, 1 and 5 hits give 3 for counts 1 to 4 and 4 for count 5.
      for (uint32_t n = 1; n < tabled; ++n) at_most_[n] += at_most_[n - 1];
      std::sort(large_counts_.begin(), large_counts_.end());
      // Those cells give 4 + 3 = 7 here, so one hit has tone 3/7 and five hits tone 1. The floor
      // of 1 keeps the divisor from being zero when no cell is lit.
      top_middle_ = std::max<uint64_t>(1, AtMost(most_hits_) + AtMost(most_hits_ - 1));
      break;
    }
  }
  tones_.resize(tabled);
  // WorkedTone reads the logarithm, running sums, sorted counts and divisor set above, so this
  // must come after them. With no lit cell tabled is 1 and nothing is worked out, which avoids
  // dividing by a zero log_most_.
  for (uint32_t n = 1; n < tabled; ++n) tones_[n] = WorkedTone(n);
  if (!map_.empty()) {
    colours_.resize(tabled);
    for (uint32_t n = 1; n < tabled; ++n) colours_[n] = MapColour(map_, Position(tones_[n]));
  }
}

uint64_t DensityTones::AtMost(uint32_t hits) const {
  if (hits < at_most_.size()) return at_most_[hits];
  // Past the table, all the tabled cells count, plus the sorted large counts up to and including
  // this one.
  const auto above = std::upper_bound(large_counts_.begin(), large_counts_.end(), hits);
  return (at_most_.empty() ? 0 : at_most_.back()) +
         static_cast<uint64_t>(above - large_counts_.begin());
}

double DensityTones::WorkedTone(uint32_t hits) const {
  switch (settings_.tone) {
    case Tone::kLog:
      // With a greatest count of 255, 15 hits give log 16 / log 256 = 0.5, which a gamma of 2
      // lifts to about 0.71.
      return std::pow(std::log1p(static_cast<double>(hits)) / log_most_, exponent_);
    case Tone::kEqualize: {
      // The middle of the share of the lit cells with this count, against
      // that of the most visited: the cells of one count share one tone, and
      // when most have the least count they sit midway, not at the bottom.
      const uint64_t middle = AtMost(hits) + AtMost(hits - 1);
      return static_cast<double>(middle) / static_cast<double>(top_middle_);
    }
  }
  return 0.0;
}

double DensityTones::Tone(uint32_t hits) const {
  if (hits < tones_.size()) return tones_[hits];
  return WorkedTone(hits);
}

double DensityTones::Position(double tone) const {
  // The first render's colours keep their own curve, from black.
  if (settings_.colours == Colours::kMean && settings_.tone == Tone::kLog) return tone;
  return kMapFloor + (1.0 - kMapFloor) * tone;
}

MapRgb DensityTones::MapAt(uint32_t hits) const {
  if (hits < colours_.size()) return colours_[hits];
  return MapColour(map_, Position(WorkedTone(hits)));
}

MapRgb DensityTones::CellColour(const attractors::DensityPixel& cell) const {
  // The mean relies on the sums holding no more than kColouredHits points. A cell with no hits
  // would divide by zero here; RowFrom skips those.
  const double coloured = static_cast<double>(std::min(cell.hits, attractors::kColouredHits));
  switch (settings_.colours) {
    case Colours::kMean: {
      // The mean of the colours summed, scaled by the tone.
      const double scale = Position(Tone(cell.hits)) / coloured;
      return {cell.red * scale, cell.green * scale, cell.blue * scale};
    }
    case Colours::kScene: {
      // The mean's hue at full brightness, its saturation s raised to sqrt(s):
      // the mean of two bright colours is paler than either, and the square
      // root gives back most of what the mixing took.
      const double red = cell.red / coloured, green = cell.green / coloured,
                   blue = cell.blue / coloured;
      const double most = std::max({red, green, blue}), least = std::min({red, green, blue});
      const double value = 255.0 * Position(Tone(cell.hits));
      // A grey mean has no hue, and its span of zero could not be divided by.
      if (most <= least) return {value, value, value};
      const double saturation = std::sqrt((most - least) / most);
      const double span = most - least;
      // A mean of (200, 150, 100) has saturation 0.5, raised to about 0.71; at value 255 it
      // becomes roughly (255, 165, 75).
      auto channel = [&](double c) { return value * (1.0 - saturation * (most - c) / span); };
      return {channel(red), channel(green), channel(blue)};
    }
    case Colours::kViridis:
    case Colours::kInferno:
    case Colours::kMagma:
    case Colours::kFire:
      return MapAt(cell.hits);
  }
  return {0, 0, 0};
}

void DensityTones::Row(int row, uint8_t* rgb) const {
  if (counts_ != nullptr) {
    RowFrom(counts_, row, rgb);
  } else {
    RowFrom(cells_, row, rgb);
  }
}

template <class Cell>
void DensityTones::RowFrom(const Cell* cells, int row, uint8_t* rgb) const {
  const size_t drawn_width = static_cast<size_t>(width_) * factor_;
  // Dividing by the whole block counts unlit cells as black: one lit cell of 200 in a 2 x 2 block
  // gives 50.
  const double block = static_cast<double>(factor_) * factor_;
  for (int x = 0; x < width_; ++x) {
    double red = 0, green = 0, blue = 0;
    for (int dy = 0; dy < factor_; ++dy) {
      const Cell* cell = cells + (static_cast<size_t>(row) * factor_ + dy) * drawn_width +
                         static_cast<size_t>(x) * factor_;
      for (int dx = 0; dx < factor_; ++dx, ++cell) {
        if (attractors::HitsOf(*cell) == 0) continue;
        const MapRgb colour = CellColour(*cell);
        red += colour[0];
        green += colour[1];
        blue += colour[2];
      }
    }
    rgb[3 * x] = static_cast<uint8_t>(red / block + 0.5);
    rgb[3 * x + 1] = static_cast<uint8_t>(green / block + 0.5);
    rgb[3 * x + 2] = static_cast<uint8_t>(blue / block + 0.5);
  }
}

}  // namespace still

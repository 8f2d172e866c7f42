#pragma once

// The colours of a density render. Each pixel's count n has a tone from 0 to
// 1: the log curve (log(1 + n) / log(1 + n_max))^(1/gamma), n_max the count
// of the most visited pixel, or histogram equalisation: the middle of the
// share of the lit pixels that have count n (half of those with n, and all
// with less), against the most visited pixels' middle. The
// tone says how far along the colour map a pixel is (above the map's first
// tenths, which are too dark to see), or how bright the points' own colours
// are; black where no point fell. Drawn `factor` times as large in each
// direction, each picture pixel is the mean of the factor x factor block it
// covers (a box filter).

#include <cstdint>
#include <span>
#include <vector>

#include "attractors/density_cell.h"
#include "colour_maps.h"

namespace still {

struct ToneSettings {
  Colours colours = Colours::kMean;
  Tone tone = Tone::kLog;
  double gamma = 2.2;  // the log curve's
};

// Where along the map the least lit pixels begin.
inline constexpr double kMapFloor = 0.15;

class DensityTones {
 public:
  // `cells`: the drawn surface, (width * factor) x (height * factor), row by row.
  DensityTones(const attractors::DensityPixel* cells, int width, int height, int factor,
               const ToneSettings& settings);
  // The counts alone: for colours that NeedsPointColours says need no more.
  DensityTones(const attractors::HitCount* counts, int width, int height, int factor,
               const ToneSettings& settings);
  // The mean colours on the log curve.
  DensityTones(const attractors::DensityPixel* cells, int width, int height, int factor,
               double gamma)
      : DensityTones(cells, width, height, factor,
                     ToneSettings{Colours::kMean, Tone::kLog, gamma}) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t MostHits() const { return most_hits_; }

  // Row `row` of the picture, three bytes a pixel.
  void Row(int row, uint8_t* rgb) const;

  // The tone of a pixel hit `hits` times (at least once), 0 to 1.
  double Tone(uint32_t hits) const;

 private:
  DensityTones(int width, int height, int factor, const ToneSettings& settings);
  template <class Cell>
  void CountAll(const Cell* cells);
  template <class Cell>
  void RowFrom(const Cell* cells, int row, uint8_t* rgb) const;
  double WorkedTone(uint32_t hits) const;
  uint64_t AtMost(uint32_t hits) const;  // lit cells with at most `hits`
  // 0 to 1: the tone lifted above the map's dark start.
  double Position(double tone) const;
  MapRgb CellColour(const attractors::DensityPixel& cell) const;
  MapRgb CellColour(attractors::HitCount count) const { return MapAt(attractors::HitsOf(count)); }
  MapRgb MapAt(uint32_t hits) const;

  // One of the two, the other null.
  const attractors::DensityPixel* cells_ = nullptr;
  const attractors::HitCount* counts_ = nullptr;
  int width_;
  int height_;
  int factor_;
  ToneSettings settings_;
  std::span<const MapRgb> map_;
  double exponent_;      // 1 / gamma
  double log_most_ = 0;  // log(1 + n_max)
  uint32_t most_hits_ = 0;
  // Equalisation: how many lit cells have at most n hits, for the smaller n,
  // and the larger counts in order; twice the middle of the most visited
  // cells' share.
  std::vector<uint32_t> at_most_;
  std::vector<uint32_t> large_counts_;
  uint64_t top_middle_ = 1;
  std::vector<double> tones_;    // of the smaller counts, worked out once
  std::vector<MapRgb> colours_;  // the map's, of the same counts
};

}  // namespace still

#pragma once

// The colours of a density render: each pixel's mean point colour, scaled by
// a tone curve of its count, (log(1 + n) / log(1 + n_max))^(1/gamma), n_max
// the count of the most visited pixel; black where no point fell. Drawn
// `factor` times as large in each direction, each picture pixel is the mean
// of the factor x factor block it covers (a box filter).

#include <cstdint>
#include <vector>

#include "attractors/density_cell.h"

namespace still {

class DensityTones {
 public:
  // `cells`: the drawn surface, (width * factor) x (height * factor), row by row.
  DensityTones(const attractors::DensityPixel* cells, int width, int height, int factor,
               double gamma);

  int Width() const { return width_; }
  int Height() const { return height_; }
  uint32_t MostHits() const { return most_hits_; }

  // Row `row` of the picture, three bytes a pixel.
  void Row(int row, uint8_t* rgb) const;

  // The tone of a pixel hit `hits` times, 0 to 1.
  double Tone(uint32_t hits) const;

 private:
  const attractors::DensityPixel* cells_;
  int width_;
  int height_;
  int factor_;
  double exponent_;      // 1 / gamma
  double log_most_ = 0;  // log(1 + n_max)
  uint32_t most_hits_ = 0;
  std::vector<double> tones_;  // of the smaller counts, worked out once
};

}  // namespace still

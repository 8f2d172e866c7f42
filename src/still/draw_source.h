#pragma once

// Where a headless run's NextRandom values come from: the draws given on the
// command line, in order, then a generator seeded with a fixed number, so the
// same command always gives the same picture.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "attractors/random_generators.h"

namespace still {

// SplitMix64, keeping the top 24 bits: uniform single-precision values in
// [0, 1) on the 2^-24 grid, never 1.
class SeededGenerator {
 public:
  explicit SeededGenerator(uint64_t seed) : bits_(seed) {}
  float Next() { return bits_.NextUnit(); }

 private:
  attractors::SplitMix64 bits_;
};

class DrawSource {
 public:
  DrawSource(std::vector<float> first_draws, uint64_t seed)
      : first_draws_(std::move(first_draws)), generator_(seed) {}

  float Next() {
    if (next_first_ < first_draws_.size()) return first_draws_[next_first_++];
    return generator_.Next();
  }

 private:
  std::vector<float> first_draws_;
  size_t next_first_ = 0;
  SeededGenerator generator_;
};

}  // namespace still

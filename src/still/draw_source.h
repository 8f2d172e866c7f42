#pragma once

// Where a headless run's NextRandom values come from: the draws given on the
// command line, in order, then a generator seeded with a fixed number, so the
// same command always gives the same picture. Or, to draw again a scene the
// show drew, the show's own generator from the state it was in.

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
  explicit DrawSource(const attractors::Xoshiro256::State& show_state)
      : generator_(0), from_the_show_(true) {
    show_generator_.SetState(show_state);
  }

  float Next() {
    if (next_first_ < first_draws_.size()) return first_draws_[next_first_++];
    if (from_the_show_) return show_generator_.NextUnit();
    return generator_.Next();
  }

 private:
  std::vector<float> first_draws_;
  size_t next_first_ = 0;
  SeededGenerator generator_;
  bool from_the_show_ = false;
  attractors::Xoshiro256 show_generator_;
};

}  // namespace still

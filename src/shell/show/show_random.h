/*
 * Keeps an optional fixed seed beside the generator; the seed takes effect only when Seed runs, so
 * Seed comes before the first NextUnit.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "attractors/random_generators.h"
#include "monotonic_clock.h"

namespace shell {

// The show's random source: the seed given, or the clocks'.
class ShowRandom {
 public:
  explicit ShowRandom(std::optional<uint64_t> seed) : seed_(seed) {}

  void Seed() {
    if (seed_) {
      random_.Seed(*seed_);
      return;
    }
    const uint64_t wall =
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // The shift lifts the monotonic clock's fast-changing low bits to bit 21 and above, so they do
    // not just overlap the wall clock's.
    random_.Seed(wall ^ (static_cast<uint64_t>(MonotonicNanos()) << 21));
  }
  float NextUnit() { return random_.NextUnit(); }
  const attractors::Xoshiro256::State& State() const { return random_.GetState(); }

 private:
  std::optional<uint64_t> seed_;
  attractors::Xoshiro256 random_;
};

}  // namespace shell

#pragma once

#include <cstdint>

namespace shell {

// xoshiro256** seeded through splitmix64: fast, 64-bit, and good enough that
// the scene choice and every parameter draw look independent.
class Xoshiro256 {
 public:
  void Seed(uint64_t seed) {
    for (uint64_t& word : state_) word = SplitMix64(seed);
  }

  uint64_t Next() {
    const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
  }

  // The top 24 bits as a float in [0, 1): exactly representable, so the
  // conversion never rounds up to 1 and raises no flag.
  float NextUnit() { return static_cast<float>(Next() >> 40) * 0x1p-24f; }

 private:
  static uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  static uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  uint64_t state_[4] = {1, 2, 3, 4};
};

}  // namespace shell

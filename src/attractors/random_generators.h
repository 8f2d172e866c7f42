#pragma once

// Uniform random sources for the platforms' NextRandom: 64-bit generators
// whose top 24 bits make a single-precision value in [0, 1).

#include <array>
#include <cstdint>

namespace attractors {

// The top 24 bits as a float in [0, 1): exactly representable, so the
// conversion never rounds up to 1 and raises no flag.
inline float UnitFloat(uint64_t bits) { return static_cast<float>(bits >> 40) * 0x1p-24f; }

// SplitMix64: one 64-bit state, every seed fine (also the seeder of the next).
class SplitMix64 {
 public:
  explicit SplitMix64(uint64_t seed) : state_(seed) {}

  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  float NextUnit() { return UnitFloat(Next()); }

 private:
  uint64_t state_;
};

// xoshiro256** seeded through SplitMix64: fast, 64-bit, and good enough that
// the scene choice and every parameter draw look independent.
class Xoshiro256 {
 public:
  using State = std::array<uint64_t, 4>;

  void Seed(uint64_t seed) {
    SplitMix64 seeder(seed);
    for (uint64_t& word : state_) word = seeder.Next();
  }

  // The whole state, to go on later from exactly here (all zero is the one
  // state the generator cannot leave).
  const State& GetState() const { return state_; }
  void SetState(const State& state) { state_ = state; }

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
  float NextUnit() { return UnitFloat(Next()); }

 private:
  static uint64_t RotateLeft(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  State state_ = {1, 2, 3, 4};
};

}  // namespace attractors

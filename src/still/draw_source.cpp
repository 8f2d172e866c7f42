#include "draw_source.h"

namespace still {

float SeededGenerator::Next() {
  state_ += 0x9E3779B97F4A7C15ull;
  uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // 24 bits fit a float's significand exactly, so the value is below 1.
  return static_cast<float>(z >> 40) * 0x1p-24f;
}

}  // namespace still

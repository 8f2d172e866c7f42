#include "screenshot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <thread>

namespace window_test {

namespace {

// Black and the bright half of the standard CGA palette, written out here so
// the test checks the show's colours against the palette, not against itself.
constexpr std::array<uint32_t, 8> kShowColours = {
    0x000000, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

bool IsShowColour(uint32_t rgb) {
  for (uint32_t c : kShowColours) {
    if (c == rgb) return true;
  }
  return false;
}

}  // namespace

int Screenshot::LitCount() const {
  int lit = 0;
  for (uint32_t p : pixels) lit += p != 0 ? 1 : 0;
  return lit;
}

bool Screenshot::OnlyShowColours(std::string& first_stray) const {
  // The first stray pixel, and where the strays lie: a window showing
  // through, a frame half drawn or a stray pixel of the compositor's.
  size_t count = 0;
  size_t first = 0;
  size_t left = width, top = pixels.size(), right = 0, bottom = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (IsShowColour(pixels[i])) continue;
    if (count++ == 0) first = i;
    left = std::min(left, i % width);
    right = std::max(right, i % width);
    top = std::min(top, i / width);
    bottom = std::max(bottom, i / width);
  }
  if (count == 0) return true;
  char text[160];
  std::snprintf(text, sizeof text, "pixel (%zu, %zu) is #%06X; %zu stray in (%zu, %zu)-(%zu, %zu)",
                first % width, first / width, pixels[first], count, left, top, right, bottom);
  first_stray = text;
  return false;
}

bool Screenshot::DarkenedSince(const Screenshot& earlier) const {
  if (earlier.pixels.size() != pixels.size()) return false;
  for (size_t i = 0; i < pixels.size(); ++i) {
    if (earlier.pixels[i] != 0 && pixels[i] == 0) return true;
  }
  return false;
}

int Screenshot::CountOf(uint32_t rgb) const {
  int count = 0;
  for (uint32_t p : pixels) count += p == rgb ? 1 : 0;
  return count;
}

Screenshot Screenshot::Crop(int x, int y, int crop_width, int crop_height) const {
  Screenshot part;
  part.width = crop_width;
  part.height = crop_height;
  for (int row = y; row < y + crop_height; ++row) {
    const auto start = pixels.begin() + static_cast<ptrdiff_t>(row) * width + x;
    part.pixels.insert(part.pixels.end(), start, start + crop_width);
  }
  return part;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace window_test

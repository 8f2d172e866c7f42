#pragma once

#include <cmath>
#include <cstdint>

namespace attractors {

// The logical unit of the drawing surface: square, and the surface is always
// kSurfaceUnitsTall units high, so every picture takes the same share of the
// screen on any display (15 units a pixel at 768 rows).
inline constexpr double kSurfaceUnitsTall = 11520.0;

class SurfaceUnits {
 public:
  SurfaceUnits(int width_px, int height_px)
      : width_px_(width_px > 0 ? width_px : 1),
        height_px_(height_px > 0 ? height_px : 1),
        units_per_pixel_(kSurfaceUnitsTall / height_px_) {}

  int WidthPixels() const { return width_px_; }
  int HeightPixels() const { return height_px_; }

  float Width() const { return static_cast<float>(width_px_ * units_per_pixel_); }
  float Height() const { return static_cast<float>(height_px_ * units_per_pixel_); }

  // The pixel that holds the logical position (x, y). False for a position off
  // the surface or not finite; the conversion to int happens only after that
  // check, since converting inf, NaN or a huge value is undefined.
  bool ToPixel(float x, float y, int& column, int& row) const {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const double cx = std::floor(x / units_per_pixel_);
    const double cy = std::floor(y / units_per_pixel_);
    if (cx < 0 || cy < 0 || cx >= width_px_ || cy >= height_px_) return false;
    column = static_cast<int>(cx);
    row = static_cast<int>(cy);
    return true;
  }

 private:
  int width_px_;
  int height_px_;
  double units_per_pixel_;
};

}  // namespace attractors

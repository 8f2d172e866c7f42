#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        columns_(width_px_),
        rows_(height_px_),
        units_per_pixel_(kSurfaceUnitsTall / height_px_) {}

  int WidthPixels() const { return width_px_; }
  int HeightPixels() const { return height_px_; }

  float Width() const { return static_cast<float>(width_px_ * units_per_pixel_); }
  float Height() const { return static_cast<float>(height_px_ * units_per_pixel_); }

  // The pixel that holds the logical position (x, y). False for a position off
  // the surface or not finite. The comparisons are quiet (a NaN raises no
  // flag), and the conversion to int happens only once the quotient is known
  // to lie on the surface: converting inf, NaN or a huge value is undefined.
  // For a quotient that is not negative, truncation is floor.
  bool ToPixel(float x, float y, int& column, int& row) const {
    if (!std::isgreaterequal(x, 0.0f) || !std::isgreaterequal(y, 0.0f)) return false;
#if defined(__SSE2__)
    // Both quotients from one packed division, each the same as its own
    // division would give: the shortest maps' points wait on the divider.
    // Past the tests above neither is a NaN, so the comparisons raise
    // nothing.
    const __m128d quotients = _mm_div_pd(_mm_set_pd(y, x), _mm_set1_pd(units_per_pixel_));
    constexpr int kBothOnTheSurface = 0b11;
    if (_mm_movemask_pd(_mm_cmplt_pd(quotients, _mm_set_pd(rows_, columns_))) != kBothOnTheSurface)
      return false;
    const __m128i truncated = _mm_cvttpd_epi32(quotients);
    column = _mm_cvtsi128_si32(truncated);
    row = _mm_cvtsi128_si32(_mm_shuffle_epi32(truncated, 1));
#else
    const double cx = x / units_per_pixel_;
    const double cy = y / units_per_pixel_;
    if (!(cx < columns_) || !(cy < rows_)) return false;
    column = static_cast<int>(cx);
    row = static_cast<int>(cy);
#endif
    return true;
  }

 private:
  int width_px_;
  int height_px_;
  double columns_;  // the sizes again, ready for comparing with a quotient
  double rows_;
  double units_per_pixel_;
};

}  // namespace attractors

#pragma once

// The colour draw and the plot convention: how a point's colour is drawn and
// how its position becomes a plot on the surface.

#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "fault_guard.h"
#include "show_state.h"

namespace attractors {

// ---- Colour cycles ----------------------------------------------------------

// ColorIndex := 16-bit conversion of (floor(rnd*7) + 9), under the fault rule.
inline void DrawColour(auto& show) {
  const double scaled = show.rnd() * 7;
  if (Faults(scaled)) return;
  const double colour = std::floor(scaled) + 9;
  if (Faults(colour)) return;
  int16_t index = 0;
  if (!ToInt16(colour, index)) return;
  show.state.ColorIndex = index;
}

// ---- Plot convention ----------------------------------------------------------

// h = u*kh + SurfaceWidth/dx, v = w*kv + SurfaceHeight/dy.
struct PlotMapping {
  double kh;
  double dx;
  double kv;
  double dy;
};

// The same multiplier on both axes, the usual map mapping.
constexpr PlotMapping Scaled(double k, double dx, double dy) { return PlotMapping{k, dx, k, dy}; }

// SurfaceWidth/dx (or SurfaceHeight/dy) kept from point to point: a division
// costs more than comparing the size read for this point with the one the
// quotient was worked out for, and it is worked out again whenever they
// differ, so a point after a resize is mapped with the new size. Dividing by
// a power of two is an exact multiplication, cheaper than the comparisons:
// that quotient is worked out at every point.
class KeptQuotient {
 public:
  double Of(double size, double divisor) {
    if (IsPowerOfTwo(divisor)) return size / divisor;
    if (size != size_ || divisor != divisor_) [[unlikely]] {
      size_ = size;
      divisor_ = divisor;
      quotient_ = size / divisor;
    }
    return quotient_;
  }

 private:
  // A positive normal double whose significand is 1: the mappings' divisors
  // are constants, so this is decided when the procedure is compiled.
  static constexpr bool IsPowerOfTwo(double d) {
    const auto bits = std::bit_cast<uint64_t>(d);
    constexpr uint64_t kSignificand = (uint64_t{1} << 52) - 1;
    const uint64_t exponent = bits >> 52;  // the sign is 0 for a positive d
    return d > 0 && (bits & kSignificand) == 0 && exponent != 0 && exponent != 0x7FF;
  }

  double size_ = 0;
  double divisor_ = 0;  // no mapping divides by 0: the first use works it out
  double quotient_ = 0;
};

// SurfaceWidth and SurfaceHeight at double precision, as the plot convention
// works them: from a canvas, which keeps them so, without a conversion at
// every point.
inline double SurfaceWidthInDouble(auto& p) {
  if constexpr (requires { p.SurfaceWidthInDouble(); }) {
    return p.SurfaceWidthInDouble();
  } else {
    return static_cast<double>(p.SurfaceWidth());
  }
}
inline double SurfaceHeightInDouble(auto& p) {
  if constexpr (requires { p.SurfaceHeightInDouble(); }) {
    return p.SurfaceHeightInDouble();
  } else {
    return static_cast<double>(p.SurfaceHeight());
  }
}

// What a run keeps for its plots, one quotient an axis.
struct PlotQuotients {
  KeptQuotient across;
  KeptQuotient down;
};

// One plot statement: the colour is looked up first, then v is computed and
// rounded to single precision, then h, then PlotPoint is called. A coordinate
// that overflows single precision is a fault: nothing is plotted.
//
// On a canvas the fault test comes after the call, and only for a point it did
// not draw: a coordinate that faulted is not finite, so the canvas draws
// nothing for it either, and a point it drew is finite and raised nothing. The
// canvas's own position test stands in for the test of every point drawn.
template <FlagRead read = FlagRead::kInline>
inline void Plot(auto& show, double u, double w, const PlotMapping& m) {
  auto& p = show.platform;
  const auto colour = p.PaletteColor(show.state.ColorIndex);
  float v = 0;
  float h = 0;
  if constexpr (requires { show.quotients; }) {
    v = static_cast<float>((w * m.kv) + show.quotients.down.Of(SurfaceHeightInDouble(p), m.dy));
    h = static_cast<float>((u * m.kh) + show.quotients.across.Of(SurfaceWidthInDouble(p), m.dx));
  } else {
    const double height = static_cast<double>(p.SurfaceHeight());
    v = static_cast<float>((w * m.kv) + (height / m.dy));
    const double width = static_cast<double>(p.SurfaceWidth());
    h = static_cast<float>((u * m.kh) + (width / m.dx));
  }
  if constexpr (SaysWhetherPlotted<std::remove_cvref_t<decltype(p)>>) {
    if (!p.PlotPoint(h, v, colour)) Stored<read>(v, h);
  } else {
    if (Faults<read>(v, h)) return;
    p.PlotPoint(h, v, colour);
  }
}

// The usual map plot: (XNew, YNew) with the member's mapping.
template <FlagRead read = FlagRead::kInline>
inline void PlotNewPoint(auto& show, const PlotMapping& m) {
  Plot<read>(show, show.state.XNew, show.state.YNew, m);
}

}  // namespace attractors

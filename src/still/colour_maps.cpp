/*
 * Keeps one table that ties each colour choice to its name, control points and help text, and
 * answers lookups by enum value or by name from it. An empty span of control points marks a choice
 * that uses the points' own colours, so NeedsPointColours follows from the table. MapColour
 * interpolates within the control points of a row that has them.
 */
#include "colour_maps.h"

#include <algorithm>
#include <cstdint>

namespace still {

namespace {

constexpr MapRgb Hex(uint32_t rgb) {
  return {static_cast<double>(rgb >> 16), static_cast<double>((rgb >> 8) & 0xFF),
          static_cast<double>(rgb & 0xFF)};
}

// The published perceptually even maps of matplotlib, at ten even steps.
constexpr MapRgb kViridis[] = {Hex(0x440154), Hex(0x482878), Hex(0x3e4989), Hex(0x31688e),
                               Hex(0x26828e), Hex(0x1f9e89), Hex(0x35b779), Hex(0x6ece58),
                               Hex(0xb5de2b), Hex(0xfde725)};
constexpr MapRgb kInferno[] = {Hex(0x000004), Hex(0x1b0c41), Hex(0x4a0c6b), Hex(0x781c6d),
                               Hex(0xa52c60), Hex(0xcf4446), Hex(0xed6925), Hex(0xfb9b06),
                               Hex(0xf7d13d), Hex(0xfcffa4)};
constexpr MapRgb kMagma[] = {Hex(0x000004), Hex(0x180f3d), Hex(0x440f76), Hex(0x721f81),
                             Hex(0x9e2f7f), Hex(0xcd4071), Hex(0xf1605d), Hex(0xfd9668),
                             Hex(0xfeca8d), Hex(0xfcfdbf)};
// Embers: black through deep red, red, orange and yellow to white.
constexpr MapRgb kFire[] = {Hex(0x000000), Hex(0x500000), Hex(0xa00a00), Hex(0xe03000),
                            Hex(0xff7000), Hex(0xffb000), Hex(0xffe040), Hex(0xffffff)};

constexpr ColoursRow kChoices[] = {
    {"mean", Colours::kMean, {}, "each pixel the mean colour of its points, darkened by the tone"},
    {"scene", Colours::kScene, {}, "the hue of the points' colours, saturated, lit by the tone"},
    {"viridis", Colours::kViridis, kViridis, "purple through teal to yellow"},
    {"inferno", Colours::kInferno, kInferno, "black through purple and orange to pale yellow"},
    {"magma", Colours::kMagma, kMagma, "black through purple and rose to cream"},
    {"fire", Colours::kFire, kFire, "black through red and orange to white"},
};

}  // namespace

std::span<const ColoursRow> ColourChoices() { return kChoices; }

// The result is dereferenced unchecked, so each value of Colours must have its row in kChoices.
const ColoursRow& RowOf(Colours colours) {
  return *std::find_if(std::begin(kChoices), std::end(kChoices),
                       [colours](const ColoursRow& row) { return row.colours == colours; });
}

bool NeedsPointColours(Colours colours) { return RowOf(colours).points.empty(); }

const ColoursRow* FindColours(std::string_view name) {
  for (const ColoursRow& row : kChoices) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

MapRgb MapColour(std::span<const MapRgb> points, double t) {
  // Ten points make nine steps: t = 0.5 gives along = 4.5, so below = 4 and part = 0.5, halfway
  // between the fifth and sixth colours.
  const double along = std::clamp(t, 0.0, 1.0) * static_cast<double>(points.size() - 1);
  // At t = 1 this holds below one short of the last point, so below + 1 stays inside the span and
  // part = 1 gives the last colour exactly. The span needs at least two points.
  const size_t below = std::min(static_cast<size_t>(along), points.size() - 2);
  const double part = along - static_cast<double>(below);
  const MapRgb& a = points[below];
  const MapRgb& b = points[below + 1];
  return {a[0] + (b[0] - a[0]) * part, a[1] + (b[1] - a[1]) * part, a[2] + (b[2] - a[2]) * part};
}

std::string_view ToneName(Tone tone) {
  switch (tone) {
    case Tone::kLog:
      return "log";
    case Tone::kEqualize:
      return "equalize";
  }
  return "";
}

}  // namespace still

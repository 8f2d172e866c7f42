#pragma once

// The colours of a density render's pixels: the points' own colours, or a
// colour map (a gradient of control points evenly spaced from 0 to 1,
// interpolated linearly between them), and the tone curves that say how far
// along it a pixel's count goes.

#include <array>
#include <span>
#include <string_view>

namespace still {

// kMean: each pixel the mean of its points' colours, darkened by the tone
// (the first density render's colours). kScene: the hue of that mean, its
// saturation kept from going grey, at the tone's brightness. The others are
// colour maps.
enum class Colours { kMean, kScene, kViridis, kInferno, kMagma, kFire };

// kLog: (log(1 + n) / log(1 + n_max))^(1/gamma). kEqualize: histogram
// equalisation of the lit pixels' counts, each tone as common as any other.
enum class Tone { kLog, kEqualize };

// A colour, 0 to 255 a channel.
using MapRgb = std::array<double, 3>;

struct ColoursRow {
  std::string_view name;
  Colours colours;
  std::span<const MapRgb> points;  // empty for the points' own colours
  std::string_view about;          // for --help
};

// Every choice of --colours, in the order --help lists them.
std::span<const ColoursRow> ColourChoices();
const ColoursRow& RowOf(Colours colours);
// nullptr when no choice has that name.
const ColoursRow* FindColours(std::string_view name);
// Whether a pixel's colour needs the colours of its points, not only their
// count: the choices that are no colour map.
bool NeedsPointColours(Colours colours);

// The map's colour at `t` (clamped to 0 to 1).
MapRgb MapColour(std::span<const MapRgb> points, double t);

std::string_view ToneName(Tone tone);

}  // namespace still

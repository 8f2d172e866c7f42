#pragma once

// Dots counted after the run: each point counted once, at its own pixel, and
// the counts then spread over the blocks the points' dots cover. A pixel's
// count is then the sum of the counts in the block about it, which is what
// plotting every dot's block would have counted, edges clipped alike, for a
// store a point in place of dot x dot of them.

#include <cstdint>

#include "attractors/density_cell.h"

namespace still {

// `counts`: `height` rows of `width`, row by row, each the points whose own
// pixel it is; afterwards, the hits of dots of `dot` (1 to 8) about them,
// at most 2^32 - 1.
void SpreadDots(attractors::HitCount* counts, int width, int height, int dot);

}  // namespace still

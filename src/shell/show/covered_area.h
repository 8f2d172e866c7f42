#pragma once

// Whether windows together hide a rectangle of the screen whole.

#include <vector>

#include "changed_rects.h"

namespace shell {

// True when every pixel of `area` lies in one of `over` at least; rectangles
// with no pixels hide nothing, and an area with none is hidden.
bool CoveredWhole(const PixelRect& area, const std::vector<PixelRect>& over);

}  // namespace shell

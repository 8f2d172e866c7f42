#include "covered_area.h"

#include <algorithm>

namespace shell {

namespace {

// The parts of `piece` outside `cut`, at most four, appended to `out`:
// the bands above and below it, and beside it within its rows.
void AppendOutside(const PixelRect& piece, const PixelRect& cut, std::vector<PixelRect>& out) {
  const int left = std::max(piece.x, cut.x);
  const int top = std::max(piece.y, cut.y);
  const int right = std::min(piece.x + piece.w, cut.x + cut.w);
  const int bottom = std::min(piece.y + piece.h, cut.y + cut.h);
  if (left >= right || top >= bottom) {
    out.push_back(piece);
    return;
  }
  if (piece.y < top) out.push_back({piece.x, piece.y, piece.w, top - piece.y});
  if (bottom < piece.y + piece.h) {
    out.push_back({piece.x, bottom, piece.w, piece.y + piece.h - bottom});
  }
  if (piece.x < left) out.push_back({piece.x, top, left - piece.x, bottom - top});
  if (right < piece.x + piece.w)
    out.push_back({right, top, piece.x + piece.w - right, bottom - top});
}

}  // namespace

bool CoveredWhole(const PixelRect& area, const std::vector<PixelRect>& over) {
  // What is still seen, cut down by each window in turn.
  std::vector<PixelRect> seen;
  if (area.w > 0 && area.h > 0) seen.push_back(area);
  std::vector<PixelRect> rest;
  for (const PixelRect& cut : over) {
    if (seen.empty()) break;
    if (cut.w <= 0 || cut.h <= 0) continue;
    rest.clear();
    for (const PixelRect& piece : seen) AppendOutside(piece, cut, rest);
    seen.swap(rest);
  }
  return seen.empty();
}

}  // namespace shell

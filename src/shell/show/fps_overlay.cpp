/*
 * Lays a line of text, the scene's name and the measured rates, over the canvas and takes it off
 * again. SceneStarting and Frame compose the text; Draw saves the pixels under the box before
 * painting it, and Restore puts them back. Restore has to run before the scene draws under the box
 * again, or the old pixels would overwrite the new points, and before the next Draw, which
 * discards what was saved.
 */
#include "fps_overlay.h"

#include <algorithm>

#include "common/bitmap_font.h"

namespace shell {

std::string GroupedDigits(int64_t number) {
  const std::string digits = std::to_string(number);
  const size_t first = digits[0] == '-' ? 1 : 0;
  std::string grouped = digits.substr(0, first);
  for (size_t i = first; i < digits.size(); ++i) {
    // A space goes in wherever the digits left are a multiple of three: 1234567 becomes 1 234 567,
    // and -1234 becomes -1 234.
    if (i > first && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

// Rates already measured stay in the line until Frame next renews them.
void FpsOverlay::SceneStarting(std::string_view name) {
  name_ = name;
  Compose();
}

void FpsOverlay::Frame(int64_t now, int64_t points) {
  // The first frame begins the first second; each later one is counted in
  // the second it ends.
  if (!started_) {
    started_ = true;
    since_ = now;
    points_at_since_ = points;
    return;
  }
  ++frames_;
  const int64_t span = now - since_;
  // While the numbers are hidden nothing is reset, so the next rates average over the whole time
  // since since_.
  if (span < kUpdatePeriod || !numbers_shown_) return;
  // Half the span is added to round to nearest: 61 frames in 1.02 s are 59.8, shown as 60. The
  // product fits 64 bits up to a count of about 9.2 billion.
  const auto per_second = [&](int64_t count) { return (count * 1'000'000'000 + span / 2) / span; };
  numbers_ = GroupedDigits(per_second(frames_)) + " fps  " +
             GroupedDigits(per_second(points - points_at_since_)) + " points/s";
  since_ = now;
  points_at_since_ = points;
  frames_ = 0;
  Compose();
}

void FpsOverlay::Compose() {
  text_ = name_;
  if (!numbers_.empty()) text_ += (text_.empty() ? "" : "  ") + numbers_;
}

FpsOverlay::Box FpsOverlay::Place(int surface_width, int surface_height) const {
  // The font's rows at least a 60th of the surface's height, each font pixel
  // at least 2 x 2: 18 pixels at 1080 rows, 36 at 2160.
  const int rows_a_scale = kHeightsPerText * common::kGlyphHeight;
  const int scale = std::max(kSmallestScale, (surface_height + rows_a_scale - 1) / rows_a_scale);
  const int margin = 2 * scale;
  const int padding = 2 * scale;
  Box box{margin, margin, common::TextWidth(text_, scale) + 2 * padding,
          common::kGlyphHeight * scale + 2 * padding, scale};
  // On a surface no larger than the margin the size becomes 0, and Draw then paints nothing.
  box.width = std::clamp(box.width, 0, std::max(0, surface_width - box.x));
  box.height = std::clamp(box.height, 0, std::max(0, surface_height - box.y));
  return box;
}

void FpsOverlay::MarkChanged(attractors::WindowCanvas& canvas, const Box& box) {
  if (box.width <= 0 || box.height <= 0) return;
  // The last tile is the one holding the box's last pixel, hence the minus one.
  for (int ty = box.y >> attractors::kTileRowShift;
       ty <= (box.y + box.height - 1) >> attractors::kTileRowShift; ++ty) {
    for (int tx = box.x >> attractors::kTileColumnShift;
         tx <= (box.x + box.width - 1) >> attractors::kTileColumnShift; ++tx) {
      canvas.MarkTileChanged(tx, ty);
    }
  }
}

void FpsOverlay::Draw(attractors::WindowCanvas& canvas) {
  const attractors::SurfaceUnits& units = canvas.Units();
  uint32_t* pixels = canvas.Pixels();
  drawn_ = Place(units.WidthPixels(), units.HeightPixels());
  under_.clear();
  if (pixels == nullptr || drawn_.width <= 0 || drawn_.height <= 0 || text_.empty()) {
    // An empty box tells Restore that there is nothing to put back.
    drawn_.width = drawn_.height = 0;
    return;
  }
  for (int row = drawn_.y; row < drawn_.y + drawn_.height; ++row) {
    uint32_t* first = pixels + row * canvas.Pitch() + drawn_.x;
    // Rows are packed without the canvas's pitch; Restore reads them back in the same order.
    under_.insert(under_.end(), first, first + drawn_.width);
    std::fill(first, first + drawn_.width, 0u);
  }
  const int padding = 2 * drawn_.scale;
  // The text is clipped to the box, not only to the surface.
  const common::PixelRows<uint32_t> box{pixels + drawn_.y * canvas.Pitch() + drawn_.x,
                                        canvas.Pitch(), drawn_.width, drawn_.height};
  common::DrawText(box, padding, padding, text_, drawn_.scale, kTextColour);
  MarkChanged(canvas, drawn_);
}

void FpsOverlay::Restore(attractors::WindowCanvas& canvas) {
  if (drawn_.width <= 0 || drawn_.height <= 0) return;
  uint32_t* pixels = canvas.Pixels();
  const uint32_t* kept = under_.data();
  for (int row = drawn_.y; row < drawn_.y + drawn_.height; ++row, kept += drawn_.width) {
    std::copy(kept, kept + drawn_.width, pixels + row * canvas.Pitch() + drawn_.x);
  }
  MarkChanged(canvas, drawn_);
  // A second Restore without a Draw between then does nothing, instead of putting stale pixels
  // over newer points.
  drawn_.width = drawn_.height = 0;
}

}  // namespace shell

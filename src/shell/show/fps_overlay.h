#pragma once

// --fps: the frames and points of the last second and the scene's name, in
// the top-left corner, on a black box, the digits grouped in threes; --name:
// the scene's name alone. The text is drawn into the
// window's pixels just before a frame is presented and the pixels under it are put back right
// after, so the picture the engine draws never holds it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "attractors/canvas.h"

namespace shell {

// A number's digits in groups of three, a space between: "36 378 883".
std::string GroupedDigits(int64_t number);

class FpsOverlay {
 public:
  static constexpr uint32_t kTextColour = 0xFFFFFF;  // bright white on black
  // The text is at least 1/kHeightsPerText of the surface's height, and each
  // font pixel at least kSmallestScale pixels square.
  static constexpr int kHeightsPerText = 60;
  static constexpr int kSmallestScale = 2;
  static constexpr int64_t kUpdatePeriod = 1'000'000'000;

  // With `numbers` false, the scene's name alone.
  explicit FpsOverlay(bool numbers = true) : numbers_shown_(numbers) {}

  void SceneStarting(std::string_view name);
  // A frame is about to be presented at `now`, `points` points into the show.
  // The numbers are worked out again once a second.
  void Frame(int64_t now, int64_t points);
  const std::string& Text() const { return text_; }

  // Draws the text on black into the canvas's pixels, keeping the pixels
  // under it, and marks its tiles changed.
  void Draw(attractors::WindowCanvas& canvas);
  // Puts the kept pixels back and marks the tiles changed again, so the next
  // frame shows the picture there should the overlay go.
  void Restore(attractors::WindowCanvas& canvas);

  // Where the overlay goes on a surface of that size, clipped to it; the
  // text's scale grows with the surface.
  struct Box {
    int x;
    int y;
    int width;
    int height;
    int scale;
  };
  Box Place(int surface_width, int surface_height) const;

 private:
  void Compose();
  static void MarkChanged(attractors::WindowCanvas& canvas, const Box& box);

  bool numbers_shown_;
  std::string name_;
  std::string numbers_;
  std::string text_;
  bool started_ = false;
  int64_t since_ = 0;  // when the numbers' second began
  int64_t frames_ = 0;
  int64_t points_at_since_ = 0;

  Box drawn_{0, 0, 0, 0, 1};
  std::vector<uint32_t> under_;
};

}  // namespace shell

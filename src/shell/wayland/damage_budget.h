#pragma once

#include <cstdint>

namespace wayland_layer {

// A compositor that composites on the processor (wlroots' pixman renderer)
// redraws each frame's damage, and everything under it, at the output's
// next refresh: what a frame costs it grows with the area the frame
// damages. The budget keeps a surface's damage to at most
// `pictures_per_second` times its picture's area a second: a frame goes out
// once the budget is out of debt and is charged its damage then, so that
// after a frame that damaged much the next waits in proportion, while small
// frames go at the show's rate. Nothing is saved up while little changes:
// a quiet spell buys no burst after it.
class DamageBudget {
 public:
  // At most 0: no budget, every frame goes out.
  explicit DamageBudget(double pictures_per_second = 0)
      : pictures_per_second_(pictures_per_second) {}

  // A frame may go out at `now` (monotonic nanoseconds).
  bool Allows(int64_t now) const { return pictures_per_second_ <= 0 || now >= free_at_; }
  // A frame that damaged `damaged` pixels of a picture of `area` pixels went
  // out at `now`.
  void Charge(int64_t now, int64_t damaged, int64_t area);

 private:
  double pictures_per_second_;
  int64_t free_at_ = 0;  // when the frames so far are paid for
};

}  // namespace wayland_layer

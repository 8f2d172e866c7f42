#pragma once

#include <cstdint>

#include "attractors/canvas.h"

namespace shell {

// --skip-dark: a scene that, two seconds after it began, has lit fewer than
// 0.5 % of the screen's pixels (an orbit that diverged at once, or one that
// settled on a few points) gives way to the next scene. The pixels are
// counted once, at that moment, off the per-point path: the drawing itself
// pays nothing.
class DarkSceneWatch {
 public:
  static constexpr int64_t kLookAfter = 2'000'000'000;  // nanoseconds into the scene
  // Lit pixels a scene needs, in parts per thousand of the screen's.
  static constexpr int64_t kLitPerThousand = 5;

  // Off unless turned on; `pace` points a second at most (0: unpaced).
  void TurnOn(int64_t pace) {
    on_ = true;
    pace_ = pace;
  }
  bool On() const { return on_; }

  // A scene began at `now`.
  void SceneStarting(int64_t now) {
    look_at_ = on_ ? now + kLookAfter : kNever;
    skipped_ = false;
  }

  // The scene's time stood still for `nanos` (paused): its look comes that
  // much later.
  void Postpone(int64_t nanos) {
    if (look_at_ != kNever) look_at_ += nanos;
  }

  // The running scene has run two seconds by `now` and has not been looked
  // at yet.
  bool LookDue(int64_t now) const { return now >= look_at_; }
  // Looks at the running scene's picture on `canvas`, once a scene: true when
  // it is dark, and the scene gives way.
  bool GivesWay(const attractors::WindowCanvas& canvas) {
    look_at_ = kNever;
    const int64_t needed = LitPixelsNeeded(canvas);
    skipped_ = CountLitPixels(canvas, needed) < needed;
    return skipped_;
  }

  // The running (or last) scene gave way as dark.
  bool Skipped() const { return skipped_; }

  // The lit pixels a scene needs by then: 0.5 % of the screen's; paced so
  // slowly that no scene could light that many in two seconds, 0.5 % of the
  // pixels its points could have lit.
  int64_t LitPixelsNeeded(const attractors::WindowCanvas& canvas) const;

  // The pixels of `canvas` that are not black, counted up to `enough` at
  // most.
  static int64_t CountLitPixels(const attractors::WindowCanvas& canvas, int64_t enough);

 private:
  static constexpr int64_t kNever = INT64_MAX;

  bool on_ = false;
  int64_t pace_ = 0;
  int64_t look_at_ = kNever;
  bool skipped_ = false;
};

}  // namespace shell

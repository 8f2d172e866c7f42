#include "pacer.h"

#include <algorithm>

namespace shell {

namespace {

constexpr int64_t kSecond = 1'000'000'000;

}  // namespace

Pacer::Pacer(int64_t points_per_second, int frames_per_second)
    : points_per_second_(std::max<int64_t>(points_per_second, 0)),
      frames_per_second_(std::max(frames_per_second, 1)) {}

int64_t Pacer::FrameEnd(int frame) const {
  return second_start_ + (frame + 1) * kSecond / frames_per_second_;
}

void Pacer::Start(int64_t now) {
  second_start_ = now;
  frame_ = 0;
  due_ = FrameEnd(0);
  share_ = points_per_second_ / frames_per_second_;
  left_ = share_;
}

void Pacer::BeginFrame(int64_t now) {
  if (++frame_ == frames_per_second_) {
    frame_ = 0;
    second_start_ += kSecond;
  }
  // A whole frame late: the frames from here on are counted from now. The
  // frames missed are not made up for.
  if (now >= FrameEnd(frame_)) {
    second_start_ = now - frame_ * kSecond / frames_per_second_;
  }
  due_ = FrameEnd(frame_);
  // Frame i of a second ends having drawn floor(N (i + 1) / R) points of the
  // second's N: every frame gets its even share and a second exactly N.
  const int64_t n = points_per_second_;
  const int64_t r = frames_per_second_;
  share_ = n * (frame_ + 1) / r - n * frame_ / r;
  left_ += share_;
}

int32_t Pacer::Turn(PaceHost& host, int64_t drawn, int32_t largest) {
  const int64_t now = host.Now();
  const bool time_up = host.Service(now);
  if (!Paced()) {
    host.PresentOnSchedule(now);
    return largest;
  }
  left_ -= drawn;
  if (left_ <= 0 && !time_up) {
    host.PresentFrame(now);
    AwaitNextFrame(host);
  } else if (left_ > 0) {
    // A share that takes longer than a frame is presented at the display's
    // rate as it grows.
    if (now >= due_) host.PresentOnSchedule(now);
  }
  // With the share drawn (the wait was cut short by the scene's end), one
  // point brings the pump back to wait on.
  return static_cast<int32_t>(std::clamp<int64_t>(left_, 1, std::max(largest, 1)));
}

void Pacer::AwaitNextFrame(PaceHost& host) {
  for (;;) {
    const int64_t now = host.Now();
    if (now >= due_) {
      BeginFrame(now);
      return;
    }
    host.Sleep(due_ - now);
    if (host.Service(host.Now())) return;
  }
}

}  // namespace shell

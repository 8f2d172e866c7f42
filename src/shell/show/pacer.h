#pragma once

// The pump's turns with and without a pace. Unpaced, the show draws as fast
// as the machine: the pump looks at the clock every so many points. Paced, a
// second's points are spread evenly over its frames; once a frame's share is
// drawn the pump presents the frame and sleeps until the next one is due,
// still handling signals, the window's events and the timer's tick.

#include <cstdint>

namespace shell {

// What the pump does for the pacer, on the show's one thread.
class PaceHost {
 public:
  virtual ~PaceHost() = default;
  virtual int64_t Now() = 0;
  // Handles what has arrived by `now`: signals, the timer's tick, the
  // window's events (which may end the show, never to return). True when the
  // running scene's time is up, so that it can end at once.
  virtual bool Service(int64_t now) = 0;
  // Unpaced: presents a frame if one is due at the display's rate.
  virtual void PresentOnSchedule(int64_t now) = 0;
  // Paced: a frame's share is drawn; presents it unless that would cost too
  // much of the show's time.
  virtual void PresentFrame(int64_t now) = 0;
  // Sleeps until a window event or a signal arrives, the timer's tick is due
  // or `longest` has passed, and handles what arrived.
  virtual void Sleep(int64_t longest) = 0;
};

class Pacer {
 public:
  // At most `points_per_second` (0: unpaced) over `frames_per_second` frames.
  Pacer(int64_t points_per_second, int frames_per_second);

  bool Paced() const { return points_per_second_ > 0; }
  // The first frame begins.
  void Start(int64_t now);

  // The pump's turn, after `drawn` points since the last one: handles what
  // has arrived, presents, and when the frame's share is drawn waits for the
  // next frame. Returns how many points to draw before the next turn, 1 to
  // `largest`.
  int32_t Turn(PaceHost& host, int64_t drawn, int32_t largest);

 private:
  // Waits until the next frame is due, or until the scene's time is up.
  void AwaitNextFrame(PaceHost& host);
  void BeginFrame(int64_t now);
  int64_t FrameEnd(int frame) const;

  int64_t points_per_second_;
  int frames_per_second_;
  int64_t second_start_ = 0;  // frame 0 of the running second begins here
  int frame_ = 0;             // within the second
  int64_t due_ = 0;           // the running frame's end
  int64_t share_ = 0;
  int64_t left_ = 0;  // below 0 when a frame drew more than its share
};

}  // namespace shell

#include "frame_scheduler.h"

#include <algorithm>

#include "common/pump_countdown.h"
#include "monotonic_clock.h"

namespace shell {

namespace {

// Events are polled about every millisecond, so keys, focus and close are
// handled well within a frame; one poll costs microseconds under X11. A wait
// hands over the events that woke it, but the poll does more (the window
// system's errors, the copies on the other monitors, monitors that came and
// went): a poll is due a millisecond after the last one, however many waits
// came between, so a paced show polls every frame and an unseen one every
// wake.
constexpr int64_t kPollInterval = 1 * kNanosPerMilli;
constexpr int64_t kNoPresentBeforeTick = 3 * kNanosPerMilli;
// Presenting takes at most about this share of the show's time: a frame that
// costs c is followed by at least 9c of drawing.
constexpr int64_t kDrawingPerPresenting = 9;
// The longest sleep while nobody can see the show: the monitor's power is
// looked at about this often.
constexpr int64_t kLongestUnseenSleep = 1'000 * kNanosPerMilli;
// The longest sleep while paused: the window is presented again about this
// often (a window uncovered or resized shows the picture).
constexpr int64_t kLongestPausedSleep = 100 * kNanosPerMilli;

}  // namespace

FrameScheduler::FrameScheduler(ScheduleHost& host, attractors::WindowCanvas& canvas,
                               ShowStats& stats, int64_t timer_period, int64_t pace, int refresh_hz)
    : host_(host),
      canvas_(canvas),
      stats_(stats),
      timer_(timer_period),
      pace_(pace),
      pacer_(pace, refresh_hz),
      frame_period_(1'000'000'000 / refresh_hz) {}

void FrameScheduler::Start() {
  const int64_t now = host_.Now();
  timer_.Start(now);
  pacer_.Start(now);
  stats_.Start(now);
}

void FrameScheduler::Turn() {
  stats_.CountPumps(pumps_in_batch_);
  const int64_t drawn = pumps_in_batch_;
  // No pump is left over during the turn: every one so far is counted.
  pumps_in_batch_ = 1;
  canvas_.SetPumpsLeft(1);
  // Unseen, the scene draws a point a wake at most: its time comes up with
  // next to nothing drawn.
  if (!host_.Seen(host_.Now()) && !SleepWhileUnseen()) return;
  pumps_in_batch_ = pacer_.Turn(*this, drawn, common::kPumpsPerClockRead);
  // Paused during the turn: not one more point, and none counted that is
  // not drawn.
  if (paused_ && !host_.TimeUp()) {
    pumps_in_batch_ = 1;
    WaitWhilePaused();
  }
  canvas_.SetPumpsLeft(pumps_in_batch_);
}

void FrameScheduler::NextSceneNow() {
  paused_ = false;
  timer_.Restart(host_.Now());
  host_.Tick();
}

void FrameScheduler::WaitWhilePaused() {
  // What is on the screen is the whole picture drawn so far.
  PresentMeasured();
  int64_t counted = host_.Now();
  for (;;) {
    const int64_t now = host_.Now();
    // The scene's time stands still: its tick and its dark look move on
    // with the clock.
    timer_.Postpone(now - counted);
    dark_.Postpone(now - counted);
    counted = now;
    host_.ServiceSignals();
    host_.PollEvents();
    if (!paused_ || host_.TimeUp()) break;
    host_.Present();
    host_.Wait(kLongestPausedSleep);
  }
  paused_ = false;
  const int64_t now = host_.Now();
  timer_.Postpone(now - counted);
  dark_.Postpone(now - counted);
  // The pace's frames start afresh instead of making up for the pause.
  next_poll_ = now + kPollInterval;
  next_present_ = now;
  pacer_.Start(now);
}

bool FrameScheduler::Service(int64_t now) {
  host_.ServiceSignals();
  if (int64_t late = 0; timer_.TickDue(now, late)) {
    stats_.AddTickLateness(late);
    host_.Tick();
  } else if (!asleep_unseen_ && dark_.LookDue(now) && !host_.TimeUp() && dark_.GivesWay(canvas_)) {
    // Only the tick comes early; the next scene draws as it would have.
    timer_.Restart(now);
    host_.Tick();
  }
  if (now >= next_poll_) {
    next_poll_ = now + kPollInterval;
    host_.PollEvents();
    stats_.AddPoll(host_.Now() - now);
  }
  return host_.TimeUp();
}

bool FrameScheduler::HoldsUpTick(int64_t now) const {
  return timer_.Deadline() - now <= std::max(kNoPresentBeforeTick, 2 * present_cost_);
}

void FrameScheduler::PresentOnSchedule(int64_t now) {
  // None is started just before a tick, which would hold the tick up (and
  // show a picture about to be cleared).
  if (now < next_present_ || HoldsUpTick(now)) return;
  PresentMeasured();
}

void FrameScheduler::PresentFrame(int64_t now) {
  // The pacer keeps to the display's rate, and the show sleeps between its
  // frames: presenting may take up to half the time before the drawing has
  // to wait for it.
  if (now < last_present_end_ + present_cost_ || HoldsUpTick(now)) return;
  PresentMeasured();
}

void FrameScheduler::PresentMeasured() {
  const int64_t before = host_.Now();
  const bool presented = host_.Present();
  const int64_t after = host_.Now();
  if (presented) {
    stats_.AddPresent(after - before);
    present_cost_ += ((after - before) - present_cost_) / 4;
  }
  last_present_end_ = after;
  // At the display's rate, or more slowly where a frame costs more than a
  // tenth of that; a frame that comes late is not made up for.
  next_present_ = std::max(before + frame_period_, after + kDrawingPerPresenting * present_cost_);
}

void FrameScheduler::Sleep(int64_t longest) {
  // Never past the timer's tick.
  const int64_t until_tick = std::max<int64_t>(timer_.Deadline() - host_.Now(), 0);
  host_.Wait(std::min(longest, until_tick));
}

bool FrameScheduler::SleepWhileUnseen() {
  // Counted as it goes: the show may end asleep (in Service), and the
  // summary then still says how long it slept.
  int64_t counted = host_.Now();
  bool seen = false;
  asleep_unseen_ = true;
  for (;;) {
    const int64_t now = host_.Now();
    stats_.AddUnseen(now - counted);
    counted = now;
    if (host_.Seen(now)) {
      seen = true;
      break;
    }
    // The timer keeps its time: a tick due ends the scene, undrawn.
    if (Service(now)) break;
    // Never past the tick, and woken by any event.
    const int64_t until_tick = std::max<int64_t>(timer_.Deadline() - now, 0);
    host_.Wait(std::min(until_tick, kLongestUnseenSleep));
  }
  asleep_unseen_ = false;
  const int64_t now = host_.Now();
  stats_.AddUnseen(now - counted);
  if (seen) {
    // The picture as it stands, whole, at the next turn; the pace's frames
    // start afresh instead of making up for the sleep.
    canvas_.MarkAllChanged();
    next_present_ = now;
    pacer_.Start(now);
  }
  return seen;
}

int64_t FrameScheduler::PumpsSoFar() const {
  return stats_.Pumps() + (pumps_in_batch_ - canvas_.PumpsLeft());
}

void FrameScheduler::CountLastPumps() { stats_.CountPumps(pumps_in_batch_ - canvas_.PumpsLeft()); }

}  // namespace shell

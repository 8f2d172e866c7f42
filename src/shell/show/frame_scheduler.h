#pragma once

#include <cstdint>

#include "attractors/canvas.h"
#include "dark_scene_watch.h"
#include "pacer.h"
#include "show_stats.h"
#include "show_timer.h"

namespace shell {

// What the scheduler has done when it decides to, on the show's one thread.
class ScheduleHost {
 public:
  virtual ~ScheduleHost() = default;
  // Monotonic nanoseconds.
  virtual int64_t Now() = 0;
  // The show's signals that have arrived go to the show window.
  virtual void ServiceSignals() = 0;
  // The timer's tick reaches the show window.
  virtual void Tick() = 0;
  // Every pending window event, and the window system's errors, go to the
  // show window.
  virtual void PollEvents() = 0;
  // The running scene's time is up.
  virtual bool TimeUp() = 0;
  // Puts the picture to the window; true when a frame was put.
  virtual bool Present() = 0;
  // Sleeps until a window event or a signal arrives or `nanos` have passed,
  // and hands the events that arrived to the show window.
  virtual void Wait(int64_t nanos) = 0;
  // False while nobody can see the show.
  virtual bool Seen(int64_t /*now*/) { return true; }
};

// The show's time: when the pump polls the window system, presents a frame,
// acts on the timer's tick, paces and sleeps. The canvas counts its pumps down
// inline; the scheduler is called once the countdown has run out, and sets
// the next one.
class FrameScheduler final : private PaceHost {
 public:
  // A tick every `timer_period` nanoseconds; at most `pace` points a second
  // (0: as fast as the machine) over `refresh_hz` frames a second.
  FrameScheduler(ScheduleHost& host, attractors::WindowCanvas& canvas, ShowStats& stats,
                 int64_t timer_period, int64_t pace, int refresh_hz);

  // --skip-dark: a scene still dark two seconds after it began ends then,
  // and the timer's grid restarts there.
  void SkipDarkScenes() { dark_.TurnOn(pace_); }
  // The timer starts counting, the first frame begins, the statistics start.
  void Start();
  // A scene begins now.
  void SceneStarting() { dark_.SceneStarting(host_.Now()); }
  // The running scene ends at once, as the timer's tick would end it, and the
  // timer's grid restarts: the next scene has a whole period. A pause ends.
  void NextSceneNow();
  // The drawing stops at the next turn, the picture drawn so far shown,
  // and the timer (and the look at a dark scene) stand still until the
  // next call, which lets them go on; events and signals are handled
  // meanwhile.
  void PauseOrResume() { paused_ = !paused_; }
  bool Paused() const { return paused_; }
  // The running (or last) scene was ended early as dark.
  bool SceneSkippedDark() const { return dark_.Skipped(); }
  // The pump's turn: handles what has arrived, presents on schedule, and
  // paced, waits for the next frame; then sets the canvas's next countdown.
  void Turn();
  // Every pump so far, the running countdown's included.
  int64_t PumpsSoFar() const;
  // The show ends: the running countdown's pumps are counted.
  void CountLastPumps();

 private:
  // ---- PaceHost ----
  int64_t Now() override { return host_.Now(); }
  bool Service(int64_t now) override;
  void PresentOnSchedule(int64_t now) override;
  void PresentFrame(int64_t now) override;
  void Sleep(int64_t longest) override;

  // Presents, measuring what it cost, and schedules the next frame.
  void PresentMeasured();
  // A present now would hold up the timer's tick.
  bool HoldsUpTick(int64_t now) const;
  // While nobody can see the show: sleeps in the event wait, handling what
  // arrives and the timer's ticks. True when it can be seen again, false
  // when the running scene's time came up first.
  bool SleepWhileUnseen();
  // Paused: handles events and signals, the time standing still, until the
  // show resumes or the scene's time comes up.
  void WaitWhilePaused();

  ScheduleHost& host_;
  attractors::WindowCanvas& canvas_;
  ShowStats& stats_;
  int32_t pumps_in_batch_ = 1;  // the countdown's start, for the stats
  ShowTimer timer_;
  int64_t pace_;
  Pacer pacer_;
  DarkSceneWatch dark_;
  // Asleep while nobody can see the show: a scene is not judged dark then,
  // since it draws nothing; once seen again, it is (at once, if its look is
  // overdue).
  bool asleep_unseen_ = false;
  bool paused_ = false;
  int64_t next_poll_ = 0;
  int64_t next_present_ = 0;
  int64_t last_present_end_ = 0;
  int64_t frame_period_;
  int64_t present_cost_ = 0;  // smoothed over the last few frames
};

}  // namespace shell

// When the pump polls, presents, ticks and sleeps, on a fake clock: the
// scheduler's decisions as the show's pump takes its turns.

#include "shell/show/frame_scheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "attractors/palette.h"
#include "common/pump_countdown.h"

namespace shell {
namespace {

constexpr int64_t kMilli = 1'000'000;
constexpr int64_t kSecond = 1'000 * kMilli;

// The scheduler's services on a fake clock that moves only when told: a
// present costs `present_cost`, a wait lasts as long as asked.
class FakeScheduleHost final : public ScheduleHost, public attractors::CanvasHost {
 public:
  int64_t now = 0;
  int64_t present_cost = 0;
  std::vector<int64_t> presents;  // when each began
  std::vector<int64_t> polls;
  std::vector<int64_t> ticks;
  std::vector<int64_t> waits;  // how long each was
  bool time_up = false;
  // Whether anybody can see the show at a time.
  std::function<bool(int64_t)> seen = [](int64_t) { return true; };
  FrameScheduler* scheduler = nullptr;

  // ---- ScheduleHost ----
  int64_t Now() override { return now; }
  void ServiceSignals() override {}
  void Tick() override {
    ticks.push_back(now);
    time_up = true;
  }
  // What the window's events do at each poll, if anything.
  std::function<void()> on_poll;
  void PollEvents() override {
    polls.push_back(now);
    if (on_poll) on_poll();
  }
  bool TimeUp() override { return time_up; }
  bool Present() override {
    presents.push_back(now);
    now += present_cost;
    return true;
  }
  void Wait(int64_t nanos) override {
    waits.push_back(nanos);
    now += nanos;
  }
  bool Seen(int64_t at) override { return seen(at); }

  // ---- attractors::CanvasHost: the canvas's countdown ran out ----
  void SeedRandom() override {}
  float NextRandom() override { return 0.5f; }
  void ClearSurface() override {}
  void PumpEvents() override { scheduler->Turn(); }
};

struct Rig {
  explicit Rig(int64_t timer_period = 10 * kSecond, int64_t pace = 0, int refresh_hz = 60)
      : scheduler(host, canvas, stats, timer_period, pace, refresh_hz) {
    host.scheduler = &scheduler;
    scheduler.Start();
  }
  // The pump's turns every `step` until `until`, as an unpaced show takes
  // them about once a clock read.
  void TurnEvery(int64_t step, int64_t until) {
    while (host.now < until) {
      scheduler.Turn();
      host.now += step;
    }
  }

  FakeScheduleHost host;
  attractors::WindowCanvas canvas{host, attractors::kCgaPalette};
  ShowStats stats;
  FrameScheduler scheduler;
};

TEST(FrameSchedulerTest, UnpacedTheCanvasCountsDownAClockReadsWorthOfPumps) {
  Rig rig;
  rig.scheduler.Turn();
  EXPECT_EQ(rig.canvas.PumpsLeft(), common::kPumpsPerClockRead);
}

TEST(FrameSchedulerTest, EveryPumpIsCountedTheRunningCountdownsToo) {
  Rig rig;
  for (int i = 0; i < 1000; ++i) rig.canvas.PumpEvents();
  EXPECT_EQ(rig.scheduler.PumpsSoFar(), 1000);
}

TEST(FrameSchedulerTest, PollsAboutEveryMillisecondHoweverOftenThePumpTurns) {
  Rig rig;
  rig.TurnEvery(kMilli / 4, 10 * kMilli);
  ASSERT_EQ(rig.host.polls.size(), 10u);
  for (size_t i = 0; i < rig.host.polls.size(); ++i) EXPECT_EQ(rig.host.polls[i], i * kMilli);
}

TEST(FrameSchedulerTest, PresentsAtTheDisplaysRate) {
  Rig rig;
  rig.TurnEvery(kMilli / 2, kSecond);
  // A frame that comes late (at the pump's next turn) is not made up for.
  EXPECT_GE(rig.host.presents.size(), 58u);
  EXPECT_LE(rig.host.presents.size(), 60u);
  for (size_t i = 1; i < rig.host.presents.size(); ++i) {
    EXPECT_GE(rig.host.presents[i] - rig.host.presents[i - 1], kSecond / 60);
  }
}

// A frame started just before the tick would hold the tick up, and show a
// picture about to be cleared.
TEST(FrameSchedulerTest, PresentsNothingJustBeforeTheTick) {
  Rig rig(18 * kMilli);
  rig.TurnEvery(kMilli / 2, 18 * kMilli);
  ASSERT_EQ(rig.host.ticks.size(), 0u);
  for (int64_t at : rig.host.presents) EXPECT_GT(18 * kMilli - at, 3 * kMilli) << at;
  rig.TurnEvery(kMilli / 2, 19 * kMilli);
  EXPECT_EQ(rig.host.ticks, std::vector<int64_t>{18 * kMilli});
  EXPECT_EQ(rig.host.presents.back(), 18 * kMilli) << "the new scene's first frame";
}

// Presenting takes about a tenth of the show's time at most, however much a
// frame costs.
TEST(FrameSchedulerTest, CostlyFramesComeMoreSlowly) {
  Rig rig;
  rig.host.present_cost = 20 * kMilli;
  rig.TurnEvery(kMilli / 2, 5 * kSecond);
  const int64_t presenting = static_cast<int64_t>(rig.host.presents.size()) * 20 * kMilli;
  EXPECT_LT(presenting, 5 * kSecond * 15 / 100) << rig.host.presents.size() << " frames";
  EXPECT_GT(rig.host.presents.size(), 20u) << "frames still come";
}

TEST(FrameSchedulerTest, APacedShowSleepsToTheNextFrameButNeverPastTheTick) {
  // One point a frame: each turn ends a frame's share.
  Rig rig(10 * kMilli, 60, 60);
  rig.scheduler.Turn();
  ASSERT_FALSE(rig.host.waits.empty());
  EXPECT_EQ(rig.host.waits.front(), 10 * kMilli);
  EXPECT_EQ(rig.host.ticks, std::vector<int64_t>{10 * kMilli});
  rig.host.time_up = false;
  rig.host.waits.clear();
  rig.scheduler.Turn();
  EXPECT_EQ(rig.host.now, kSecond / 60) << "the next frame begins";
}

// Paced, the pump sleeps between frames; the poll (the window system's
// errors, the copies, monitors that come and go) still gets its turn every
// frame, not only the events that end a sleep.
TEST(FrameSchedulerTest, PacedItStillPollsEveryFrame) {
  struct Case {
    int64_t pace;
    int refresh_hz;
  };
  for (const Case& c : {Case{60, 60}, Case{300'000, 60}, Case{300'000, 144}, Case{5, 30}}) {
    SCOPED_TRACE(::testing::Message() << "pace " << c.pace << " at " << c.refresh_hz << " Hz");
    Rig rig(100 * kSecond, c.pace, c.refresh_hz);
    rig.TurnEvery(kMilli / 100, 6 * kSecond);
    const int64_t frame = kSecond / c.refresh_hz;
    ASSERT_GE(rig.host.polls.size(), static_cast<size_t>(6 * c.refresh_hz - 1));
    EXPECT_LE(rig.host.polls.front(), frame);
    for (size_t i = 1; i < rig.host.polls.size(); ++i) {
      EXPECT_LE(rig.host.polls[i] - rig.host.polls[i - 1], frame + kMilli / 100)
          << "no poll between " << rig.host.polls[i - 1] << " and " << rig.host.polls[i];
    }
  }
}

// Unseen, the show sleeps up to a second at a time: it polls at every wake.
TEST(FrameSchedulerTest, UnseenItPollsAtEveryWake) {
  for (const int64_t pace : {int64_t{0}, int64_t{300'000}}) {
    SCOPED_TRACE(pace);
    Rig rig(10 * kSecond, pace);
    rig.host.seen = [](int64_t) { return false; };
    rig.scheduler.Turn();
    ASSERT_EQ(rig.host.ticks, std::vector<int64_t>{10 * kSecond});
    ASSERT_GE(rig.host.polls.size(), 10u);
    for (size_t i = 1; i < rig.host.polls.size(); ++i) {
      EXPECT_LE(rig.host.polls[i] - rig.host.polls[i - 1], kSecond) << rig.host.polls[i];
    }
  }
}

// The process could not run for six seconds, a second into a four-second
// scene: the tick seen on waking is the only one, and the next scene has its
// whole four seconds.
TEST(FrameSchedulerTest, AfterAStallTheNextSceneHasAWholePeriod) {
  for (const int64_t pace : {int64_t{0}, int64_t{300'000}}) {
    SCOPED_TRACE(pace);
    Rig rig(4 * kSecond, pace);
    rig.TurnEvery(kMilli / 2, kSecond);
    rig.host.now = 7 * kSecond;
    rig.scheduler.Turn();
    ASSERT_EQ(rig.host.ticks, std::vector<int64_t>{7 * kSecond});
    rig.host.time_up = false;
    rig.TurnEvery(kMilli / 2, 11 * kSecond + kMilli);
    // Not at 8 s, on the old grid.
    EXPECT_EQ(rig.host.ticks, (std::vector<int64_t>{7 * kSecond, 11 * kSecond}));
  }
}

// --skip-dark on the fake clock: a picture of 200 x 100 pixels (0.5 % is 100
// of them) in rows 8 pixels wider, whose ends are lit and never counted.
struct DarkRig {
  static constexpr int kWidth = 200;
  static constexpr int kHeight = 100;
  static constexpr int kPitch = kWidth + 8;
  static constexpr uint32_t kLit = 0xFFFFFF;

  explicit DarkRig(int64_t timer_period = 10 * kSecond, int64_t pace = 0, int dot = 1)
      : pixels(static_cast<size_t>(kPitch) * kHeight, kLit), rig(timer_period, pace) {
    rig.canvas.SetPixels(pixels.data(), kPitch, kWidth, kHeight);
    rig.canvas.SetDot(dot);
    rig.scheduler.SkipDarkScenes();
    StartScene(0);
  }
  // A scene begins with `lit` pixels on black (the clear and its first
  // points).
  void StartScene(int lit) {
    for (int row = 0; row < kHeight; ++row) {
      std::fill_n(pixels.begin() + row * kPitch, kWidth, 0u);
    }
    for (int i = 0; i < lit; ++i)
      pixels[static_cast<size_t>(i % kHeight) * kPitch + i / kHeight] = 9;
    rig.host.time_up = false;
    rig.scheduler.SceneStarting();
  }

  std::vector<uint32_t> pixels;
  Rig rig;
};

TEST(FrameSchedulerTest, SkippingDarkScenesADarkSceneGivesWayTwoSecondsIn) {
  struct Case {
    int64_t pace;
    int dot;
    int lit;
    bool gives_way;
  };
  const Case cases[] = {
      // Unpaced: 0.5 % of the screen.
      {0, 1, 0, true},
      {0, 1, 99, true},
      {0, 1, 100, false},
      {0, 4, 99, true},
      // Too slow to light 0.5 % of the screen in two seconds: 0.5 % of what
      // the points could have lit (2000 points; 2000 blocks of 2 x 2).
      {1000, 1, 9, true},
      {1000, 1, 10, false},
      {1000, 2, 39, true},
      {1000, 2, 40, false},
      // Fast enough: the screen's 0.5 % again.
      {1'000'000, 1, 99, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "pace " << c.pace << ", dot " << c.dot << ", " << c.lit << " pixels lit");
    DarkRig dark(10 * kSecond, c.pace, c.dot);
    dark.StartScene(c.lit);
    dark.rig.TurnEvery(kMilli / 2, 3 * kSecond);
    if (c.gives_way) {
      ASSERT_EQ(dark.rig.host.ticks.size(), 1u);
      EXPECT_GE(dark.rig.host.ticks[0], 2 * kSecond) << "ended before its two seconds";
      EXPECT_LE(dark.rig.host.ticks[0], 2 * kSecond + kSecond / 60);
    } else {
      EXPECT_TRUE(dark.rig.host.ticks.empty());
    }
    EXPECT_EQ(dark.rig.scheduler.SceneSkippedDark(), c.gives_way);
  }
}

TEST(FrameSchedulerTest, AfterADarkSceneTheTimersGridRestartsAndTheNextSceneHasAWholePeriod) {
  DarkRig dark;
  dark.rig.TurnEvery(kMilli / 2, 2 * kSecond + kMilli);
  ASSERT_EQ(dark.rig.host.ticks, std::vector<int64_t>{2 * kSecond});
  // The next scene draws; once past its two seconds it is not looked at
  // again, dark or not.
  dark.StartScene(5000);
  dark.rig.TurnEvery(kMilli / 2, 5 * kSecond);
  EXPECT_FALSE(dark.rig.scheduler.SceneSkippedDark());
  // Its orbit diverges later: it keeps its time.
  std::fill(dark.pixels.begin(), dark.pixels.end(), 0u);
  // Not the old grid's 10 s: a whole period from the early tick.
  dark.rig.TurnEvery(kMilli / 2, 12 * kSecond + kMilli);
  EXPECT_EQ(dark.rig.host.ticks, (std::vector<int64_t>{2 * kSecond, 12 * kSecond}));
}

// n in the try-out window: the scene ends at once, and the next has a whole
// period from then, not what is left of the old grid's.
TEST(FrameSchedulerTest, TheNextSceneAskedForComesAtOnceWithAWholePeriod) {
  Rig rig;
  rig.TurnEvery(kMilli / 2, 3500 * kMilli);
  rig.scheduler.NextSceneNow();
  EXPECT_EQ(rig.host.ticks, std::vector<int64_t>{3500 * kMilli});
  rig.host.time_up = false;
  rig.TurnEvery(kMilli / 2, 14 * kSecond);
  EXPECT_EQ(rig.host.ticks, (std::vector<int64_t>{3500 * kMilli, 13500 * kMilli}));
}

// Space in the try-out window: not one more point is drawn, the picture as
// it stands is shown, and the timer stands still while events are still
// handled; resumed, the scene has the rest of its time.
TEST(FrameSchedulerTest, PausedTheSceneDrawsNothingAndItsTimeStandsStill) {
  const struct {
    const char* name;
    bool next_scene;  // ended by the next scene's key instead of resumed
  } cases[] = {{"Resumed", false}, {"NextScene", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.TurnEvery(kMilli / 2, 4 * kSecond);
    const size_t presents = rig.host.presents.size();
    // The rig's turns stand for whole countdowns drawn: the one running
    // now is the last drawn before the pause.
    const int64_t drawn = rig.scheduler.PumpsSoFar() + rig.canvas.PumpsLeft();
    std::vector<int64_t> counted;  // while paused, as a saved picture counts them
    bool pressed = false;
    rig.host.on_poll = [&] {
      if (pressed) return;
      counted.push_back(rig.scheduler.PumpsSoFar());
      if (rig.host.now >= 9 * kSecond) {
        pressed = true;
        if (c.next_scene) {
          rig.scheduler.NextSceneNow();
        } else {
          rig.scheduler.PauseOrResume();
        }
      }
    };
    rig.scheduler.PauseOrResume();
    rig.scheduler.Turn();
    // The turn came back only once the pause was over, with one pump to go
    // before the next.
    EXPECT_GE(rig.host.now, 9 * kSecond);
    EXPECT_LT(rig.host.now, 9 * kSecond + 200 * kMilli);
    EXPECT_FALSE(rig.scheduler.Paused());
    EXPECT_EQ(rig.canvas.PumpsLeft(), 1);
    EXPECT_EQ(counted, std::vector<int64_t>(counted.size(), drawn));
    // The picture was put to the window as the pause began, and the waits
    // were short enough for the events to be seen.
    ASSERT_GT(rig.host.presents.size(), presents);
    EXPECT_LT(rig.host.presents[presents], 4 * kSecond + 2 * kMilli);
    for (size_t i = 0; i < rig.host.waits.size(); ++i) {
      EXPECT_LE(rig.host.waits[i], 100 * kMilli);
    }
    if (c.next_scene) {
      ASSERT_EQ(rig.host.ticks.size(), 1u);
      EXPECT_GE(rig.host.ticks[0], 9 * kSecond);
      continue;
    }
    // Five seconds paused: the tick due at 10 s comes at about 15 s.
    EXPECT_TRUE(rig.host.ticks.empty());
    rig.TurnEvery(kMilli / 2, 16 * kSecond);
    ASSERT_EQ(rig.host.ticks.size(), 1u);
    EXPECT_GE(rig.host.ticks[0], 15 * kSecond - kMilli);
    EXPECT_LE(rig.host.ticks[0], 15 * kSecond + 2 * kMilli);
  }
}

TEST(FrameSchedulerTest, ASceneWhoseTimeIsUpIsNotJudgedDark) {
  // The tick at 2 s ends a scene begun at 0.5 s, before it has run two
  // seconds; the scene is still ending when its look would be due.
  DarkRig dark(2 * kSecond);
  dark.rig.host.now = kSecond / 2;
  dark.StartScene(0);
  dark.rig.TurnEvery(kMilli / 2, 3 * kSecond);
  EXPECT_EQ(dark.rig.host.ticks, std::vector<int64_t>{2 * kSecond});
  EXPECT_FALSE(dark.rig.scheduler.SceneSkippedDark());
}

TEST(FrameSchedulerTest, WithoutSkipDarkADarkSceneRunsItsWholeTime) {
  Rig rig;
  std::vector<uint32_t> black(100 * 100, 0u);
  rig.canvas.SetPixels(black.data(), 100, 100, 100);
  rig.scheduler.SceneStarting();
  rig.TurnEvery(kMilli / 2, 10 * kSecond + kMilli);
  EXPECT_EQ(rig.host.ticks, std::vector<int64_t>{10 * kSecond});
  EXPECT_FALSE(rig.scheduler.SceneSkippedDark());
}

// Nobody can see the show: it draws a point at a wake at most, presents
// nothing, and sleeps in the event wait a second at a time, never past the
// tick, which comes on time and ends the scene.
TEST(FrameSchedulerTest, UnseenItSleepsUntilTheTickDrawingNothing) {
  for (const int64_t pace : {int64_t{0}, int64_t{100'000}}) {
    SCOPED_TRACE(pace);
    Rig rig(2500 * kMilli, pace);
    rig.host.seen = [](int64_t) { return false; };
    rig.host.now = 1;
    rig.scheduler.Turn();
    EXPECT_TRUE(rig.host.presents.empty());
    EXPECT_EQ(rig.host.ticks, std::vector<int64_t>{2500 * kMilli});
    EXPECT_TRUE(rig.host.time_up);
    EXPECT_EQ(rig.canvas.PumpsLeft(), 1) << "more than a point drawn while unseen";
    for (int64_t wait : rig.host.waits) EXPECT_LE(wait, kSecond);
    // 1 s, 1 s, then to the tick: no shorter timer than that.
    EXPECT_EQ(rig.host.waits.size(), 3u);
    EXPECT_EQ(rig.host.waits.back(), 500 * kMilli - 1);
    EXPECT_EQ(rig.stats.Unseen(), 2500 * kMilli - 1);

    // The next scene, still unseen, sleeps to the next tick on the grid.
    rig.host.time_up = false;
    rig.scheduler.Turn();
    EXPECT_EQ(rig.host.ticks.back(), 5000 * kMilli);
    EXPECT_TRUE(rig.host.presents.empty());
  }
}

// --skip-dark while nobody can see the show: a scene that draws nothing
// because it is unseen is not judged dark (scenes would otherwise give way
// every two seconds for as long as the screen is blanked); seen again, a scene
// still dark past its two seconds gives way at once.
TEST(FrameSchedulerTest, SkippingDarkScenesAnUnseenSceneIsNotJudged) {
  DarkRig dark;
  dark.rig.host.seen = [](int64_t at) { return at >= 5 * kSecond; };
  // One turn sleeps until the show is seen again, at 5 s, and goes on.
  dark.rig.TurnEvery(kMilli / 2, 5 * kSecond + kSecond / 60);
  EXPECT_EQ(dark.rig.host.ticks, std::vector<int64_t>{5 * kSecond})
      << "judged while unseen, or not at once when seen again";
  EXPECT_TRUE(dark.rig.scheduler.SceneSkippedDark());
}

// Seen again during a sleep: the sleep ends with the event that says so, and
// the picture is presented whole at once, the pace starting afresh.
TEST(FrameSchedulerTest, SeenAgainItDrawsAndPresentsWithinAFrame) {
  for (const int64_t pace : {int64_t{0}, int64_t{100'000}}) {
    SCOPED_TRACE(pace);
    Rig rig(10 * kSecond, pace);
    rig.host.seen = [](int64_t at) { return at >= 1500 * kMilli; };
    rig.scheduler.Turn();
    EXPECT_EQ(rig.host.now, 2 * kSecond) << "the fake's wait ends only at its timeout";
    EXPECT_FALSE(rig.host.time_up);
    EXPECT_TRUE(rig.host.ticks.empty());
    EXPECT_EQ(rig.stats.Unseen(), 2 * kSecond);
    EXPECT_EQ(rig.host.waits.size(), 2u);
    EXPECT_GT(rig.canvas.PumpsLeft(), 1) << "drawing did not resume";
    rig.TurnEvery(kMilli / 2, 2 * kSecond + kSecond / 30);
    ASSERT_FALSE(rig.host.presents.empty()) << "no frame once seen again";
    EXPECT_LE(rig.host.presents[0] - 2 * kSecond, kSecond / 60);
  }
}

}  // namespace
}  // namespace shell

// The pump's pace, on a fake clock: the show's turns as the pump takes them,
// points drawn at a chosen cost, and window events and ticks at chosen times.

#include "shell/show/pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace shell {
namespace {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kMilli = 1'000'000;
constexpr int32_t kLargestBatch = 256;

// The pump's services on a fake clock. A window event (or a signal) wakes a
// sleep at its time, as it ends the show's wait; the show's sleeps also end
// at the timer's tick.
class FakeHost : public PaceHost {
 public:
  int64_t now = 0;
  int64_t points = 0;  // drawn so far
  std::vector<int64_t> sleeps;
  std::vector<int64_t> services;  // when
  std::vector<int64_t> scheduled_presents;
  struct Frame {
    int64_t at;
    int64_t points;  // drawn before it
  };
  std::vector<Frame> frames;  // PresentFrame calls
  struct Event {
    int64_t at;
    bool tick;  // the timer's tick; else a window event (a key) or a signal
    int64_t handled = -1;
  };
  std::vector<Event> events;
  bool time_up = false;

  void KeyAt(int64_t at) { events.push_back({at, false}); }
  void TickAt(int64_t at) { events.push_back({at, true}); }

  int64_t Now() override { return now; }
  bool Service(int64_t at) override {
    services.push_back(at);
    for (Event& e : events) {
      if (e.handled < 0 && e.at <= at) {
        e.handled = at;
        if (e.tick) time_up = true;
      }
    }
    return time_up;
  }
  void PresentOnSchedule(int64_t at) override { scheduled_presents.push_back(at); }
  void PresentFrame(int64_t at) override { frames.push_back({at, points}); }
  void Sleep(int64_t longest) override {
    sleeps.push_back(longest);
    int64_t wake = now + longest;
    for (const Event& e : events) {
      if (e.handled < 0 && e.at > now && e.at < wake) wake = e.at;
    }
    now = wake;
  }
};

// The show's pump: a turn, then the points it allows at `cost` ns each, until
// the clock reaches `until`. Returns the turns taken.
int RunPump(Pacer& pacer, FakeHost& host, int64_t cost, int64_t until) {
  int turns = 0;
  int64_t drawn = 0;
  while (host.now < until) {
    const int32_t n = pacer.Turn(host, drawn, kLargestBatch);
    ++turns;
    if (host.now >= until) break;
    EXPECT_GE(n, 1);
    EXPECT_LE(n, kLargestBatch);
    host.points += n;
    host.now += n * cost;
    drawn = n;
  }
  return turns;
}

TEST(Pacer, UnpacedItNeverSleepsAndPresentsOnTheDisplaysSchedule) {
  Pacer pacer(0, 60);
  EXPECT_FALSE(pacer.Paced());
  FakeHost host;
  pacer.Start(0);
  RunPump(pacer, host, 40, kSecond);  // 25 M points a second
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_TRUE(host.frames.empty());
  EXPECT_GE(host.points, kSecond / 40);
  // Every turn looks at what has arrived and at the display's schedule, each
  // after a whole batch of points.
  EXPECT_EQ(host.points, static_cast<int64_t>(host.services.size()) * kLargestBatch);
  EXPECT_EQ(host.scheduled_presents, host.services);
}

TEST(Pacer, PointsPerFrameFollowThePace) {
  struct Case {
    int64_t pace;
    int frames_per_second;
  };
  const Case cases[] = {{1000, 60},      {100'000, 60},    {59'999, 60},      {12'345, 144},
                        {1'000'000, 50}, {25'000'000, 60}, {100'000'000, 60}, {1000, 240}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pace << " a second at " << c.frames_per_second << " Hz");
    Pacer pacer(c.pace, c.frames_per_second);
    ASSERT_TRUE(pacer.Paced());
    FakeHost host;
    pacer.Start(0);
    // Drawing costs nothing: each frame's share is drawn at its start.
    RunPump(pacer, host, 0, 3 * kSecond);
    ASSERT_GE(host.frames.size(), 3u * c.frames_per_second);
    const int64_t r = c.frames_per_second;
    for (int64_t k = 0; k < 3 * r; ++k) {
      const int64_t before = k == 0 ? 0 : host.frames[k - 1].points;
      const int64_t share = host.frames[k].points - before;
      // Frame i of a second: floor(N(i+1)/R) - floor(Ni/R) points.
      const int64_t i = k % r;
      ASSERT_EQ(share, c.pace * (i + 1) / r - c.pace * i / r) << "frame " << k;
      // Presented at the frame's end, on a grid from the start.
      const int64_t start = (k / r) * kSecond + i * kSecond / r;
      ASSERT_EQ(host.frames[k].at, start) << "frame " << k;
    }
    for (int second = 1; second <= 3; ++second) {
      EXPECT_EQ(host.frames[second * r - 1].points, second * c.pace) << "second " << second;
    }
  }
}

TEST(Pacer, ThePumpSleepsFromEachFramesShareToTheNextFrame) {
  Pacer pacer(100'000, 60);
  FakeHost host;
  pacer.Start(0);
  RunPump(pacer, host, 30, kSecond);  // a frame's share drawn in 50 us
  ASSERT_EQ(host.frames.size(), 60u);
  // One sleep a frame, from the end of its share to the next frame's start:
  // all but the drawing (100000 points at 30 ns: 3 ms) is spent asleep.
  ASSERT_EQ(host.sleeps.size(), 60u);
  int64_t slept = 0;
  for (size_t k = 0; k < host.sleeps.size(); ++k) {
    const int64_t next_frame = static_cast<int64_t>(k + 1) * kSecond / 60;
    EXPECT_EQ(host.frames[k].at + host.sleeps[k], next_frame) << "frame " << k;
    slept += host.sleeps[k];
  }
  EXPECT_EQ(slept, kSecond - 100'000 * 30);
  // No spin: a look at what arrived at each turn and after each sleep.
  const int turns = 60 * (100'000 / 60 / kLargestBatch + 1);
  EXPECT_LE(host.services.size(), host.sleeps.size() + turns + 60);
}

TEST(Pacer, KeysAndTheTickAreHandledWhilePaced) {
  Pacer pacer(1000, 60);
  FakeHost host;
  pacer.Start(0);
  host.KeyAt(505 * kMilli + 123);  // while the pump sleeps
  host.TickAt(700 * kMilli + 4567);
  int64_t drawn = 0;
  int64_t scene_ended_at = -1;
  while (host.now < kSecond) {
    const int32_t n = pacer.Turn(host, drawn, kLargestBatch);
    if (host.time_up && scene_ended_at < 0) {
      scene_ended_at = host.now;
      host.time_up = false;  // the scene's reset; the next scene begins
    }
    if (host.now >= kSecond) break;
    host.points += n;
    host.now += n * 100;
    drawn = n;
  }
  // The key wakes the sleep it arrives in, and the show sleeps on.
  EXPECT_EQ(host.events[0].handled, host.events[0].at);
  // The tick ends its sleep too, and the pump returns at once, inside the
  // frame, for the scene to end.
  EXPECT_EQ(host.events[1].handled, host.events[1].at);
  EXPECT_EQ(scene_ended_at, host.events[1].at);
  // The next scene's first point waits for the next frame: the pace holds.
  EXPECT_LE(host.points, 1000 + 1);
  EXPECT_GE(host.points, 1000 - 17);
}

TEST(Pacer, AShareDrawnLateIsNotMadeUpFor) {
  // 600000 points a second at 60 Hz: 10000 points a frame. At 2500 ns a
  // point a share takes 25 ms, one and a half frames.
  struct Case {
    int64_t cost;
    int64_t most_points;  // in the second
  };
  const Case cases[] = {{2500, 400'000}, {4200, 240'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cost << " ns a point");
    Pacer pacer(600'000, 60);
    FakeHost host;
    pacer.Start(0);
    RunPump(pacer, host, c.cost, kSecond);
    // As fast as the machine then: no sleep, every share whole, and no more
    // than the drawing allows.
    EXPECT_TRUE(host.sleeps.empty());
    EXPECT_LE(host.points, c.most_points + kLargestBatch);
    for (size_t k = 1; k < host.frames.size(); ++k) {
      EXPECT_EQ(host.frames[k].points - host.frames[k - 1].points, 10'000) << "frame " << k;
    }
    // Once the drawing is fast again, frames keep to the pace from there on.
    const size_t frames_slow = host.frames.size();
    const int64_t points_slow = host.points;
    const int64_t resumed = host.now;
    RunPump(pacer, host, 10, resumed + kSecond);
    EXPECT_NEAR(static_cast<double>(host.points - points_slow), 600'000, 10'000 + kLargestBatch);
    EXPECT_NEAR(static_cast<double>(host.frames.size() - frames_slow), 60, 1);
  }
}

}  // namespace
}  // namespace shell

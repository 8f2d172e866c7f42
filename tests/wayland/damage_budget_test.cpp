// What a frame's damage costs the frames after it: a surface keeps to its
// budget of redrawn area a second however its frames come, and frames that
// damage little go at once.

#include "damage_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace wayland_layer {
namespace {

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kArea = 1000 * 1000;

struct Frame {
  int64_t at_ms;
  int64_t damaged;
};

struct Case {
  std::string name;
  double pictures_per_second;
  std::vector<Frame> frames;  // each charged at its time
  int64_t free_ms;            // the next frame may go from here on
};

TEST(DamageBudgetTest, TheNextFrameWaitsForWhatTheFramesBeforeDamaged) {
  const std::vector<Case> cases = {
      {"nothing charged yet", 1, {}, 0},
      {"the whole picture at one a second", 1, {{0, kArea}}, 1000},
      {"half the picture at one a second", 1, {{0, kArea / 2}}, 500},
      {"the whole picture at two a second", 2, {{0, kArea}}, 500},
      {"a frame charged after the last was paid for waits from its own time",
       1,
       {{0, kArea / 10}, {5000, kArea / 2}},
       5500},
      // A frame let through early (a resize's) still owes its share.
      {"frames charged back to back add up", 1, {{0, kArea / 2}, {0, kArea / 2}}, 1000},
      {"a frame that damaged nothing costs nothing", 1, {{0, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DamageBudget budget(c.pictures_per_second);
    for (const Frame& frame : c.frames) budget.Charge(frame.at_ms * kMs, frame.damaged, kArea);
    EXPECT_TRUE(budget.Allows(c.free_ms * kMs));
    if (c.free_ms > 0) {
      EXPECT_FALSE(budget.Allows(c.free_ms * kMs - 1 * kMs));
    }
  }
}

TEST(DamageBudgetTest, WithoutABudgetEveryFrameGoes) {
  DamageBudget budget;
  budget.Charge(0, kArea * 100, kArea);
  EXPECT_TRUE(budget.Allows(0));
}

// A show offering a frame every 50 ms: frames that damage a thirtieth of
// the picture each all go; frames that damage half of it go every 500 ms, so
// that over ten seconds the area redrawn stays within the budget.
TEST(DamageBudgetTest, KeepsTheAreaASecondWithinItsBudgetAtTheShowsRate) {
  struct Rate {
    int64_t damaged_a_frame;
    int frames_in_ten_seconds;
  };
  for (const Rate& rate : {Rate{kArea / 30, 200}, Rate{kArea / 2, 20}, Rate{kArea, 10}}) {
    SCOPED_TRACE(rate.damaged_a_frame);
    DamageBudget budget(1);
    int frames = 0;
    for (int64_t now = 0; now < 10'000 * kMs; now += 50 * kMs) {
      if (!budget.Allows(now)) continue;
      budget.Charge(now, rate.damaged_a_frame, kArea);
      ++frames;
    }
    EXPECT_EQ(frames, rate.frames_in_ten_seconds);
  }
}

}  // namespace
}  // namespace wayland_layer

// Timer1: ticks on a grid of its period from its start, whatever the show did
// in between.

#include "shell/show/show_timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace shell {
namespace {

constexpr int64_t kSecond = 1'000'000'000;

// The times at which a pump asking every `step` from 0 to `until` sees a tick.
std::vector<int64_t> TicksSeen(ShowTimer& timer, int64_t step, int64_t until) {
  std::vector<int64_t> seen;
  for (int64_t now = 0; now <= until; now += step) {
    if (int64_t late = 0; timer.TickDue(now, late)) seen.push_back(now);
  }
  return seen;
}

TEST(ShowTimer, TicksEveryPeriodFromItsStart) {
  struct Case {
    int seconds;
    std::vector<int64_t> ticks;  // in seconds
  };
  const Case cases[] = {{10, {10, 20, 30}},
                        {1, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                             16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
                        {7, {7, 14, 21, 28}},
                        {3600, {}}};
  for (const Case& c : cases) {
    ShowTimer timer(c.seconds * kSecond);
    timer.Start(0);
    const std::vector<int64_t> seen = TicksSeen(timer, kSecond / 1000, 30 * kSecond);
    std::vector<int64_t> expected;
    for (int64_t t : c.ticks) expected.push_back(t * kSecond);
    EXPECT_EQ(seen, expected) << c.seconds << " s";
  }
}

TEST(ShowTimer, TicksMissedWhileBusyComeAsOneAndTheGridHolds) {
  ShowTimer timer(2 * kSecond);
  timer.Start(5);
  int64_t late = -1;
  EXPECT_FALSE(timer.TickDue(2 * kSecond + 4, late));
  // Busy for three periods: one tick, how late the first missed one is.
  EXPECT_TRUE(timer.TickDue(7 * kSecond + 6, late));
  EXPECT_EQ(late, 5 * kSecond + 1);
  EXPECT_FALSE(timer.TickDue(7 * kSecond + 6, late)) << "a tick comes once";
  EXPECT_EQ(timer.Deadline(), 8 * kSecond + 5);
  // Exactly on a deadline is a tick, and the next deadline is a period on.
  EXPECT_TRUE(timer.TickDue(8 * kSecond + 5, late));
  EXPECT_EQ(late, 0);
  EXPECT_EQ(timer.Deadline(), 10 * kSecond + 5);
}

}  // namespace
}  // namespace shell

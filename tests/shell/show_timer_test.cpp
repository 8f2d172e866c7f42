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

TEST(ShowTimer, ATickAQuarterOfASecondLateAtMostKeepsTheGrid) {
  constexpr int64_t kQuarter = kSecond / 4;
  ShowTimer timer(2 * kSecond);
  timer.Start(5);
  int64_t late = -1;
  EXPECT_FALSE(timer.TickDue(2 * kSecond + 4, late));
  // A pump busy for a while: no tick was missed, the next is on the grid.
  EXPECT_TRUE(timer.TickDue(2 * kSecond + 5 + kQuarter, late));
  EXPECT_EQ(late, kQuarter);
  EXPECT_EQ(timer.Deadline(), 4 * kSecond + 5);
  // Exactly on a deadline is a tick, and the next deadline is a period on.
  EXPECT_TRUE(timer.TickDue(4 * kSecond + 5, late));
  EXPECT_EQ(late, 0);
  EXPECT_EQ(timer.Deadline(), 6 * kSecond + 5);
}

// A period shorter than the lateness allowed: a tick kept on the grid is
// never due at once again.
TEST(ShowTimer, AShortPeriodsLateTickIsNotFollowedByAnotherAtOnce) {
  ShowTimer timer(100'000'000);
  timer.Start(0);
  int64_t late = -1;
  EXPECT_TRUE(timer.TickDue(220'000'000, late));
  EXPECT_EQ(late, 120'000'000);
  EXPECT_FALSE(timer.TickDue(220'000'000, late));
  EXPECT_EQ(timer.Deadline(), 320'000'000);
}

TEST(ShowTimer, TicksMissedComeAsOneAndTheGridStartsAgain) {
  struct Case {
    int64_t resumed;  // when the process ran again; it last asked at 1 s
    int64_t late;
  };
  // Stopped across one, two or more deadlines; just a whole period late; a
  // few seconds late but less than a period; just over a quarter of a
  // second late.
  for (const Case& c :
       {Case{4 * kSecond + 6, 2 * kSecond + 1}, Case{7 * kSecond + 6, 5 * kSecond + 1},
        Case{4 * kSecond + 5, 2 * kSecond}, Case{61 * kSecond, 59 * kSecond - 5},
        Case{3 * kSecond + 5, kSecond}, Case{2 * kSecond + 5 + kSecond / 4 + 1, kSecond / 4 + 1}}) {
    ShowTimer timer(2 * kSecond);
    timer.Start(5);
    int64_t late = -1;
    EXPECT_FALSE(timer.TickDue(kSecond, late));
    EXPECT_TRUE(timer.TickDue(c.resumed, late)) << c.resumed;
    EXPECT_EQ(late, c.late) << c.resumed;
    EXPECT_FALSE(timer.TickDue(c.resumed, late)) << "a tick comes once";
    // The next scene has a whole period, and the grid goes on from there.
    EXPECT_EQ(timer.Deadline(), c.resumed + 2 * kSecond) << c.resumed;
    EXPECT_FALSE(timer.TickDue(c.resumed + 2 * kSecond - 1, late));
    EXPECT_TRUE(timer.TickDue(c.resumed + 2 * kSecond, late));
    EXPECT_EQ(timer.Deadline(), c.resumed + 4 * kSecond) << c.resumed;
  }
}

}  // namespace
}  // namespace shell

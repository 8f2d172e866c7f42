// Where a headless run's draws come from: the given ones, then the seeded
// generator, as if the given ones had not been there.

#include "still/draw_source.h"

#include <gtest/gtest.h>

#include <set>

namespace still {
namespace {

TEST(StillDraws, GivenDrawsComeFirstThenTheSeededStreamFromItsStart) {
  SeededGenerator plain(42);
  DrawSource source({0.25f, 0.0f, 0.75f}, 42);
  EXPECT_EQ(source.Next(), 0.25f);
  EXPECT_EQ(source.Next(), 0.0f);
  EXPECT_EQ(source.Next(), 0.75f);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(source.Next(), plain.Next()) << "draw " << i;
}

TEST(StillDraws, TheGeneratorIsUniformInTheHalfOpenUnitInterval) {
  SeededGenerator g(0);
  std::set<float> seen;
  int buckets[10] = {};
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) {
    const float d = g.Next();
    ASSERT_GE(d, 0.0f);
    ASSERT_LT(d, 1.0f);
    seen.insert(d);
    ++buckets[static_cast<int>(d * 10)];
  }
  EXPECT_GT(seen.size(), kDraws * 99u / 100);
  for (int b : buckets) EXPECT_NEAR(b, kDraws / 10, kDraws / 100);
}

TEST(StillDraws, TheSeedChoosesTheStream) {
  SeededGenerator a(1), b(1), c(2);
  const float first_a = a.Next();
  EXPECT_EQ(first_a, b.Next());
  EXPECT_NE(first_a, c.Next());
}

}  // namespace
}  // namespace still

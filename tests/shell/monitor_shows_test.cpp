// The shows on the other monitors: each copy is told the show's settings in
// full, so that it draws as the primary does, seeded apart.

#include "shell/show/monitor_shows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

TEST(CopyArguments, ACopyReadsBackTheShowsSettingsInAnotherProgramsWindow) {
  struct Case {
    const char* what;
    std::vector<std::string> primary;  // the primary's command line
    int monitor;
  };
  const Case cases[] = {
      // Unpaced must be said: in another program's window the show is paced
      // unless told.
      {"defaults", {}, 1},
      {"every setting",
       {"--pace", "5000", "--seconds", "3", "--dot", "2", "--scenes", "hop3,Diamond,hop3", "--fps",
        "--name", "--skip-dark", "--seed", "40", "--log", "/tmp/a b.log"},
       2},
      {"the largest seed wraps", {"--seed", "18446744073709551615"}, 1},
      {"log to stderr", {"--log", "-", "--monitors", "all"}, 3},
      {"a history elsewhere", {"--history", "/tmp/h.log"}, 1},
      {"no history", {"--history", "none"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShowParse primary = ParseShowOptions(c.primary, nullptr);
    ASSERT_TRUE(primary.ok()) << primary.error;
    std::vector<std::string> args = {"--window-id", "0x400007"};
    const std::vector<std::string> copy_options =
        CopyArguments(primary.options.settings, c.monitor);
    args.insert(args.end(), copy_options.begin(), copy_options.end());
    const ShowParse copy = ParseShowOptions(args, nullptr);
    ASSERT_TRUE(copy.ok()) << copy.error;
    EXPECT_EQ(copy.options.target, TargetKind::kHostWindow);
    ShowSettings expected = primary.options.settings;
    if (expected.seed) *expected.seed += static_cast<uint64_t>(c.monitor);
    EXPECT_TRUE(copy.options.settings == expected);
    EXPECT_EQ(copy.options.settings.pace, expected.pace);
    EXPECT_EQ(copy.options.settings.scenes, expected.scenes);
    EXPECT_EQ(copy.options.settings.seed, expected.seed);
    EXPECT_EQ(copy.options.settings.log, expected.log);
    EXPECT_EQ(copy.options.settings.history, expected.history);
  }
}

// A copy that ends by itself is started again a few times a minute, never
// more: the fourth end within a minute of the first restart is refused, and
// restarts older than a minute no longer count.
TEST(CopyRestarts, AFewTimesInAnyMinute) {
  constexpr int64_t kSecond = 1'000'000'000;
  struct End {
    int64_t at;  // seconds
    bool started_again;
  };
  const struct {
    const char* what;
    std::vector<End> ends;
  } cases[] = {
      {"three at once, the fourth refused", {{0, true}, {0, true}, {0, true}, {0, false}}},
      {"spread over a minute",
       {{0, true}, {20, true}, {40, true}, {59, false}, {60, true}, {80, true}}},
      {"once a minute for ever", {{0, true}, {61, true}, {122, true}, {183, true}, {244, true}}},
      {"refused ends count for nothing", {{0, true}, {1, true}, {2, true}, {3, false}, {60, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CopyRestarts restarts;
    for (const End& end : c.ends) {
      EXPECT_EQ(restarts.Allow(end.at * kSecond), end.started_again) << "at " << end.at << " s";
    }
  }
}

}  // namespace
}  // namespace shell

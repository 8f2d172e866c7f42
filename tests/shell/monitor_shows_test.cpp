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

}  // namespace
}  // namespace shell

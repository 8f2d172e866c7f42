// The shows on the other monitors: each copy is told the show's settings in
// full, so that it draws as the primary does, seeded apart.

#include "shell/show/monitor_shows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/show/show_target.h"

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

// A copy in one of the show's own X11 windows is told what makes it the same
// kind of show where it matters: the frames a second, lying under the
// windows, the settings; the input in its window is the primary's concern
// either way.
TEST(CopyArguments, ACopyInACoverPresentsAndLiesAsItsPrimary) {
  struct Case {
    const char* what;
    std::vector<std::string> primary;
    TargetKind copy;
  };
  const Case cases[] = {
      {"the full-screen show", {}, TargetKind::kHostWindow},
      {"an idle screen", {"--idle"}, TargetKind::kHostWindow},
      {"a wallpaper under a window manager", {"--wallpaper"}, TargetKind::kHostWallpaper},
      {"a wallpaper told its pace", {"--wallpaper", "--pace", "max"}, TargetKind::kHostWallpaper},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShowParse parsed = ParseShowOptions(c.primary, nullptr);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ShowTarget primary(parsed.options);
    if (primary.ChangesUnderWindowManager()) primary = primary.UnderWindowManager();
    ASSERT_TRUE(primary.OwnsWindow() && primary.CopiesOnOtherMonitors());
    std::vector<std::string> args = {"--window-id", "0x400007"};
    if (!primary.WindowCopyOption().empty()) args.push_back(primary.WindowCopyOption());
    const std::vector<std::string> settings = CopyArguments(parsed.options.settings, 1);
    args.insert(args.end(), settings.begin(), settings.end());
    const ShowParse copy = ParseShowOptions(args, nullptr);
    ASSERT_TRUE(copy.ok()) << copy.error;
    EXPECT_EQ(copy.options.target, c.copy);
    EXPECT_TRUE(copy.options.settings == parsed.options.settings);
    const ShowTarget target(copy.options);
    EXPECT_EQ(target.HostWindow(), 0x400007u);
    EXPECT_FALSE(target.OwnsWindow());
    EXPECT_FALSE(target.CopiesOnOtherMonitors()) << "a copy starting copies of its own";
    EXPECT_FALSE(target.KeysAndCloseEndShow());
    EXPECT_FALSE(target.AnyInputEndsShow());
    EXPECT_EQ(target.BelowWindows(), primary.BelowWindows());
    for (int display_hz : {60, 144, 12}) {
      EXPECT_EQ(target.FramesPerSecond(display_hz), primary.FramesPerSecond(display_hz))
          << "at " << display_hz << " Hz";
    }
  }
}

// Every option the show takes is either written back to a copy or listed
// here with why not, so that a new setting cannot be forgotten: a row that
// writes back needs a line below that sets it, and each such line must reach
// the copy intact wherever the copy draws.
TEST(CopyArguments, EveryOptionIsPassedOnOrSaysWhyNot) {
  const std::map<std::string_view, const char*> not_passed_on = {
      {"help", "no setting"},
      {"version", "no setting"},
      {"root", "a copy draws where its cover's arguments say"},
      {"window-id", "a copy draws where its cover's arguments say"},
      {"window", "a copy draws where its cover's arguments say"},
      {"wayland", "a copy on the layer shell is told its output, which is the layer shell's"},
      {"output", "each copy covers an output of its own, which its cover's arguments name"},
      {"idle", "the layer shell's cover arguments carry it; elsewhere the host ends the copy"},
      {"wallpaper", "the cover arguments carry it, on the layer shell and in a desktop window"},
  };
  struct Line {
    const char* option;  // the row the line sets
    std::vector<std::string> primary;
  };
  const Line lines[] = {
      {"pace", {"--pace", "5000"}},
      {"pace", {"--pace", "max"}},
      {"seconds", {"--seconds", "3600"}},
      {"seconds", {"--seconds", "10"}},
      {"seconds", {"--wallpaper"}},
      {"scenes", {"--scenes", "hop3,Diamond,hop3"}},
      {"scenes", {"--scenes", "31"}},
      {"fps", {"--fps"}},
      {"name", {"--name"}},
      {"dot", {"--dot", "8"}},
      {"seed", {"--seed", "0"}},
      {"skip-dark", {"--skip-dark"}},
      {"keep-dark", {"--keep-dark"}},
      {"monitors", {"--monitors", "primary"}},
      {"log", {"--log", "-"}},
      {"log", {"--log", "-a b.log"}},
      {"history", {"--history", "none"}},
      {"history", {"--history", "/tmp/h=1.log"}},
  };
  std::set<std::string_view> set_by_a_line;
  for (const Line& line : lines) set_by_a_line.insert(line.option);
  std::set<std::string_view> rows;
  for (const ShowOptionRow& row : ShowOptionRows()) {
    SCOPED_TRACE(std::string(row.name));
    rows.insert(row.name);
    const bool listed = not_passed_on.contains(row.name);
    EXPECT_NE(row.written_back, listed) << "written back, or listed as not passed on: one";
    EXPECT_EQ(row.written_back, set_by_a_line.contains(row.name))
        << "a row that writes back needs a line that sets it";
  }
  for (const auto& [name, why] : not_passed_on) {
    EXPECT_TRUE(rows.contains(name)) << "--" << name << " is listed but is no option";
  }

  // The copy draws in another program's window, but its settings must not
  // depend on the defaults of any target.
  const std::vector<std::vector<std::string>> copy_targets = {
      {"--window-id", "0x400007"},
      {"--root"},
      {"--window"},
      {"--wallpaper"},
      {"--window-id", "0x400007", "--wallpaper"},
      {}};
  constexpr int kMonitor = 2;
  for (const Line& line : lines) {
    SCOPED_TRACE(line.primary.front() + " " + line.primary.back());
    const ShowParse primary = ParseShowOptions(line.primary, nullptr);
    ASSERT_TRUE(primary.ok()) << primary.error;
    const std::vector<std::string> copy_options = CopyArguments(primary.options.settings, kMonitor);
    EXPECT_NE(std::find(copy_options.begin(), copy_options.end(), "--" + std::string(line.option)),
              copy_options.end())
        << "--" << line.option << " is not written back";
    ShowSettings expected = primary.options.settings;
    if (expected.seed) *expected.seed += kMonitor;
    for (const std::vector<std::string>& target : copy_targets) {
      std::vector<std::string> args = target;
      args.insert(args.end(), copy_options.begin(), copy_options.end());
      const ShowParse copy = ParseShowOptions(args, nullptr);
      ASSERT_TRUE(copy.ok()) << copy.error;
      EXPECT_TRUE(copy.options.settings == expected)
          << "read back differently after " << (target.empty() ? "no target" : target.front());
    }
  }
}

// A copy's command line stays short: beside what depends on where the copy
// draws, a setting left at its default is not written.
TEST(CopyArguments, DefaultsAreLeftOutButWhatDependsOnTheTarget) {
  EXPECT_EQ(CopyArguments(ParseShowOptions({}, nullptr).options.settings, 1),
            (std::vector<std::string>{"--pace", "max", "--seconds", "10", "--keep-dark"}));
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

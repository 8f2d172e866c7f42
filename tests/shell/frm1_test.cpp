// The show window's handlers, the scene loop and the scene chooser.

#include "shell/show/frm1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "attractors/procedures.h"
#include "support/fake_platform.h"

namespace shell {
namespace {

using attractors::Show;
using attractors::ShowState;
using testing_support::FakePlatform;

// EndShow ends the process; here it unwinds to the test instead.
struct ShowEnded {
  // A copy taken as the exception is thrown, so a test can check which flags were already set when
  // the host was told to exit.
  ShowState at_end;
};

// Needs `state` to point at the form under test before anything ends the show, since the exit
// dereferences it. The fixture's SetUp points it at `recording`, and UseReal switches it to
// `real`.
class RecordingHost : public WindowHost {
 public:
  ShowState* state = nullptr;
  int ends = 0;
  [[noreturn]] void UnloadAndExit() override {
    // Counted before the throw, so the count survives the unwinding and adds up over several
    // endings in one test.
    ++ends;
    throw ShowEnded{*state};
  }
};

// Scenes that record which one ran, with their TimeUp and QuitFlag on entry.
struct SceneLog {
  struct Entry {
    int number;
    int16_t time_up;
    int16_t quit;
    // The platform's running total on entry. A test compares it with the total it read beforehand
    // to prove that a clear came before the scene.
    int64_t clears;
  };
  std::vector<Entry> entries;
  // Called by each recording scene; the test decides what the scene does.
  std::function<void(Show&)> body;
};
// The scenes in the table are plain functions with no room for a fixture pointer, so they reach
// the current test's log and platform through these globals.
SceneLog* g_log = nullptr;
FakePlatform* g_platform = nullptr;

template <int N>
void RecordingScene(Show& show) {
  // Logged before the body runs, so inside `body` the size of `entries` already includes the
  // current scene: 1 during the first, 2 during the second.
  g_log->entries.push_back({N, show.state.TimeUp, show.state.QuitFlag, g_platform->Clears()});
  if (g_log->body) g_log->body(show);
}

// Expands 0, 1, 2... into scenes numbered 1, 2, 3..., each paired with the function instantiated
// for the same number, so the number logged is the number in the table.
template <int... N>
Frm1::SceneList MakeRecordingTable(std::integer_sequence<int, N...>) {
  return {attractors::Scene{static_cast<int16_t>(N + 1), "recording", &RecordingScene<N + 1>}...};
}
const Frm1::SceneList kRecordingTable =
    MakeRecordingTable(std::make_integer_sequence<int, attractors::kSceneCount>());

class Frm1Test : public ::testing::Test {
 protected:
  FakePlatform platform;
  RecordingHost host;
  SceneLog log;
  Frm1 recording{platform, host, kRecordingTable};
  Frm1 real{platform, host};

  void SetUp() override {
    // Set anew for each test, because every test gets its own fixture and the previous one's log
    // and platform are gone.
    g_log = &log;
    g_platform = &platform;
    host.state = &recording.State();
  }
  // Call this before running `real`; otherwise ShowEnded would carry the state of `recording`,
  // which that test never touches.
  void UseReal() { host.state = &real.State(); }
};

TEST_F(Frm1Test, LoadSeedsAndZeroesTheOrbit) {
  ShowState& s = recording.State();
  s.X = s.XNew = s.Y = s.YNew = s.Z = 3;
  // A value outside the orbit, to show that Load zeroes the orbit's fields and leaves this one as
  // it was.
  s.A = 4;
  recording.Load();
  EXPECT_EQ(platform.seeds_, 1);
  EXPECT_EQ(s.X, 0);
  EXPECT_EQ(s.XNew, 0);
  EXPECT_EQ(s.Y, 0);
  EXPECT_EQ(s.YNew, 0);
  EXPECT_EQ(s.Z, 0);
  EXPECT_EQ(s.A, 4);
}

TEST_F(Frm1Test, ScreneDrawsSceneNumbersOneToThirtyOne) {
  struct Case {
    float draw;
    int scene;
  };
  // The scene is the whole part of draw times 31, plus one: 0.5 gives 15.5, hence scene 16. The
  // largest float below 1 must still give 31, never 32.
  const Case cases[] = {{0.0f, 1},
                        {0.999f / 31, 1},
                        {1.5f / 31, 2},
                        {0.5f, 16},
                        {26.5f / 31, 27},
                        {30.5f / 31, 31},
                        {std::nextafter(1.0f, 0.0f), 31}};
  for (const Case& c : cases) {
    log.entries.clear();
    const int64_t clears = platform.Clears();
    platform.QueueDraw(c.draw);
    recording.screne();
    ASSERT_EQ(log.entries.size(), 1u) << c.draw;
    EXPECT_EQ(log.entries[0].number, c.scene) << c.draw;
    EXPECT_EQ(log.entries[0].clears, clears + 1) << "the surface is cleared before the scene";
  }
}

// At the edges of the 31 equal parts of [0, 1): every scene's first and last
// draws, and those just outside.
std::vector<float> DrawsAtTheEdges(int parts) {
  // For 31 parts this makes 92 draws: the two ends of the range, then three around each of the 30
  // inner edges.
  std::vector<float> draws = {0.0f, std::nextafter(1.0f, 0.0f)};
  for (int k = 1; k < parts; ++k) {
    const float edge = static_cast<float>(k) / static_cast<float>(parts);
    draws.push_back(std::nextafter(edge, 0.0f));
    draws.push_back(edge);
    draws.push_back(std::nextafter(edge, 1.0f));
  }
  return draws;
}

TEST_F(Frm1Test, EveryScenesInOrderChoosesAsWithoutAList) {
  // The whole list, given as the show's default: the scene of each draw is
  // floor(rnd*31) + 1, as without a list.
  std::vector<int16_t> all;
  for (int16_t n = 1; n <= 31; ++n) all.push_back(n);
  for (const bool listed : {false, true}) {
    // A fresh form for each pass, since a list once chosen stays with the form.
    Frm1 frm(platform, host, kRecordingTable);
    if (listed) frm.ChooseAmong(all);
    for (const float draw : DrawsAtTheEdges(31)) {
      log.entries.clear();
      platform.QueueDraw(draw);
      frm.screne();
      ASSERT_EQ(log.entries.size(), 1u);
      // Worked out in double, where a float times 31 is exact, so rounding cannot push a draw
      // across an edge in the expected value.
      EXPECT_EQ(log.entries[0].number, static_cast<int>(std::floor(double{draw} * 31)) + 1)
          << "draw " << draw << (listed ? ", listed" : "");
    }
  }
}

TEST_F(Frm1Test, ScreneChoosesUniformlyAmongTheListedScenesWithOneDraw) {
  struct Case {
    std::vector<int16_t> list;
    std::vector<std::pair<float, int>> draws;  // draw, scene
  };
  // The draw times the list's length picks the entry. With three entries 0.66 gives 1.98, the
  // second, and 0.67 gives 2.01, the third. With four, 0.3 gives 1.2, which is the second 16.
  const Case cases[] = {
      // One scene: every draw is that scene.
      {{7}, {{0.0f, 7}, {0.5f, 7}, {std::nextafter(1.0f, 0.0f), 7}}},
      // Three entries, a third of [0, 1) each, in the list's order.
      {{16, 5, 31},
       {{0.0f, 16},
        {std::nextafter(1.0f / 3, 0.0f), 16},
        {0.34f, 5},
        {0.66f, 5},
        {0.67f, 31},
        {std::nextafter(1.0f, 0.0f), 31}}},
      // A scene listed twice holds two parts.
      {{16, 16, 1, 2}, {{0.1f, 16}, {0.3f, 16}, {0.5f, 1}, {0.76f, 2}}},
  };
  for (const Case& c : cases) {
    Frm1 frm(platform, host, kRecordingTable);
    frm.ChooseAmong(c.list);
    for (const auto& [draw, scene] : c.draws) {
      log.entries.clear();
      const int64_t draws_before = platform.DrawsTaken();
      const int64_t clears = platform.Clears();
      platform.QueueDraw(draw);
      frm.screne();
      ASSERT_EQ(log.entries.size(), 1u);
      EXPECT_EQ(log.entries[0].number, scene) << "draw " << draw;
      // Scenes take their parameters from the same sequence of draws, so an extra draw here would
      // shift every number the scene gets.
      EXPECT_EQ(platform.DrawsTaken(), draws_before + 1) << "one draw chooses the scene";
      EXPECT_EQ(log.entries[0].clears, clears + 1) << "the surface is cleared before the scene";
    }
  }
}

TEST_F(Frm1Test, AnEmptyListLeavesTheChoiceAsItWas) {
  // A one-scene list makes the outcome telling: had the empty list brought back the full choice,
  // the draw of 0.9 would give scene 28 instead of 9.
  recording.ChooseAmong({9});
  recording.ChooseAmong({});
  platform.QueueDraw(0.9f);
  recording.screne();
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].number, 9);
}

TEST_F(Frm1Test, ScreneReturnsAtOnceWhenTimeUp) {
  // Set before the call, so screne must return before it takes a draw or clears the surface.
  recording.State().TimeUp = 1;
  recording.screne();
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(platform.DrawsTaken(), 0);
  EXPECT_EQ(platform.Clears(), 0);
}

TEST_F(Frm1Test, RunScenesClearsTimeUpBetweenScenesAndStopsOnQuitFlag) {
  recording.State().QuitFlag = 1;  // cleared on entry
  platform.QueueDraws({0.0f, 0.5f, 0.0f, 0.999f});
  log.body = [this](Show& show) {
    show.state.TimeUp = 1;  // as a scene's tick would leave it, were it not reset
    if (log.entries.size() == 4) show.state.QuitFlag = 1;
  };
  recording.RunScenes();
  ASSERT_EQ(log.entries.size(), 4u);
  const int expected[] = {1, 16, 1, 31};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(log.entries[i].number, expected[i]);
    EXPECT_EQ(log.entries[i].time_up, 0) << "TimeUp is cleared before every scene";
    EXPECT_EQ(log.entries[i].quit, 0);
  }
  // The last scene left TimeUp at 1, so the loop resets it after the final scene too, even though
  // it is about to stop.
  EXPECT_EQ(recording.State().TimeUp, 0);
}

TEST_F(Frm1Test, TimerOnlySetsTimeUp) {
  ShowState& s = recording.State();
  // Distinct values, so that a tick which disturbed the running scene's state would show up below.
  s.A = 1;
  s.X = 2;
  s.PointCount = 3;
  recording.Timer();
  EXPECT_EQ(s.TimeUp, 1);
  EXPECT_EQ(s.QuitFlag, 0);
  EXPECT_EQ(s.A, 1);
  EXPECT_EQ(s.X, 2);
  EXPECT_EQ(s.PointCount, 3);
  EXPECT_EQ(host.ends, 0);
}

TEST_F(Frm1Test, EscapeSetsQuitFlagThenTimeUpThenEndsTheShow) {
  try {
    recording.KeyDown(ShowKey::kEscape, 0);
    FAIL() << "Escape did not end the show";
  } catch (const ShowEnded& ended) {
    EXPECT_EQ(ended.at_end.QuitFlag, 1);
    EXPECT_EQ(ended.at_end.TimeUp, 1);
  }
}

TEST_F(Frm1Test, OtherKeysDoNothing) {
  for (ShowKey key :
       {ShowKey::kOther, ShowKey::kRight, ShowKey::kSpace, ShowKey::kN, ShowKey::kS}) {
    for (int shift : {0, 1, 2, 4}) recording.KeyDown(key, shift);
  }
  EXPECT_EQ(host.ends, 0);
  EXPECT_EQ(recording.State().QuitFlag, 0);
  EXPECT_EQ(recording.State().TimeUp, 0);
}

TEST_F(Frm1Test, DeactivateUnloadAndTerminateEndTheShow) {
  void (Frm1::*handlers[])() = {&Frm1::Deactivate, &Frm1::Unload, &Frm1::Terminate};
  for (auto handler : handlers) {
    EXPECT_THROW((recording.*handler)(), ShowEnded);
  }
  // One ending for each handler; the count runs on across the three throws.
  EXPECT_EQ(host.ends, 3);
}

TEST_F(Frm1Test, EscapeDuringAScenesPumpEndsItMidStep) {
  UseReal();
  real.Load();
  platform.QueueDraws({26.5f / 31});  // LORENZ2
  platform.AtPump(5, [this] { real.KeyDown(ShowKey::kEscape, 0); });
  EXPECT_THROW(real.GotFocus(), ShowEnded);
  EXPECT_EQ(platform.Plots().size(), 5u);
  EXPECT_EQ(platform.Pumps(), 5);
}

TEST_F(Frm1Test, TickEndsTheSceneAndTheNextBeginsAtOnce) {
  UseReal();
  real.Load();
  // Scene 27 (LORENZ2): three parameters and a colour; then scene 27 again.
  platform.QueueDraws({26.5f / 31, 0.2f, 0.2f, 0.2f, 0.0f, 26.5f / 31});
  // The tick falls in the tenth pump, so plots 0 to 9 belong to the first scene and plot 10 opens
  // the second. Two more pumps reach the Deactivate at 12, for 12 plots in all.
  platform.TickAtPump(10, real.State());
  platform.AtPump(12, [this] { real.Deactivate(); });
  EXPECT_THROW(real.GotFocus(), ShowEnded);
  ASSERT_EQ(platform.Plots().size(), 12u);
  // Between scenes: the reset's clear, screne's clear and a flow's two clears.
  EXPECT_EQ(platform.Clears(), 3 + 4);
  // Equal first points show that the orbit was reset between the scenes and did not carry on from
  // where the tick stopped it.
  EXPECT_EQ(platform.Plots()[10].h, platform.Plots()[0].h) << "the new scene starts again";
}

TEST_F(Frm1Test, SecondGotFocusWhileRunningIsIgnored) {
  int nested = 0;
  platform.QueueDraws({0.0f, 0.0f});
  log.body = [&](Show& show) {
    if (log.entries.size() == 1) {
      // Re-enters GotFocus from inside the loop it started; the call must return to this scene for
      // `nested` to be counted.
      recording.GotFocus();  // the focus comes back while the scene runs
      ++nested;
    }
    // The first scene leaves QuitFlag at 0, so the outer loop goes on to a second scene, which
    // then stops it.
    if (log.entries.size() == 2) show.state.QuitFlag = 1;
  };
  recording.GotFocus();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(log.entries.size(), 2u) << "the nested focus started no second scene loop";
  // Cleared once the loop has returned normally, so the form no longer counts as running.
  EXPECT_FALSE(recording.Running());
}

}  // namespace
}  // namespace shell

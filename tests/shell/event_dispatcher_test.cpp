// What each event does to the show window, for every kind of target.

#include "shell/show/event_dispatcher.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {
namespace {

// The show window's handlers, each call written down.
struct RecordingFrm {
  std::vector<std::string> calls;
  void KeyDown(ShowKey key, int shift) {
    calls.push_back("KeyDown " + std::to_string(static_cast<int>(key)) + " " +
                    std::to_string(shift));
  }
  void NextScene() { calls.push_back("NextScene"); }
  void PauseOrResume() { calls.push_back("PauseOrResume"); }
  void SavePicture() { calls.push_back("SavePicture"); }
  void Unload() { calls.push_back("Unload"); }
  void Deactivate() { calls.push_back("Deactivate"); }
  void Terminate() { calls.push_back("Terminate"); }
  void GotFocus() { calls.push_back("GotFocus"); }
  void Timer() { calls.push_back("Timer"); }
};

ShowTarget TargetOf(TargetKind kind) {
  ShowOptions options;
  options.target = kind;
  options.host_window = 0x400001;
  return ShowTarget(options);
}

struct Case {
  const char* name;
  ShowEvent event;
  // What the show window is told, for each target: full screen, --window,
  // another program's window, the root window, the wallpaper ("" for
  // nothing).
  const char* full_screen;
  const char* window;
  const char* host_window;
  const char* root_window;
  // Its windows on the other monitors are the desktop's too: a click there
  // or their close ends nothing.
  const char* wallpaper;
};

const Case kCases[] = {
    {"Escape",
     {.kind = ShowEventKind::kKeyDown, .key = ShowKey::kEscape},
     "KeyDown 1 0",
     "KeyDown 1 0",
     "",
     "",
     ""},
    {"ShiftedKey",
     {.kind = ShowEventKind::kKeyDown, .key = ShowKey::kOther, .shift = true},
     "KeyDown 0 1",
     "KeyDown 0 1",
     "",
     "",
     ""},
    // The try-out window's own keys; elsewhere keys like any other.
    {"N",
     {.kind = ShowEventKind::kKeyDown, .key = ShowKey::kN},
     "KeyDown 4 0",
     "NextScene",
     "",
     "",
     ""},
    {"Right",
     {.kind = ShowEventKind::kKeyDown, .key = ShowKey::kRight},
     "KeyDown 2 0",
     "NextScene",
     "",
     "",
     ""},
    {"Space",
     {.kind = ShowEventKind::kKeyDown, .key = ShowKey::kSpace},
     "KeyDown 3 0",
     "PauseOrResume",
     "",
     "",
     ""},
    {"S",
     {.kind = ShowEventKind::kKeyDown, .key = ShowKey::kS, .shift = true},
     "KeyDown 5 1",
     "SavePicture",
     "",
     "",
     ""},
    {"Close", {.kind = ShowEventKind::kCloseAsked}, "Unload", "Unload", "", "", ""},
    // Only an idle screen ends on the pointer.
    {"Click", {.kind = ShowEventKind::kPointerPressed}, "", "", "", "", ""},
    {"Motion", {.kind = ShowEventKind::kPointerMoved, .x = 500, .y = 9}, "", "", "", "", ""},
    {"FocusLost", {.kind = ShowEventKind::kFocusLost}, "Deactivate", "", "", "", ""},
    {"CoverClicked",
     {.kind = ShowEventKind::kCoverClicked},
     "Deactivate",
     "Deactivate",
     "Deactivate",
     "Deactivate",
     ""},
    {"CoverClosed",
     {.kind = ShowEventKind::kCoverClosed},
     "Unload",
     "Unload",
     "Unload",
     "Unload",
     ""},
    {"WindowGone",
     {.kind = ShowEventKind::kWindowGone},
     "Terminate",
     "Terminate",
     "Terminate",
     "Terminate",
     "Terminate"},
    {"StopSignal",
     {.kind = ShowEventKind::kStopAsked},
     "Terminate",
     "Terminate",
     "Terminate",
     "Terminate",
     "Terminate"},
    {"TimerTick", {.kind = ShowEventKind::kTimerTick}, "Timer", "Timer", "Timer", "Timer", "Timer"},
};

TEST(EventDispatcherTest, EachEventReachesItsHandlerWhereTheTargetAllowsIt) {
  const struct {
    TargetKind kind;
    const char* Case::*expected;
  } targets[] = {
      {TargetKind::kFullScreen, &Case::full_screen},
      {TargetKind::kWindow, &Case::window},
      {TargetKind::kHostWindow, &Case::host_window},
      {TargetKind::kRootWindow, &Case::root_window},
      // Under every window, input is the desktop's as on the root window,
      // in desktop windows of its own as well.
      {TargetKind::kWallpaper, &Case::wallpaper},
      {TargetKind::kDesktopWindow, &Case::wallpaper},
      {TargetKind::kHostWallpaper, &Case::wallpaper},
  };
  for (const auto& target : targets) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " on target " +
                   std::to_string(static_cast<int>(target.kind)));
      RecordingFrm frm;
      EventDispatcher<RecordingFrm> dispatcher(TargetOf(target.kind));
      dispatcher.Attach(frm);
      dispatcher.ShowStarted();
      dispatcher.Deliver(c.event);
      const std::string expected = c.*target.expected;
      EXPECT_EQ(frm.calls,
                expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
    }
  }
}

// The idle screen's fake clock.
int64_t idle_now = 0;
int64_t IdleNow() { return idle_now; }

// An idle screen ends on any key and any click at once, and on pointer
// motion past a few pixels once its first second has gone (the pointer
// settling as the show appears is not a user's hand).
TEST(EventDispatcherTest, AnIdleScreenEndsOnAnyInput) {
  constexpr int64_t kMilli = 1'000'000;
  const ShowEvent kMotion = {.kind = ShowEventKind::kPointerMoved};
  struct Case {
    const char* name;
    // Before each: when, in ms after the start, and where the pointer is.
    std::vector<std::pair<int64_t, std::pair<int, int>>> moves;
    std::optional<ShowEvent> then;  // at 1500 ms
    bool ends;
  };
  const Case cases[] = {
      {"AnyKey", {}, ShowEvent{.kind = ShowEventKind::kKeyDown}, true},
      {"Escape", {}, ShowEvent{.kind = ShowEventKind::kKeyDown, .key = ShowKey::kEscape}, true},
      {"N", {}, ShowEvent{.kind = ShowEventKind::kKeyDown, .key = ShowKey::kN}, true},
      {"Space", {}, ShowEvent{.kind = ShowEventKind::kKeyDown, .key = ShowKey::kSpace}, true},
      {"ClickAtOnce", {{0, {5, 5}}}, ShowEvent{.kind = ShowEventKind::kPointerPressed}, true},
      {"MovesWithinTheGrace", {{10, {0, 0}}, {900, {400, 300}}, {999, {0, 0}}}, {}, false},
      {"StillAfterTheGrace",
       {{500, {100, 100}}, {1200, {100, 108}}, {1300, {105, 105}}},
       {},
       false},
      {"MovedAfterTheGrace", {{500, {100, 100}}, {1200, {100, 109}}}, {}, true},
      {"FirstSeenAfterTheGrace", {{1100, {300, 300}}, {1200, {306, 306}}}, {}, true},
      {"OnlySeenOnceAfterTheGrace", {{1100, {300, 300}}}, {}, false},
      // Where it rested as the grace ended counts, not where it was before.
      {"SettledDuringTheGrace", {{100, {0, 0}}, {990, {600, 0}}, {1500, {604, 3}}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingFrm frm;
    idle_now = 0;
    EventDispatcher<RecordingFrm> dispatcher(TargetOf(TargetKind::kIdleScreen), IdleNow);
    dispatcher.Attach(frm);
    dispatcher.ShowStarted();
    for (const auto& [at, where] : c.moves) {
      idle_now = at * kMilli;
      ShowEvent motion = kMotion;
      motion.x = where.first;
      motion.y = where.second;
      dispatcher.Deliver(motion);
    }
    idle_now = 1500 * kMilli;
    if (c.then) dispatcher.Deliver(*c.then);
    EXPECT_EQ(frm.calls,
              c.ends ? std::vector<std::string>{"Deactivate"} : std::vector<std::string>{});
  }
}

// The first focus starts the show from the main loop; once it runs, a focus
// that comes back reaches the window (which ignores it while the show runs).
TEST(EventDispatcherTest, TheFirstFocusOnlyStartsTheShow) {
  RecordingFrm frm;
  EventDispatcher<RecordingFrm> dispatcher(TargetOf(TargetKind::kFullScreen));
  dispatcher.Attach(frm);
  EXPECT_FALSE(dispatcher.FocusArrived());
  dispatcher.Deliver({.kind = ShowEventKind::kFocusGained});
  EXPECT_TRUE(dispatcher.FocusArrived());
  EXPECT_TRUE(frm.calls.empty());
  dispatcher.ShowStarted();
  dispatcher.Deliver({.kind = ShowEventKind::kFocusGained});
  EXPECT_EQ(frm.calls, std::vector<std::string>{"GotFocus"});
}

}  // namespace
}  // namespace shell

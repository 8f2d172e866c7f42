#pragma once

// The run loops every procedure follows: the time-up resets, the pump and the
// record's copy, the flow loop and the map loop.

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "plot.h"
#include "show.h"

namespace attractors {

// ---- Time-up resets ---------------------------------------------------------

// ClearSurface, TimeUp := 0, X, Y, Z := 0.
struct FlowTimeUpReset {
  void operator()(auto& show) const {
    ShowState& s = show.state;
    show.platform.ClearSurface();
    s.TimeUp = 0;
    s.X = 0;
    s.Y = 0;
    s.Z = 0;
  }
};

// ClearSurface, TimeUp := 0, X, XNew, Y, YNew, Z := 0.
struct MapTimeUpReset {
  void operator()(auto& show) const {
    ShowState& s = show.state;
    show.platform.ClearSurface();
    s.TimeUp = 0;
    s.X = 0;
    s.XNew = 0;
    s.Y = 0;
    s.YNew = 0;
    s.Z = 0;
  }
};

// ---- The pump ----------------------------------------------------------------
//
// A run may keep values that depend on the parameters alone (cos(B), say),
// worked out once instead of at every point. Event handlers run only inside
// PumpEvents, and none of the show's changes a parameter; still, such values
// are worked out afresh after every pump that may have run events, so they
// are always the values the statements would compute themselves.

// A run works on a copy of the shared record that nothing else can see, so
// the compiler keeps the orbit in registers from point to point instead of
// storing and reloading it around every call. Only event handlers read or
// write the record while a run goes on, and they run only inside the pump:
// the copy is handed to the record before the pump's turn and taken back
// after it, and handed over again when the run returns.
//
// A canvas's countdown of pumps is kept by the run the same way, so that it
// is counted in a register: taken from the canvas at the start, handed back
// for the pump that reaches the host (the canvas counts that one itself) and
// taken again after the host's turn, and handed back when the run returns.
// The host sets the countdown only in its turn.
template <class P>
struct ShowOnCopy {
  ShowState state;
  P& platform;
  ShowState* record;
  PlotQuotients quotients{};
  int32_t pumps_left = 0;

  double rnd() { return static_cast<double>(platform.NextRandom()); }
};

template <class P>
concept CountsDownPumps = requires(P& p) {
  p.HostsTurn();
  p.SetPumpsLeft(int32_t{1});
};

// Whether a run's show keeps the countdown.
template <class S>
inline constexpr bool kKeepsCountdown = false;
template <class P>
inline constexpr bool kKeepsCountdown<ShowOnCopy<P>> = CountsDownPumps<P>;

template <class P, class Run>
void RunOnCopy(BasicShow<P>& show, Run run) {
  ShowOnCopy<P> on_copy{show.state, show.platform, &show.state, {}, 0};
  if constexpr (CountsDownPumps<P>) on_copy.pumps_left = show.platform.PumpsLeft();
  run(on_copy);
  show.state = on_copy.state;
  if constexpr (CountsDownPumps<P>) show.platform.SetPumpsLeft(on_copy.pumps_left);
}

// PumpEvents; true when events may have run: at every pump through the
// Platform interface, and only when a canvas's countdown reached its host.
// Around the platform's turn the run's copy is handed to the record and taken
// back.
inline bool PumpedEvents(auto& show) {
  constexpr bool kCountsDown = kKeepsCountdown<std::remove_cvref_t<decltype(show)>>;
  if constexpr (kCountsDown) {
    if (show.pumps_left > 1) [[likely]] {
      --show.pumps_left;
      return false;
    }
    // This pump ends the countdown: the canvas counts it and finds the
    // host's turn come.
    show.platform.SetPumpsLeft(show.pumps_left);
  }
  if constexpr (requires { show.platform.HostsTurn(); }) {
    if (!show.platform.HostsTurn()) [[likely]]
      return false;
  }
  // A compiler barrier: without it the compiler may move the hand-over out of
  // the host's turn and so copy the record at every point.
  asm volatile("" ::: "memory");
  *show.record = show.state;
  if constexpr (requires { show.platform.PumpHost(); }) {
    show.platform.PumpHost();
  } else {
    show.platform.PumpEvents();
  }
  show.state = *show.record;
  if constexpr (kCountsDown) show.pumps_left = show.platform.PumpsLeft();
  return true;
}

// The time-up test after a pump that may have run events: true when the
// time-up reset has been done and the run must return. TimeUp is 0 from the
// run's first ClearSurface on, and only the Timer handler, inside the host's
// turn, sets it: a pump that did not reach the host leaves it 0, so the test
// is made only after the host's turn. A run that keeps values worked out from
// the parameters works them out afresh when this returns false.
template <class Reset>
inline bool TimeUpAfterEvents(auto& show, Reset reset) {
  if (show.state.TimeUp != 1) [[likely]]
    return false;
  reset(show);
  return true;
}

// PumpEvents, then the time-up test; true when the time-up reset has been done
// and the run must return.
template <class Reset>
inline bool PumpAndTimeUp(auto& show, Reset reset) {
  return PumpedEvents(show) && TimeUpAfterEvents(show, reset);
}

// The start of every run after its parameter draws: ClearSurface, then true
// for the early return when TimeUp is already 1.
inline bool ClearedAndTimeUp(auto& show) {
  show.platform.ClearSurface();
  return show.state.TimeUp == 1;
}

// ---- Flow loop --------------------------------------------------------------
//
// A flow member provides:
//   void Draw(show)         its parameter draws, in order
//   void Start(ShowState&)  its start values (may do nothing)
//   void Step(ShowState&)   the Euler step: its update statements in order
//   void Plot(show)         the plot statement with its mapping

// A flow colour lasts while PointCount is at most this: 10001 points.
inline constexpr int32_t kFlowLastPointCount = 10000;

template <class Member>
void RunFlowOnCopy(auto& show, const Member& member) {
  ShowState& s = show.state;
  member.Draw(show);
  if (ClearedAndTimeUp(show)) return;
  show.platform.ClearSurface();
  member.Start(s);
  for (;;) {
    s.PointCount = 0;
    DrawColour(show);
    for (;;) {
      member.Plot(show);
      if (PumpAndTimeUp(show, FlowTimeUpReset{})) return;
      member.Step(s);
      s.PointCount = s.PointCount + 1;
      if (s.PointCount > kFlowLastPointCount) break;
    }
  }
}

template <class Member>
void RunFlow(auto& show_on_record, const Member& member) {
  RunOnCopy(show_on_record, [&](auto& show) { RunFlowOnCopy(show, member); });
}

// ---- Map loop ---------------------------------------------------------------
//
// A map member provides:
//   int32_t kPointsPerColour
//   void Draw(show)      its parameter draws (and start values, if it has any)
//   void Before(show)    the step statements before the plot
//   void Plot(show)      the plot statement
// and may provide:
//   void Begin(show)     run-local set-up after the early return
//   void Derive(show)    values worked out from the parameters alone, after
//                        the early return and after every pump that may have
//                        run events
//   void After(show)     the statements after the time-up test; without it,
//                        X := XNew, then Y := YNew
// The member is copied for each run, so it can hold run-local values.

inline void TakeNewPoint(ShowState& s) {
  s.X = s.XNew;
  s.Y = s.YNew;
}

template <class Member>
void RunMapOnCopy(auto& show, Member& member) {
  ShowState& s = show.state;
  member.Draw(show);
  if (ClearedAndTimeUp(show)) return;
  if constexpr (requires { member.Begin(show); }) member.Begin(show);
  const auto derive = [&] {
    if constexpr (requires { member.Derive(show); }) member.Derive(show);
  };
  derive();
  const auto after = [&] {
    if constexpr (requires { member.After(show); }) {
      member.After(show);
    } else {
      TakeNewPoint(s);
    }
  };
  for (;;) {
    DrawColour(show);
    s.PointCount = 0;
    while (s.PointCount < Member::kPointsPerColour) {
      if constexpr (kKeepsCountdown<std::remove_cvref_t<decltype(show)>>) {
        // The points up to the host's turn or the colour's end, whichever
        // comes first, with one count for both: none of their pumps reaches
        // the host, so none can run events or end the run, and no statement
        // reads PointCount. Both counts are brought up to date after them.
        const int32_t points =
            std::min(show.pumps_left - 1, Member::kPointsPerColour - s.PointCount);
        for (int32_t left = points; left > 0; --left) {
          member.Before(show);
          member.Plot(show);
          after();
        }
        show.pumps_left -= points;
        s.PointCount = s.PointCount + points;
        if (s.PointCount == Member::kPointsPerColour) break;
      }
      member.Before(show);
      member.Plot(show);
      // `derive` is called here, not handed to the pump's test: a function
      // handed over by value holds the record's copy by its address, which
      // keeps the copy, and the orbit with it, in memory.
      if (PumpedEvents(show)) [[unlikely]] {
        if (TimeUpAfterEvents(show, MapTimeUpReset{})) return;
        derive();
      }
      after();
      s.PointCount = s.PointCount + 1;
    }
  }
}

template <class Member>
void RunMap(auto& show_on_record, Member member) {
  RunOnCopy(show_on_record, [&](auto& show) { RunMapOnCopy(show, member); });
}

}  // namespace attractors

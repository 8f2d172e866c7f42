#pragma once

// What a procedure is handed: the shared record and the platform it draws on.

#include "platform.h"
#include "show_state.h"

namespace attractors {

// What a procedure works on: the shared record and the services it draws
// with. P is the platform's type: the Platform interface, whose every call a
// test can watch, or a Canvas, whose per-point services are inlined.
template <class P>
struct BasicShow {
  ShowState& state;
  P& platform;

  // One fresh draw, used at double precision.
  double rnd() { return static_cast<double>(platform.NextRandom()); }
};

using Show = BasicShow<Platform>;
using Procedure = void (*)(Show&);

}  // namespace attractors

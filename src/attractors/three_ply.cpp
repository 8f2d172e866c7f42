// Three-ply maps: YNew = A - X, and XNew takes Y and subtracts (or adds) a
// signed bracket, sign(X) times (a bounded part minus a trigonometric function
// of A + B + C times X). The seven members differ only in the pieces of that
// bracket, so each is one row of data.

#include <initializer_list>

#include "built_for.h"
#include "procedures.h"

namespace attractors {

namespace {

// The trigonometric pieces of the bracket.
enum class Function { kSin, kCos, kTan };

double Apply(Function f, double v) {
  switch (f) {
    case Function::kSin:
      return std::sin(v);
    case Function::kCos:
      return std::cos(v);
    case Function::kTan:
      break;
  }
  return std::tan(v);
}

// How the function of X and the function of B make the bounded part.
enum class Join { kProduct, kSum };
// Whether the bracket is made non-negative before sign(X) multiplies it.
enum class Bracket { kAbsolute, kSigned };
// Whether the signed term is taken from Y or added to it.
enum class Term { kSubtracted, kAdded };

struct ThreePlyShape {
  Function of_x;
  Function of_b;
  Join join;
  Function of_sum;
  Bracket bracket;
  Term term;
};

// clang-format off
using enum Function;
using enum Join;
using enum Bracket;
using enum Term;
//                                  of X   of B   bounded   of sum   bracket    term
constexpr ThreePlyShape kThreeply{  kSin,  kCos,  kProduct, kSin,    kAbsolute, kSubtracted};
constexpr ThreePlyShape kTP2{       kSin,  kCos,  kSum,     kSin,    kAbsolute, kSubtracted};
constexpr ThreePlyShape kTP4{       kSin,  kCos,  kProduct, kTan,    kAbsolute, kSubtracted};
constexpr ThreePlyShape kTP5{       kSin,  kCos,  kProduct, kSin,    kSigned,   kSubtracted};
constexpr ThreePlyShape kTP6{       kSin,  kCos,  kProduct, kSin,    kAbsolute, kAdded};
constexpr ThreePlyShape kTP7{       kSin,  kSin,  kProduct, kSin,    kSigned,   kSubtracted};
constexpr ThreePlyShape kTP8{       kCos,  kCos,  kProduct, kCos,    kSigned,   kSubtracted};
// clang-format on

// Three library calls a point: the flags are read out of line (see FlagRead).
constexpr FlagRead kRead = FlagRead::kOutOfLine;

// The shape is a template argument, so each member's loop has its functions
// inlined.
template <ThreePlyShape shape>
struct ThreePlyMap {
  static constexpr int32_t kPointsPerColour = 10000;

  // What the x-update takes from the parameters alone, worked out by the
  // frame's Derive instead of at every point: the same values the statement
  // would compute (the draws keep A, B and C finite, so neither the function
  // of B nor the sum can fault).
  double b_part = 0;
  double sum = 0;
  double sum_part = 0;

  // A, B, C := rnd*200 - 100 each, in [-100, 100).
  void Draw(auto& show) const {
    ShowState& s = show.state;
    // Through the fields' addresses, which keeps the record's copy in memory
    // for the run: with three library calls a point, that was measured faster
    // than the orbit in registers, saved and restored around every call.
    for (double* parameter : {&s.A, &s.B, &s.C}) DrawAboutZero(show, *parameter, 200);
  }

  void Derive(auto& show) {
    const ShowState& s = show.state;
    b_part = Apply(shape.of_b, s.B);
    sum = (s.A + s.B) + s.C;
    sum_part = Apply(shape.of_sum, sum);
  }

  void Before(auto& show) const {
    ShowState& s = show.state;
    NextX(s);
    NewYIsAMinusX<kRead>(s);
  }

  // One statement. The function of an infinite X raises its fault here too, so
  // the sum's test ends a diverged orbit's statement: XNew keeps its infinity.
  void NextX(ShowState& s) const {
    const double x_part = Apply(shape.of_x, s.X);
    if (Faults<kRead>(x_part, b_part, sum)) return;
    const double sign = Sign(s.X);
    const double joined = shape.join == kProduct ? x_part * b_part : x_part + b_part;
    const double difference = (joined + s.C) - (sum_part * s.X);
    const double bracket = shape.bracket == kAbsolute ? std::fabs(difference) : difference;
    const double term = bracket * sign;
    s.XNew = shape.term == kSubtracted ? s.Y - term : term + s.Y;
    Stored<kRead>(s.XNew);
  }

  void Plot(auto& show) const { PlotNewPoint<kRead>(show, Scaled(5, 2, 2)); }
};

}  // namespace

template <class P>
void Threeply(BasicShow<P>& show) {
  RunMap(show, ThreePlyMap<kThreeply>{});
}
template <class P>
void TP2(BasicShow<P>& show) {
  RunMap(show, ThreePlyMap<kTP2>{});
}
template <class P>
void TP4(BasicShow<P>& show) {
  RunMap(show, ThreePlyMap<kTP4>{});
}
template <class P>
void TP5(BasicShow<P>& show) {
  RunMap(show, ThreePlyMap<kTP5>{});
}
template <class P>
void TP6(BasicShow<P>& show) {
  RunMap(show, ThreePlyMap<kTP6>{});
}
template <class P>
void TP7(BasicShow<P>& show) {
  RunMap(show, ThreePlyMap<kTP7>{});
}
template <class P>
void TP8(BasicShow<P>& show) {
  RunMap(show, ThreePlyMap<kTP8>{});
}

ATTRACTORS_BUILD_PROCEDURE(Threeply);
ATTRACTORS_BUILD_PROCEDURE(TP2);
ATTRACTORS_BUILD_PROCEDURE(TP4);
ATTRACTORS_BUILD_PROCEDURE(TP5);
ATTRACTORS_BUILD_PROCEDURE(TP6);
ATTRACTORS_BUILD_PROCEDURE(TP7);
ATTRACTORS_BUILD_PROCEDURE(TP8);

}  // namespace attractors

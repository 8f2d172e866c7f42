// Three-ply maps: YNew = A - X, and XNew takes Y and subtracts (or adds) a
// signed bracket, sign(X) times (a bounded part minus a trigonometric function
// of A + B + C times X). The seven members differ only in the pieces of that
// bracket, so each is one row of data.

#include <initializer_list>

#include "procedures.h"

namespace attractors {

namespace {

double Sin(double v) { return std::sin(v); }
double Cos(double v) { return std::cos(v); }
double Tan(double v) { return std::tan(v); }

// How the function of X and the function of B make the bounded part.
enum class Join { kProduct, kSum };
// Whether the bracket is made non-negative before sign(X) multiplies it.
enum class Bracket { kAbsolute, kSigned };
// Whether the signed term is taken from Y or added to it.
enum class Term { kSubtracted, kAdded };

struct ThreePlyShape {
  double (*of_x)(double);
  double (*of_b)(double);
  Join join;
  double (*of_sum)(double);
  Bracket bracket;
  Term term;
};

// clang-format off
using enum Join;
using enum Bracket;
using enum Term;
//                                  of X  of B  bounded   of sum  bracket    term
constexpr ThreePlyShape kThreeply{  Sin,  Cos,  kProduct, Sin,    kAbsolute, kSubtracted};
constexpr ThreePlyShape kTP2{       Sin,  Cos,  kSum,     Sin,    kAbsolute, kSubtracted};
constexpr ThreePlyShape kTP4{       Sin,  Cos,  kProduct, Tan,    kAbsolute, kSubtracted};
constexpr ThreePlyShape kTP5{       Sin,  Cos,  kProduct, Sin,    kSigned,   kSubtracted};
constexpr ThreePlyShape kTP6{       Sin,  Cos,  kProduct, Sin,    kAbsolute, kAdded};
constexpr ThreePlyShape kTP7{       Sin,  Sin,  kProduct, Sin,    kSigned,   kSubtracted};
constexpr ThreePlyShape kTP8{       Cos,  Cos,  kProduct, Cos,    kSigned,   kSubtracted};
// clang-format on

struct ThreePlyMap {
  static constexpr int32_t kPointsPerColour = 10000;
  ThreePlyShape shape;

  // A, B, C := rnd*200 - 100 each, in [-100, 100).
  void Draw(Show& show) const {
    ShowState& s = show.state;
    for (double* parameter : {&s.A, &s.B, &s.C}) DrawAboutZero(show, *parameter, 200);
  }

  void Before(Show& show) const {
    ShowState& s = show.state;
    NextX(s);
    NewYIsAMinusX(s);
  }

  // One statement. The function of an infinite X raises its fault here too, so
  // the sum's test ends a diverged orbit's statement: XNew keeps its infinity.
  void NextX(ShowState& s) const {
    const double x_part = shape.of_x(s.X);
    const double b_part = shape.of_b(s.B);
    const double sum = (s.A + s.B) + s.C;
    if (Faults(x_part, b_part, sum)) return;
    const double sum_part = shape.of_sum(sum);
    const double sign = Sign(s.X);
    const double joined = shape.join == kProduct ? x_part * b_part : x_part + b_part;
    const double difference = (joined + s.C) - (sum_part * s.X);
    const double bracket = shape.bracket == kAbsolute ? std::fabs(difference) : difference;
    const double term = bracket * sign;
    s.XNew = shape.term == kSubtracted ? s.Y - term : term + s.Y;
    Stored(s.XNew);
  }

  void Plot(Show& show) const { PlotNewPoint(show, Scaled(5, 2, 2)); }
};

}  // namespace

void Threeply(Show& show) { RunMap(show, ThreePlyMap{kThreeply}); }
void TP2(Show& show) { RunMap(show, ThreePlyMap{kTP2}); }
void TP4(Show& show) { RunMap(show, ThreePlyMap{kTP4}); }
void TP5(Show& show) { RunMap(show, ThreePlyMap{kTP5}); }
void TP6(Show& show) { RunMap(show, ThreePlyMap{kTP6}); }
void TP7(Show& show) { RunMap(show, ThreePlyMap{kTP7}); }
void TP8(Show& show) { RunMap(show, ThreePlyMap{kTP8}); }

}  // namespace attractors

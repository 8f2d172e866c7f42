#pragma once

#include "density_cell.h"
#include "frame.h"
#include "shown_colour_cell.h"

namespace attractors {

// The attractor procedures, one a row of the scene table (scene_table.h). Each
// is one run: it draws its parameters, clears the surface and plots its orbit
// point by point, pumping events after every point, until the time-up reset
// returns from it. Each is built for every platform type the engine draws on
// (see built_for.h).

// Flows (lorenz.cpp).
template <class P>
void LORENZ(BasicShow<P>& show);
template <class P>
void LORENZ2(BasicShow<P>& show);
template <class P>
void LORENZ3(BasicShow<P>& show);
template <class P>
void ROSSLER(BasicShow<P>& show);

// Pickover maps (pickover.cpp).
template <class P>
void Pickover(BasicShow<P>& show);
template <class P>
void Pickover2(BasicShow<P>& show);

// Piecewise maps (piecewise.cpp).
template <class P>
void E1(BasicShow<P>& show);
template <class P>
void E2(BasicShow<P>& show);
template <class P>
void E3(BasicShow<P>& show);
template <class P>
void E4(BasicShow<P>& show);
template <class P>
void E5(BasicShow<P>& show);

// Square-root maps (square_root.cpp).
template <class P>
void E8(BasicShow<P>& show);
template <class P>
void E8A(BasicShow<P>& show);
template <class P>
void E8B(BasicShow<P>& show);

// Three-ply maps (three_ply.cpp).
template <class P>
void Threeply(BasicShow<P>& show);
template <class P>
void TP2(BasicShow<P>& show);
template <class P>
void TP4(BasicShow<P>& show);
template <class P>
void TP5(BasicShow<P>& show);
template <class P>
void TP6(BasicShow<P>& show);
template <class P>
void TP7(BasicShow<P>& show);
template <class P>
void TP8(BasicShow<P>& show);

// Hopalong maps (hopalong.cpp).
template <class P>
void Hop1(BasicShow<P>& show);
template <class P>
void Hop2(BasicShow<P>& show);
template <class P>
void Hop3(BasicShow<P>& show);
template <class P>
void Hop4(BasicShow<P>& show);
template <class P>
void Hop5(BasicShow<P>& show);
template <class P>
void Martin(BasicShow<P>& show);

// Gumowski-Mira maps (gumowski_mira.cpp).
template <class P>
void Mira(BasicShow<P>& show);
template <class P>
void Crown(BasicShow<P>& show);

// Quadratic area-preserving orbits (comet.cpp).
template <class P>
void Comet(BasicShow<P>& show);

// The Diamond map (diamond.cpp).
template <class P>
void Diamond(BasicShow<P>& show);

}  // namespace attractors

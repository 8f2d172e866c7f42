#pragma once

#include "frame.h"

namespace attractors {

// The 31 attractor procedures. Each is one run: it draws its parameters, clears
// the surface and plots its orbit point by point, pumping events after every
// point, until the time-up reset returns from it.

// Flows (lorenz.cpp).
void LORENZ(Show& show);
void LORENZ2(Show& show);
void LORENZ3(Show& show);
void ROSSLER(Show& show);

// Pickover maps (pickover.cpp).
void Pickover(Show& show);
void Pickover2(Show& show);

// Piecewise maps (piecewise.cpp).
void E1(Show& show);
void E2(Show& show);
void E3(Show& show);
void E4(Show& show);
void E5(Show& show);

// Square-root maps (square_root.cpp).
void E8(Show& show);
void E8A(Show& show);
void E8B(Show& show);

// Three-ply maps (three_ply.cpp).
void Threeply(Show& show);
void TP2(Show& show);
void TP4(Show& show);
void TP5(Show& show);
void TP6(Show& show);
void TP7(Show& show);
void TP8(Show& show);

// Hopalong maps (hopalong.cpp).
void Hop1(Show& show);
void Hop2(Show& show);
void Hop3(Show& show);
void Hop4(Show& show);
void Hop5(Show& show);
void Martin(Show& show);

// Gumowski-Mira maps (gumowski_mira.cpp).
void Mira(Show& show);
void Crown(Show& show);

// Quadratic area-preserving orbits (comet.cpp).
void Comet(Show& show);

// The Diamond map (diamond.cpp).
void Diamond(Show& show);

}  // namespace attractors

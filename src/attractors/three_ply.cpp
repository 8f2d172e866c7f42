// Three-ply maps.

#include "procedures.h"

namespace attractors {

// Not built yet: runs the Lorenz flow.
void Threeply(Show& show) { LORENZ2(show); }
void TP2(Show& show) { LORENZ2(show); }
void TP4(Show& show) { LORENZ2(show); }
void TP5(Show& show) { LORENZ2(show); }
void TP6(Show& show) { LORENZ2(show); }
void TP7(Show& show) { LORENZ2(show); }
void TP8(Show& show) { LORENZ2(show); }

}  // namespace attractors

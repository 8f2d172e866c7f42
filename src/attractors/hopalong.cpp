// Hopalong maps and Martin.

#include "procedures.h"

namespace attractors {

// Not built yet: runs the Lorenz flow.
void Hop1(Show& show) { LORENZ2(show); }
void Hop2(Show& show) { LORENZ2(show); }
void Hop3(Show& show) { LORENZ2(show); }
void Hop4(Show& show) { LORENZ2(show); }
void Hop5(Show& show) { LORENZ2(show); }
void Martin(Show& show) { LORENZ2(show); }

}  // namespace attractors

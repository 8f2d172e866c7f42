// Quadratic area-preserving orbits: Comet.

#include "procedures.h"

namespace attractors {

// Not built yet: runs the Lorenz flow.
void Comet(Show& show) { LORENZ2(show); }

}  // namespace attractors

// The Pickover maps.

#include "procedures.h"

namespace attractors {

// Not built yet: runs the Lorenz flow.
void Pickover(Show& show) { LORENZ2(show); }
void Pickover2(Show& show) { LORENZ2(show); }

}  // namespace attractors

// The Diamond map.

#include "procedures.h"

namespace attractors {

// Not built yet: runs the Lorenz flow.
void Diamond(Show& show) { LORENZ2(show); }

}  // namespace attractors

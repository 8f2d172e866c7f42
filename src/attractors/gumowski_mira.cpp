// Gumowski-Mira maps: Mira and Crown.

#include "procedures.h"

namespace attractors {

// Not built yet: runs the Lorenz flow.
void Mira(Show& show) { LORENZ2(show); }
void Crown(Show& show) { LORENZ2(show); }

}  // namespace attractors

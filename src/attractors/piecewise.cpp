// Piecewise maps E1 to E5.

#include "procedures.h"

namespace attractors {

// Not built yet: runs the Lorenz flow.
void E1(Show& show) { LORENZ2(show); }
void E2(Show& show) { LORENZ2(show); }
void E3(Show& show) { LORENZ2(show); }
void E4(Show& show) { LORENZ2(show); }
void E5(Show& show) { LORENZ2(show); }

}  // namespace attractors

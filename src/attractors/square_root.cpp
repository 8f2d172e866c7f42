// Square-root maps.

#include "procedures.h"

namespace attractors {

// Not built yet: runs the Lorenz flow.
void E8(Show& show) { LORENZ2(show); }
void E8A(Show& show) { LORENZ2(show); }
void E8B(Show& show) { LORENZ2(show); }

}  // namespace attractors

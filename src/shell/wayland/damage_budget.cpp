/*
 * Charges push back the time from which Allows lets a frame out.
 */
#include "damage_budget.h"

#include <algorithm>

namespace wayland_layer {

void DamageBudget::Charge(int64_t now, int64_t damaged, int64_t area) {
  if (pictures_per_second_ <= 0 || area <= 0 || damaged <= 0) return;
  const double seconds =
      static_cast<double>(damaged) / static_cast<double>(area) / pictures_per_second_;
  // Half a picture at 2 pictures a second adds 250 ms.
  free_at_ = std::max(free_at_, now) + static_cast<int64_t>(seconds * 1e9);
}

}  // namespace wayland_layer

/*
 * Keeps a copy of the program running in each monitor cover the window backend reports, as far as
 * starts succeed and the restart limit allows. Follow compares the backend's cover arguments,
 * index by index, with those kept in places_ and ends or starts copies where they differ.
 * TakeEnded looks up exited copies in the same places_, whose index is also the cover's index in
 * calls to the backend.
 */
#include "monitor_shows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/text_fields.h"
#include "monotonic_clock.h"

namespace shell {

int MonitorOfThisShow() {
  const char* value = std::getenv(kMonitorVariable);
  int monitor = 0;
  if (value == nullptr || !common::ParseDigits(value, monitor)) return 0;
  return monitor;
}

std::vector<std::string> CopyArguments(const ShowSettings& settings, int monitor) {
  ShowSettings copy = settings;
  // Seed 100 becomes 102 for monitor 2; without a seed, none is added.
  if (copy.seed) *copy.seed += static_cast<uint64_t>(monitor);
  return SettingsArguments(copy);
}

bool CopyRestarts::Allow(int64_t now) {
  constexpr int64_t kMinute = 60'000 * kNanosPerMilli;
  // With restarts at 0, 10 and 20 seconds, one at 30 is refused, and one at 60 passes because the
  // first has just expired. Refusals are not recorded.
  std::erase_if(restarts_, [&](int64_t at) { return now - at >= kMinute; });
  if (static_cast<int>(restarts_.size()) >= kMostInAMinute) return false;
  restarts_.push_back(now);
  return true;
}

void MonitorShows::Start(WindowBackend& backend, size_t index, Place& place) {
  place.monitor = backend.CoverMonitor(index);
  std::vector<std::string> args = place.cover;
  const std::vector<std::string> options = CopyArguments(settings_, place.monitor);
  args.insert(args.end(), options.begin(), options.end());
  const pid_t copy =
      copies_.Start(args, {std::string(kMonitorVariable) + "=" + std::to_string(place.monitor)});
  if (copy < 0) return;  // that monitor stays black
  place.copy = copy;
  backend.CoverDrawnByCopy(index, true);
}

void MonitorShows::Follow(WindowBackend& backend) {
  const std::vector<std::vector<std::string>> covers = backend.CoverArgumentsForCopies();
  if (places_.size() < covers.size()) places_.resize(covers.size());
  for (size_t index = 0; index < covers.size(); ++index) {
    Place& place = places_[index];
    // An unchanged cover is skipped even when its copy is gone, so a failed start or refused
    // restart is not retried here.
    if (covers[index] == place.cover) continue;
    // Its monitor has gone, or another has come in its place.
    if (place.copy > 0) copies_.End(place.copy);
    // The reset also empties the restart record, so the new cover begins with its full allowance.
    place = Place{};
    place.cover = covers[index];
    if (!place.cover.empty()) Start(backend, index, place);
  }
}

void MonitorShows::TakeEnded(WindowBackend& backend, int64_t now) {
  const std::vector<pid_t> ended = copies_.TakeEnded();
  if (ended.empty()) return;
  const std::vector<std::vector<std::string>> covers = backend.CoverArgumentsForCopies();
  for (const pid_t copy : ended) {
    const auto at = std::find_if(places_.begin(), places_.end(),
                                 [&](const Place& place) { return place.copy == copy; });
    if (at == places_.end()) continue;
    const size_t index = static_cast<size_t>(at - places_.begin());
    // Cleared before Start, which leaves it at 0 when no copy could be started.
    at->copy = 0;
    backend.CoverDrawnByCopy(index, false);
    // A cover that went, or came in its place, meanwhile is Follow's.
    if (index >= covers.size() || covers[index] != at->cover) continue;
    if (at->restarts.Allow(now)) {
      Start(backend, index, *at);
      continue;
    }
    std::fprintf(stderr,
                 "attractor-show: the show on monitor %d keeps ending (started again %d times "
                 "within a minute); that monitor stays black\n",
                 at->monitor, CopyRestarts::kMostInAMinute);
  }
}

}  // namespace shell

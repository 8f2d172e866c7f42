#include "monitor_shows.h"

#include <algorithm>
#include <cstdlib>

#include "common/text_fields.h"

namespace shell {

int MonitorOfThisShow() {
  const char* value = std::getenv(kMonitorVariable);
  int monitor = 0;
  if (value == nullptr || !common::ParseDigits(value, monitor)) return 0;
  return monitor;
}

std::vector<std::string> CopyArguments(const ShowSettings& settings, int monitor) {
  std::string scenes;
  for (const int16_t number : settings.scenes) {
    if (!scenes.empty()) scenes += ',';
    scenes += std::to_string(number);
  }
  std::vector<std::string> args = {
      "--pace",    settings.pace == kUnpaced ? "max" : std::to_string(settings.pace),
      "--seconds", std::to_string(settings.seconds),
      "--dot",     std::to_string(settings.dot),
      "--scenes",  scenes};
  if (settings.fps) args.emplace_back("--fps");
  if (settings.name) args.emplace_back("--name");
  // Said either way: a copy draws in another program's window, where
  // skipping dark scenes is the default.
  args.emplace_back(settings.skip_dark ? "--skip-dark" : "--keep-dark");
  if (settings.seed) {
    args.emplace_back("--seed");
    args.push_back(std::to_string(*settings.seed + static_cast<uint64_t>(monitor)));
  }
  if (settings.log) {
    args.emplace_back("--log");
    args.push_back(*settings.log);
  }
  // The history's default place is the same for every copy (they share the
  // environment); another place or none is passed on.
  if (!settings.history.empty()) {
    args.emplace_back("--history");
    args.push_back(settings.history);
  }
  return args;
}

void MonitorShows::Follow(WindowBackend& backend) {
  const std::vector<std::vector<std::string>> covers = backend.CoverArgumentsForCopies();
  if (copy_in_cover_.size() < covers.size()) copy_in_cover_.resize(covers.size(), kNotStarted);
  for (size_t index = 0; index < covers.size(); ++index) {
    pid_t& copy = copy_in_cover_[index];
    if (covers[index].empty()) {
      // Its monitor has gone.
      if (copy > 0) copies_.End(copy);
      copy = kEnded;
      continue;
    }
    if (copy != kNotStarted) continue;
    const int monitor = static_cast<int>(index) + 1;
    std::vector<std::string> args = covers[index];
    const std::vector<std::string> options = CopyArguments(settings_, monitor);
    args.insert(args.end(), options.begin(), options.end());
    copy = copies_.Start(args, {std::string(kMonitorVariable) + "=" + std::to_string(monitor)});
    if (copy < 0) {
      copy = kEnded;  // that monitor stays black
      continue;
    }
    backend.CoverDrawnByCopy(index, true);
  }
}

void MonitorShows::TakeEnded(WindowBackend& backend) {
  for (const pid_t ended : copies_.TakeEnded()) {
    const auto at = std::find(copy_in_cover_.begin(), copy_in_cover_.end(), ended);
    if (at == copy_in_cover_.end()) continue;
    *at = kEnded;
    backend.CoverDrawnByCopy(static_cast<size_t>(at - copy_in_cover_.begin()), false);
  }
}

}  // namespace shell

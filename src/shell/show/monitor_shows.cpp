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
  if (settings.seed) {
    args.emplace_back("--seed");
    args.push_back(std::to_string(*settings.seed + static_cast<uint64_t>(monitor)));
  }
  if (settings.log) {
    args.emplace_back("--log");
    args.push_back(*settings.log);
  }
  return args;
}

void MonitorShows::StartInCovers(WindowBackend& backend) {
  const std::vector<std::vector<std::string>> covers = backend.CoverArgumentsForCopies();
  for (size_t index = 0; index < covers.size(); ++index) {
    const int monitor = static_cast<int>(index) + 1;
    std::vector<std::string> args = covers[index];
    const std::vector<std::string> options = CopyArguments(settings_, monitor);
    args.insert(args.end(), options.begin(), options.end());
    const pid_t copy =
        copies_.Start(args, {std::string(kMonitorVariable) + "=" + std::to_string(monitor)});
    if (copy < 0) continue;  // that monitor stays black
    backend.CoverDrawnByCopy(index, true);
    drawing_.emplace_back(copy, index);
  }
}

void MonitorShows::TakeEnded(WindowBackend& backend) {
  if (drawing_.empty()) return;
  for (const pid_t ended : copies_.TakeEnded()) {
    const auto at = std::find_if(drawing_.begin(), drawing_.end(),
                                 [&](const auto& entry) { return entry.first == ended; });
    if (at == drawing_.end()) continue;
    backend.CoverDrawnByCopy(at->second, false);
    drawing_.erase(at);
  }
}

}  // namespace shell

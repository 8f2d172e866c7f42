/*
 * Picks a window backend by trying the table's rows in order, so a row's place is its preference.
 */
#include "window_backend.h"

namespace shell {

std::unique_ptr<WindowBackend> CreateFirstWindowBackend(std::span<const WindowBackendEntry> table,
                                                        const ShowTarget& target,
                                                        std::string& error,
                                                        std::string_view& name) {
  error = "attractor-show: no window backend can show this here";
  for (const WindowBackendEntry& entry : table) {
    if (!entry.available(target)) continue;
    // A failed row's message stays in error even if a later row starts; only a null result means
    // failure.
    if (std::unique_ptr<WindowBackend> backend = entry.create(target, error)) {
      name = entry.name;
      return backend;
    }
  }
  return nullptr;
}

}  // namespace shell

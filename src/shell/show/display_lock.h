#pragma once

// One full-screen show a display at a time: the show takes a lock named by
// its display in the user's runtime directory and holds it until it ends,
// however it ends (the kernel lets go of it with the process). A second show
// started there while one runs ends at once. The copies on the other monitors
// never take it, and another program's window never needs it.

#include <string>

namespace shell {

// The display the environment names (WAYLAND_DISPLAY, else DISPLAY), and
// its lock's file in `runtime_dir` (XDG_RUNTIME_DIR): empty when either is
// missing or the folder is not the user's own, private one, where no lock is
// taken.
struct DisplayLockPlace {
  std::string display;
  std::string path;
};
DisplayLockPlace DisplayLockOf(const char* runtime_dir, const char* wayland_display,
                               const char* x_display);

enum class DisplayLockResult {
  kTaken,          // this show holds it now
  kHeldByAnother,  // another show runs on this display
  kNotTaken,       // no lock could be taken (the show goes on without one)
};

// Takes the lock at `path` for the rest of the process's life (its
// descriptor is not inherited by the programs the show starts).
DisplayLockResult TakeDisplayLock(const std::string& path);

}  // namespace shell

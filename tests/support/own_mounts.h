#pragma once

// A mount namespace of the test process's own, so that what a test mounts
// (a tiny tmpfs to fill up) goes with the process whatever happens.

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace testing_support {

// False with the reason when this needs root.
inline bool OwnMounts(std::string& why) {
  if (unshare(CLONE_NEWNS) == 0 &&
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
    return true;
  }
  why = std::string("cannot have mounts of its own here (") + std::strerror(errno) +
        "); this needs root";
  return false;
}

}  // namespace testing_support

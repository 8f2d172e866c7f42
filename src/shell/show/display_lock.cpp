#include "display_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace shell {

namespace {

// A display's name as a file name: "wayland-0", ":0" (":0.0" and ":0" are
// the same display), an absolute socket path with its slashes as '_'.
std::string FileNameOf(std::string name, bool x11) {
  if (x11) {
    const size_t colon = name.rfind(':');
    const size_t dot = name.rfind('.');
    if (colon != std::string::npos && dot != std::string::npos && dot > colon) name.resize(dot);
  }
  for (char& c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == ':';
    if (!plain) c = '_';
  }
  return std::string("attractor-show-") + (x11 ? "x11-" : "wayland-") + name + ".lock";
}

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

DisplayLockPlace DisplayLockOf(const char* runtime_dir, const char* wayland_display,
                               const char* x_display) {
  DisplayLockPlace place;
  const bool wayland = Set(wayland_display);
  if (wayland) {
    place.display = wayland_display;
  } else if (Set(x_display)) {
    place.display = x_display;
  } else {
    return place;
  }
  if (!Set(runtime_dir) || runtime_dir[0] != '/') return place;
  // Only in a folder nobody else can write to, so nobody else can hold the
  // lock or put something else in its place.
  struct stat folder {};
  if (stat(runtime_dir, &folder) != 0 || !S_ISDIR(folder.st_mode) || folder.st_uid != geteuid() ||
      (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return place;
  }
  place.path = std::string(runtime_dir) + "/" + FileNameOf(place.display, !wayland);
  return place;
}

DisplayLockResult TakeDisplayLock(const std::string& path) {
  if (path.empty()) return DisplayLockResult::kNotTaken;
  // Never closed: the lock lasts as long as the process.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  if (fd < 0) return DisplayLockResult::kNotTaken;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int failed = errno;
    close(fd);
    return failed == EWOULDBLOCK ? DisplayLockResult::kHeldByAnother : DisplayLockResult::kNotTaken;
  }
  return DisplayLockResult::kTaken;
}

}  // namespace shell

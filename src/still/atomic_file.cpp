#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace still {

namespace {

// The one temporary file a signal must remove. A fixed buffer, since a signal
// handler may only unlink a path it already holds.
char g_pending_path[4096];
volatile std::sig_atomic_t g_pending = 0;

extern "C" void RemovePendingAndDie(int signal_number) {
  if (g_pending) unlink(g_pending_path);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void SetPending(const std::string& path) {
  if (path.size() >= sizeof g_pending_path) return;
  std::memcpy(g_pending_path, path.c_str(), path.size() + 1);
  g_pending = 1;
  std::signal(SIGINT, RemovePendingAndDie);
  std::signal(SIGTERM, RemovePendingAndDie);
}

void ClearPending() { g_pending = 0; }

std::string Directory(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a newly created file gets (mkstemp makes it 0600).
mode_t CreationMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Fail(const std::string& what) {
  error_ = what + " '" + target_ + "': " + std::strerror(errno);
  Discard();
  return false;
}

void AtomicFile::Discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    ClearPending();
  }
  temporary_.clear();
}

bool AtomicFile::Open() {
  std::string pattern = Directory(target_) + "/." + BaseName(target_) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // No signal may come between creating the file and noting it for removal.
  sigset_t stopping, before;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  sigprocmask(SIG_BLOCK, &stopping, &before);
  const int fd = mkstemp(name.data());
  if (fd >= 0) {
    temporary_ = name.data();
    SetPending(temporary_);
  }
  const int create_error = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) {
    errno = create_error;
    return Fail("cannot write");
  }
  if (fchmod(fd, CreationMode()) != 0) {
    close(fd);
    return Fail("cannot write");
  }
  stream_ = fdopen(fd, "wb");
  if (stream_ == nullptr) {
    close(fd);
    return Fail("cannot write");
  }
  return true;
}

bool AtomicFile::Commit() {
  if (stream_ == nullptr) return false;
  if (std::fflush(stream_) != 0 || std::ferror(stream_) || fsync(fileno(stream_)) != 0) {
    return Fail("cannot write");
  }
  const int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (closed != 0) return Fail("cannot write");
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
    return Fail("cannot rename the new file over");
  temporary_.clear();
  ClearPending();
  return true;
}

}  // namespace still

#include "atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "common/quoted.h"
#include "removal_on_stop.h"

namespace still {

namespace {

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

// Six letters or digits, different on every call.
std::string RandomSuffix() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static uint64_t counter = 0;
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) != sizeof bits) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    bits = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32);
  }
  bits += ++counter * 0x9E3779B97F4A7C15ull;
  std::string suffix;
  for (int i = 0; i < 6; ++i, bits /= 62) suffix.push_back(kAlphabet[bits % 62]);
  return suffix;
}

constexpr int kCreateAttempts = 100;

// The file being replaced keeps its permissions, and its owner and group
// where this process may give them (root; a group of the runner's). The
// set-user-ID and set-group-ID bits are not carried over to new contents.
void TakeOverOwnerAndMode(int directory_fd, const std::string& name, int fd) {
  struct stat old {};
  if (fstatat(directory_fd, name.c_str(), &old, 0) != 0 || !S_ISREG(old.st_mode)) return;
  if (fchown(fd, old.st_uid, old.st_gid) != 0) {
    const int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)ignored;  // the runner's own group stays
  }
  fchmod(fd, old.st_mode & 01777);
}

// A rename is durable only once its folder is synced. A file system that
// cannot sync a folder (EINVAL) keeps its renames in its own way.
int SyncFolder(int directory_fd) {
  const int fd = openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int result = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return result;
}

}  // namespace

std::string TemporaryName(const std::string& base, const std::string& suffix, size_t name_max) {
  const size_t fixed = 2 + suffix.size();  // the leading dot and the one before the suffix
  size_t kept = base.size();
  if (fixed + kept > name_max) {
    kept = name_max > fixed ? name_max - fixed : 0;
    while (kept > 0 && (static_cast<unsigned char>(base[kept]) & 0xC0) == 0x80) --kept;
  }
  std::string name(1, '.');
  name.append(base, 0, kept).append(1, '.').append(suffix);
  return name;
}

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Fail(const std::string& step, int error_number) {
  error_ = step + ": " + std::strerror(error_number);
  Discard();
  return false;
}

void AtomicFile::Abandon(const std::string& reason) {
  error_ = "cannot write " + common::Quoted(target_) + ": " + reason;
  Discard();
}

void AtomicFile::Discard() {
  stream_.reset();
  if (!temporary_name_.empty()) {
    StoppingSignalsBlocked blocked;
    unlinkat(directory_fd_, temporary_name_.c_str(), 0);
    KeepOnStop();
    temporary_name_.clear();
  }
  if (directory_fd_ >= 0) close(directory_fd_);
  directory_fd_ = -1;
}

bool AtomicFile::Open() {
  const std::string beside = "cannot make a temporary file beside " + common::Quoted(target_);
  // The directory is held open, so the temporary file's path may be as long
  // as the target's, and the handler removes it by name in that directory.
  directory_fd_ = open(Directory(target_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (directory_fd_ < 0) return Fail(beside, errno);
  long name_max = fpathconf(directory_fd_, _PC_NAME_MAX);
  if (name_max <= 0) name_max = 255;

  int fd = -1;
  int create_error = EEXIST;
  for (int attempt = 0; attempt < kCreateAttempts && fd < 0; ++attempt) {
    const std::string name =
        TemporaryName(BaseName(target_), RandomSuffix(), static_cast<size_t>(name_max));
    StoppingSignalsBlocked blocked;
    fd = openat(directory_fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      temporary_name_ = name;
      RemoveOnStop(directory_fd_, name.c_str());
    } else {
      create_error = errno;
      if (create_error != EEXIST) break;
    }
  }
  if (fd < 0) return Fail(beside, create_error);
  stream_ = std::make_unique<FdStream>(fd, true);
  if (stream_->get() == nullptr) return Fail(beside, errno);
  return true;
}

bool AtomicFile::Commit() {
  if (stream_ == nullptr || stream_->get() == nullptr) return false;
  const std::string writing = "cannot write " + common::Quoted(target_);
  errno = 0;
  if (std::fflush(stream_->get()) != 0 || stream_->failure() != 0) {
    return Fail(writing, stream_->failure() != 0 ? stream_->failure() : errno != 0 ? errno : EIO);
  }
  TakeOverOwnerAndMode(directory_fd_, BaseName(target_), stream_->fd());
  if (fsync(stream_->fd()) != 0) return Fail(writing, errno);
  if (!stream_->Close()) return Fail(writing, stream_->failure());
  StoppingSignalsBlocked blocked;
  if (renameat(directory_fd_, temporary_name_.c_str(), directory_fd_, BaseName(target_).c_str()) !=
      0) {
    const int rename_error = errno;
    return Fail("cannot rename the temporary file over " + common::Quoted(target_), rename_error);
  }
  temporary_name_.clear();
  KeepOnStop();
  const int sync_error = SyncFolder(directory_fd_);
  Discard();
  if (sync_error != 0) {
    error_ =
        "cannot sync the folder of " + common::Quoted(target_) + ": " + std::strerror(sync_error);
    return false;
  }
  return true;
}

}  // namespace still

/*
 * Takes a picture's destination from name to finished file. Open looks at what the target is and
 * picks one of two routes: in_place_ writes straight to the descriptor, replaced_ goes through an
 * AtomicFile. The route chosen then decides what stream, Commit and Abandon do, so Open has to
 * succeed first, the picture is written to stream(), and Commit or Abandon ends the run. Refusals
 * go through Refuse, which keeps the message and drops both routes.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/quoted.h"
#include "fifo_wait.h"

namespace still {

namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

// The slash is kept so that a target can be appended as it is: "pics/a" gives "pics/", and a bare
// "a" gives "", which leaves the target relative to the working directory.
std::string LinkDirectoryPrefix(const std::string& link) {
  const size_t slash = link.rfind('/');
  return slash == std::string::npos ? "" : link.substr(0, slash + 1);
}

// readlink cuts a long target without saying so, so a result that fills the buffer may be
// incomplete and is read again at twice the size. The extra byte lets a correct hint finish in one
// call: with a hint of 5 the buffer holds 6, and 5 bytes returned are known to be whole. On
// failure errno is left for the caller.
bool ReadLink(const std::string& link, size_t size_hint, std::string& target) {
  std::string buffer(size_hint + 1, '\0');
  for (;;) {
    const ssize_t n = readlink(link.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<size_t>(n));
      return true;
    }
    buffer.resize(2 * buffer.size());  // grew since lstat
  }
}

// The first folder on the way to `path` that does not exist, or "" when
// they all do ("nodir/" names the folder "nodir").
std::string MissingFolder(const std::string& path) {
  // Starts after the first character, so the root's slash does not yield an empty name. For
  // "out/a/b.png" it tests "out", then "out/a", and never the file itself.
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0 && errno == ENOENT) return folder;
  }
  return "";
}

std::string Because(int error_number) { return std::string(": ") + std::strerror(error_number); }

}  // namespace

// Resolves one link per round by hand, because the caller needs the final name and not only the
// file behind it.
bool FollowLinks(const std::string& path, std::string& followed, int& error_number) {
  std::string current = path;
  // One round more than the links allowed: after 40 links the last round can still find the end,
  // while a 41st link, or a loop, falls out to ELOOP.
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        error_number = errno;
        return false;
      }
      // A missing name is a success: a link may lead to a file that is yet to be created.
      followed = current;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      followed = current;
      return true;
    }
    std::string target;
    if (!ReadLink(current, static_cast<size_t>(st.st_size), target)) {
      error_number = errno;
      return false;
    }
    if (target.empty()) {
      error_number = ENOENT;
      return false;
    }
    // An absolute target starts afresh; a relative one counts from the link's folder, so "pics/a"
    // pointing to "b.png" becomes "pics/b.png".
    current = target.front() == '/' ? target : LinkDirectoryPrefix(current) + target;
  }
  error_number = ELOOP;
  return false;
}

OutputFile::OutputFile(std::string target, int stdout_fd)
    : target_(std::move(target)), stdout_fd_(stdout_fd) {}

OutputFile::~OutputFile() = default;

std::string OutputFile::Writing() const {
  return target_ == "-" ? "cannot write the picture to standard output"
                        : "cannot write " + common::Quoted(target_);
}

// Returns false so that callers can return its result directly. The message is copied before the
// resets, since it may belong to the AtomicFile being destroyed.
bool OutputFile::Refuse(const std::string& message) {
  error_ = message;
  in_place_.reset();
  replaced_.reset();
  return false;
}

bool OutputFile::OpenInPlace(const std::string& path) {
  // Non-blocking only while opening, so that a FIFO nobody reads is an
  // error once the wait for its reader is over, not a run that waits for
  // ever.
  const int fd = OpenWaitingForReader(path, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    const int open_error = errno;
    if (open_error == ENXIO) {
      return Refuse("cannot write " + common::Quoted(path) +
                    ": it is a FIFO that nothing read within " + kFifoWaitText);
    }
    return Refuse("cannot open " + common::Quoted(path) + Because(open_error));
  }
  // With the open over, writes must block again, or a slow reader would make them fail with
  // EAGAIN.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    // Saved first, because close may change errno.
    const int flag_error = errno;
    close(fd);
    return Refuse("cannot open " + common::Quoted(path) + Because(flag_error));
  }
  struct stat st {};
  // The open has no O_TRUNC, so a regular file is emptied here. Otherwise a picture of 3000 bytes
  // over an old file of 5000 would leave 2000 stale bytes at its end.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
    const int truncate_error = errno;
    close(fd);
    return Refuse(Writing() + Because(truncate_error));
  }
  if (isatty(fd)) {
    close(fd);
    return Refuse("will not write a picture to the terminal " + common::Quoted(path));
  }
  in_place_ = std::make_unique<FdStream>(fd, true);
  if (in_place_->get() == nullptr) return Refuse(Writing() + Because(errno));
  return true;
}

bool OutputFile::Open() {
  if (target_ == "-") {
    if (isatty(stdout_fd_)) {
      return Refuse(
          "will not write a picture to a terminal: redirect standard output, or name a file "
          "with --output");
    }
    in_place_ = std::make_unique<FdStream>(stdout_fd_, false);
    if (in_place_->get() == nullptr) return Refuse(Writing() + Because(errno));
    return true;
  }
  struct stat st {};
  const bool exists = stat(target_.c_str(), &st) == 0;
  // Kept at once, because MissingFolder makes stat calls of its own that overwrite errno.
  const int stat_error = errno;
  if (!exists) {
    if (stat_error == ENOENT) {
      if (std::string missing = MissingFolder(target_); !missing.empty()) {
        return Refuse(Writing() + ": there is no folder " + common::Quoted(missing));
      }
    }
    if (stat_error != ENOENT) return Refuse(Writing() + Because(stat_error));
    if (target_.ends_with('/')) return Refuse(Writing() + Because(EISDIR));
  } else if (S_ISDIR(st.st_mode)) {
    return Refuse(Writing() + ": it is a directory");
  } else if (!S_ISREG(st.st_mode)) {
    return OpenInPlace(target_);
  }

  std::string followed;
  int follow_error = 0;
  if (!FollowLinks(target_, followed, follow_error)) {
    return Refuse("cannot follow the links of " + common::Quoted(target_) + Because(follow_error));
  }
  // A link the kernel resolves its own way (/dev/stdout, /proc/self/fd/N)
  // names no file that can be replaced beside it: such a file is written
  // where it is.
  struct stat followed_st {};
  // Device and inode together identify a file, so a mismatch means the link's text leads elsewhere
  // than the kernel does, as when /proc/self/fd/1 stands for a deleted file. A target that does
  // not exist has nothing to compare.
  if (exists && (stat(followed.c_str(), &followed_st) != 0 || followed_st.st_dev != st.st_dev ||
                 followed_st.st_ino != st.st_ino)) {
    return OpenInPlace(target_);
  }
  replaced_ = std::make_unique<AtomicFile>(followed);
  if (!replaced_->Open()) return Refuse(replaced_->error());
  return true;
}

// Null until Open has succeeded, and again after a refusal.
std::FILE* OutputFile::stream() {
  if (replaced_) return replaced_->stream();
  return in_place_ ? in_place_->get() : nullptr;
}

bool OutputFile::Commit() {
  if (replaced_) {
    if (replaced_->Commit()) return true;
    return Refuse(replaced_->error());
  }
  // Nothing is open, so error() keeps whatever an earlier refusal said.
  if (!in_place_ || in_place_->get() == nullptr) return false;
  // Cleared so that a value found after the flush comes from the flush.
  errno = 0;
  const bool flushed = std::fflush(in_place_->get()) == 0;
  const int flush_error = errno;
  // Close stands first in the condition so that it runs even when the flush failed.
  if (in_place_->Close() && flushed) return true;
  // The stream's own recorded failure comes first, then the flush's errno; EIO stands in when
  // neither has a cause, so the message never ends in a zero error's text.
  const int cause = in_place_->failure() != 0 ? in_place_->failure()
                    : flush_error != 0        ? flush_error
                                              : EIO;
  return Refuse(Writing() + Because(cause));
}

void OutputFile::Abandon(const std::string& writer_reason) {
  if (replaced_) {
    // A failed write explains more than the writer's complaint about it, so its errno is
    // preferred.
    const int failure = replaced_->write_failure();
    replaced_->Abandon(failure != 0 ? std::strerror(failure) : writer_reason);
    Refuse(replaced_->error());
    return;
  }
  // On this route bytes already written stay where they went; only the stream is dropped.
  const int failure = in_place_ ? in_place_->failure() : 0;
  Refuse(Writing() + ": " + (failure != 0 ? std::strerror(failure) : writer_reason));
}

}  // namespace still

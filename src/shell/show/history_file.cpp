#include "history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "common/quoted.h"
#include "line_append.h"

namespace shell {

namespace {

// The shortest line the show writes is well over this: the file is read to
// count its lines only once it could hold more than it keeps.
constexpr size_t kShortestLine = 100;

// Makes every missing folder of `folder`, mode 0700 (the state folders are
// the user's own).
bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return true;
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  if (errno != ENOENT) return false;
  const size_t slash = folder.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return false;
  return MakeFolders(folder.substr(0, slash)) &&
         (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadWhole(int fd, std::string& text) {
  text.clear();
  char chunk[1 << 16];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(chunk, static_cast<size_t>(got));
    at += got;
  }
}

bool WriteWhole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t wrote = write(fd, text.data(), text.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    text.remove_prefix(static_cast<size_t>(wrote));
  }
  return true;
}

}  // namespace

HistoryFile::HistoryFile(std::string path, size_t keep) : path_(std::move(path)), keep_(keep) {}

int HistoryFile::OpenLocked(std::string& error) {
  const auto failed = [&](const char* step) {
    error = "cannot " + std::string(step) + " the history " + common::Quoted(path_) + ": " +
            std::strerror(errno);
    return -1;
  };
  // Another copy may replace the file between our open and our lock, and
  // then the file we hold is no longer the history: open it again. Each
  // miss means another copy has written meanwhile; copies write a line or
  // two every few seconds, so a miss rarely comes twice.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // Non-blocking only while opening: a FIFO nobody reads is an error,
    // not a show that waits.
    constexpr int kFlags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = open(path_.c_str(), kFlags, 0600);
    if (fd < 0 && errno == ENOENT) {
      if (!MakeFolders(FolderOf(path_))) return failed("make the folder of");
      fd = open(path_.c_str(), kFlags, 0600);
    }
    if (fd < 0) return failed("open");
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
      const int cause = errno;
      close(fd);
      errno = cause;
      return failed("open");
    }
    if (flock(fd, LOCK_EX) != 0) return fd;  // a file without locks: written as it is
    struct stat held {};
    struct stat named {};
    if (fstat(fd, &held) == 0 && stat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      return fd;
    }
    close(fd);  // replaced meanwhile: open the new one
  }
  errno = EBUSY;
  return failed("open");
}

void HistoryFile::CutBackIfLong(int fd) {
  struct stat st {};
  const size_t most = keep_ + keep_ / 10;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<size_t>(st.st_size) < most * kShortestLine)
    return;
  std::string text;
  if (!ReadWhole(fd, text)) return;
  size_t lines = 0;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  if (lines <= most) return;
  // The newest `keep_` lines stay: the text after the first lines - keep_
  // line ends.
  size_t start = 0;
  for (size_t ends = 0; ends < lines - keep_; ++start) ends += text[start] == '\n' ? 1 : 0;
  std::string temporary = path_ + ".XXXXXX";
  const int out = mkostemp(temporary.data(), O_CLOEXEC);
  if (out < 0) return;
  const bool written = fchmod(out, 0600) == 0 &&
                       WriteWhole(out, std::string_view(text).substr(start)) && fsync(out) == 0;
  if (close(out) != 0 || !written || rename(temporary.c_str(), path_.c_str()) != 0) {
    unlink(temporary.c_str());
  }
}

bool HistoryFile::Append(const std::string& text, std::string& error) {
  const int fd = OpenLocked(error);
  if (fd < 0) return false;
  int cause = 0;
  const bool appended = AppendLinesLocked(fd, text, cause);
  if (appended) CutBackIfLong(fd);
  close(fd);  // and the lock with it
  if (!appended) {
    error = "cannot write the history " + common::Quoted(path_) + ": " + std::strerror(cause);
  }
  return appended;
}

}  // namespace shell

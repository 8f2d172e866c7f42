#pragma once

// Where a picture goes. "-" is standard output (never a terminal). An
// existing device, FIFO or socket is opened and written in place. A regular
// file, or a name that does not exist yet, is replaced whole through an
// AtomicFile, its symbolic links followed first so that the file they lead
// to is replaced and the links stay. A directory is refused.

#include <cstdio>
#include <memory>
#include <string>

#include "atomic_file.h"
#include "fd_stream.h"

namespace still {

class OutputFile {
 public:
  // `target`: what --output names; `stdout_fd` is where "-" writes.
  OutputFile(std::string target, int stdout_fd);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with error() set when the target cannot be written.
  bool Open();
  std::FILE* stream();
  // Writes out what is buffered and puts the file in place; false with error() set.
  bool Commit();
  // After a writer failed on stream(): gives up the file, and error() names
  // the failed write's cause, or `writer_reason` when no write failed.
  void Abandon(const std::string& writer_reason);

  const std::string& error() const { return error_; }

 private:
  bool OpenInPlace(const std::string& path);
  bool Refuse(const std::string& message);
  std::string Writing() const;

  std::string target_;
  int stdout_fd_;
  std::unique_ptr<AtomicFile> replaced_;
  std::unique_ptr<FdStream> in_place_;
  std::string error_;
};

// The path that `path` leads to through its symbolic links (relative links
// taken from the link's own directory), or the first that does not exist.
// False with `error_number` set when a link cannot be read, or there are too many.
bool FollowLinks(const std::string& path, std::string& followed, int& error_number);

}  // namespace still

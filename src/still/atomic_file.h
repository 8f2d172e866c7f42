#pragma once

// A regular file that appears whole or not at all: written to a uniquely
// named hidden temporary file in the target's directory, then renamed over
// the target. Until Commit succeeds the temporary file is removed on
// destruction and by any signal that ends the process.

#include <cstdio>
#include <memory>
#include <string>

#include "fd_stream.h"

namespace still {

class AtomicFile {
 public:
  // `target`: the path of the regular file to make or replace, its links
  // already followed.
  explicit AtomicFile(std::string target) : target_(std::move(target)) {}
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file; false with error() set when it cannot.
  bool Open();
  std::FILE* stream() { return stream_ ? stream_->get() : nullptr; }
  // The errno of the first failed write through stream(); 0 while none has.
  int write_failure() const { return stream_ ? stream_->failure() : 0; }
  // Flushes, syncs and renames over the target; false with error() set.
  bool Commit();
  // Removes the temporary file; error() says `reason` for writing the target.
  void Abandon(const std::string& reason);

  const std::string& error() const { return error_; }

 private:
  bool Fail(const std::string& step, int error_number);
  void Discard();

  std::string target_;
  int directory_fd_ = -1;
  std::string temporary_name_;
  std::unique_ptr<FdStream> stream_;
  std::string error_;
};

// The temporary file's name for a target named `base`: hidden, ending in
// `suffix`, and no longer than `name_max` bytes, the target's name cut short
// (never inside a UTF-8 character) where it must be.
std::string TemporaryName(const std::string& base, const std::string& suffix, size_t name_max);

}  // namespace still

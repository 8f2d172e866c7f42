#pragma once

// A file that appears whole or not at all: written to a uniquely named
// temporary file in the target's directory, then renamed over the target.
// Until Commit succeeds the temporary file is removed on destruction, and on
// SIGINT or SIGTERM.

#include <cstdio>
#include <string>

namespace still {

class AtomicFile {
 public:
  explicit AtomicFile(std::string target) : target_(std::move(target)) {}
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Creates the temporary file; false with error() set when it cannot.
  bool Open();
  std::FILE* stream() { return stream_; }
  // Flushes, syncs and renames over the target; false with error() set.
  bool Commit();

  const std::string& error() const { return error_; }
  const std::string& temporary_path() const { return temporary_; }

 private:
  bool Fail(const std::string& what);
  void Discard();

  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  std::string error_;
};

}  // namespace still

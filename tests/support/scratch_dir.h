#pragma once

// A test's own temporary folder, and whole files read back.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A new empty folder under the temporary directory, private to the user
// (mode 0700), removed with all it holds when the object goes. `name` starts
// the folder's name, so that one left behind by a killed run says whose it
// was.
class ScratchDir {
 public:
  // Throws std::runtime_error, naming the reason, when the folder cannot be
  // made.
  explicit ScratchDir(std::string_view name = "attractor-test");
  // The same in `parent` rather than the temporary directory.
  ScratchDir(std::string_view name, const std::filesystem::path& parent);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The names of the files in it.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

// Makes `dir` for code that reports its faults rather than throwing: false,
// with the reason in `error`, when the folder cannot be made.
bool MakeScratchDir(std::optional<ScratchDir>& dir, std::string_view name,
                    const std::filesystem::path& parent, std::string& error);

// The bytes of the file at `path`; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace testing_support

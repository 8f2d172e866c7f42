/*
 * Makes uniquely named folders that live as long as their ScratchDir, and reads whole files as
 * bytes. The constructors throw on failure, and MakeScratchDir turns that into a false result with
 * a message.
 */
#include "scratch_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

ScratchDir::ScratchDir(std::string_view name) : ScratchDir(name, fs::temp_directory_path()) {}

ScratchDir::ScratchDir(std::string_view name, const fs::path& parent) {
  std::string pattern = (parent / name).string() + ".XXXXXX";
  // mkdtemp writes over the six X's in place, so on success the pattern is the folder's real path.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a folder " + pattern + ": " + std::strerror(errno));
  }
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

bool MakeScratchDir(std::optional<ScratchDir>& dir, std::string_view name, const fs::path& parent,
                    std::string& error) {
  try {
    // Any folder `dir` already held is removed first.
    dir.emplace(name, parent);
    return true;
  } catch (const std::runtime_error& e) {
    error = e.what();
    return false;
  }
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace testing_support

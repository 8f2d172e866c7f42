/*
 * Saves the picture on screen as a PNG under a name that no file has yet. PicturesFolder picks the
 * folder from the environment or the desktop's user-dirs.dirs. SavePicture then asks
 * PictureFileName for one name after another until a file can be created, turns the pixels into
 * RGB rows for the PNG writer and stores DrawingNoteOf's text beside them. Failures come back as
 * one line of text, and a file that was created but not fully written is removed again.
 */
#include "picture_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "common/drawing_note_text.h"
#include "common/png_writer.h"
#include "common/quoted.h"
#include "common/scene_log.h"

namespace shell {

namespace {

// Tries at new names before giving up, when names are taken.
constexpr int kNameAttempts = 100;

// An unset variable reads as empty, so callers treat unset and empty alike.
std::string Value(const EnvironmentLookup& lookup, const char* name) {
  const char* value = lookup(name);
  return value == nullptr ? "" : value;
}

// XDG_PICTURES_DIR="$HOME/Pictures" (or an absolute path) in user-dirs.dirs.
std::string FolderInUserDirs(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    // The first line that starts with the key decides; commented-out lines start otherwise and are
    // passed over.
    if (line.compare(0, kKey.size(), kKey) != 0) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.compare(0, 5, "$HOME") == 0) {
      if (home.empty()) return "";
      // With HOME=/home/u, "$HOME/Pictures" becomes "/home/u/Pictures".
      value = home + value.substr(5);
    }
    return value.empty() || value.front() != '/' ? "" : value;
  }
  return "";
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  // stat follows symbolic links, so a link to a folder counts as one.
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string PicturesFolder(const EnvironmentLookup& lookup) {
  // Only an absolute path names a folder; a relative one is not taken.
  if (std::string folder = Value(lookup, "XDG_PICTURES_DIR"); !folder.empty() && folder[0] == '/')
    return folder;
  const std::string home = Value(lookup, "HOME");
  std::string config = Value(lookup, "XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  if (!config.empty()) {
    // A folder named there that is not made yet is no place to save in.
    std::string folder = FolderInUserDirs(config + "/user-dirs.dirs", home);
    if (!folder.empty() && IsFolder(folder)) return folder;
  }
  return ".";
}

std::string DrawingNoteOf(const DrawnScene& s) {
  std::vector<std::string> words;
  cli::AppendJoinedOption(words, "scene", s.name);
  cli::AppendJoinedOption(words, "size", std::to_string(s.width) + "x" + std::to_string(s.height));
  cli::AppendJoinedOption(words, "dot", std::to_string(s.dot));
  cli::AppendJoinedOption(words, "points", std::to_string(s.points));
  cli::AppendJoinedOption(words, "generator", common::GeneratorText(s.generator));
  return common::NoteOf(words);
}

std::string PictureFileName(std::string_view scene, std::time_t when, int attempt) {
  std::string name;
  // Anything but ASCII letters, digits, '-' and '_' becomes '_', so a '/' in a scene's name cannot
  // lead into another folder.
  for (const char c : scene) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    name.push_back(plain ? c : '_');
  }
  std::tm local{};
  char time[32] = "";
  // When the time cannot be converted the text stays empty and the name is still usable:
  // "Hop3-.png".
  if (localtime_r(&when, &local) != nullptr) {
    std::strftime(time, sizeof time, "%Y-%m-%d-%H%M%S", &local);
  }
  name.push_back('-');
  name.append(time);
  // The first try has no number; attempt 1 gives "-2", attempt 99 gives "-100".
  if (attempt > 0) {
    name.push_back('-');
    name.append(std::to_string(attempt + 1));
  }
  name.append(".png");
  return name;
}

bool SavePicture(const std::string& folder, const DrawnScene& scene, std::time_t when,
                 const uint32_t* pixels, std::ptrdiff_t pitch, std::string& path,
                 std::string& error) {
  int fd = -1;
  for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
    path = folder + "/" + PictureFileName(scene.name, when, attempt);
    // O_EXCL makes the check for a taken name and the creation one step, so two shows saving in
    // the same second cannot get the same file.
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Only a taken name is worth another try; a missing folder or a full disk would fail the same
    // way again.
    if (fd < 0 && errno != EEXIST) {
      error = "cannot save the picture in " + common::Quoted(folder) + ": " + std::strerror(errno);
      return false;
    }
  }
  if (fd < 0) {
    error = "cannot save the picture in " + common::Quoted(folder) + ": every name tried is taken";
    return false;
  }
  std::FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    // The message is built before close and unlink, which may change errno. Without a stream the
    // descriptor is still ours to close.
    error = "cannot save the picture as " + common::Quoted(path) + ": " + std::strerror(errno);
    close(fd);
    unlink(path.c_str());
    return false;
  }
  const common::RgbRows rows = [&](int row, uint8_t* rgb) {
    const uint32_t* pixel = pixels + row * pitch;
    for (int x = 0; x < scene.width; ++x) {
      // 0x123456 gives the bytes 0x12, 0x34, 0x56; the top byte is dropped.
      rgb[3 * x] = static_cast<uint8_t>(pixel[x] >> 16);
      rgb[3 * x + 1] = static_cast<uint8_t>(pixel[x] >> 8);
      rgb[3 * x + 2] = static_cast<uint8_t>(pixel[x]);
    }
  };
  const std::vector<common::PngText> texts = {
      {"Software", std::string("attractor-show ") + ATTRACTOR_SHOW_VERSION},
      {common::kNoteKeyword, DrawingNoteOf(scene)}};
  std::string png_error;
  bool written = common::WriteRgbPng(out, scene.width, scene.height, rows, texts, png_error);
  // Buffered bytes may fail only here or in fclose, so both results count. An earlier failure
  // keeps its own message.
  if (std::fflush(out) != 0 && written) {
    written = false;
    png_error = std::strerror(errno);
  }
  // fclose stands first in the condition so that the file is closed even after a failed write.
  if (std::fclose(out) != 0 && written) {
    written = false;
    png_error = std::strerror(errno);
  }
  if (!written) {
    unlink(path.c_str());
    error = "cannot save the picture as " + common::Quoted(path) + ": " + png_error;
    return false;
  }
  return true;
}

}  // namespace shell

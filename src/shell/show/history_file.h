#pragma once

// The history as the show writes it (common/scene_history.h): each line added
// whole under the file's lock, and the file cut back to its newest lines now
// and then, by writing them to a file beside it and renaming that over it, so
// that the history is never left half written. The show's copies on other
// monitors add to the same file: each opens it afresh for every line, so none
// goes on writing to a file another has just replaced.

#include <cstddef>
#include <string>

namespace shell {

class HistoryFile {
 public:
  // `keep` lines are kept when the file is cut back, which happens once it
  // holds a tenth more.
  explicit HistoryFile(std::string path, size_t keep);

  // Adds `text` (whole lines) at the end, making the history's folder
  // (mode 0700) and file (0600) when missing. False, with `error` on one
  // line, when it cannot be written.
  bool Append(const std::string& text, std::string& error);

  const std::string& Path() const { return path_; }

 private:
  // Opens the file to add to, locked, and makes sure it is still the file at
  // the path (not one another copy has just renamed away). -1 on failure.
  int OpenLocked(std::string& error);
  // Cuts the locked file `fd` back to its newest lines when it has grown too
  // long.
  void CutBackIfLong(int fd);

  std::string path_;
  size_t keep_;
};

}  // namespace shell

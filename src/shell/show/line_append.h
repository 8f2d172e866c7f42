#pragma once

// A line added whole at the end of a file that several of the show's copies
// may write at once: the scene log and the history.

#include <string>

namespace shell {

// Writes all of `text` (one or more whole lines) to `fd`, under the file's
// lock where it has one (a pipe or a terminal has none). A line written only
// in part (the disk filled up) does not stay cut: it is taken back when
// nothing follows it in the file, and ended otherwise with a word that no
// reader takes for a field. False, with errno's value in `cause`, when the
// write failed.
bool AppendLines(int fd, const std::string& text, int& cause);
// The same, for a caller that holds the file's lock already.
bool AppendLinesLocked(int fd, const std::string& text, int& cause);

}  // namespace shell

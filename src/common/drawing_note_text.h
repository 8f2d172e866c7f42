#pragma once

// A picture's note: the attractor-still command that draws the same picture
// again, every option that shapes it in the --name=value form, kept in the
// PNG's text chunk of keyword kNoteKeyword. attractor-still writes it into
// its pictures and the show into the pictures it saves; `attractor-still
// --replay FILE.png` reads it back.

#include <string>
#include <string_view>
#include <vector>

#include "option_table.h"

namespace common {

inline constexpr const char* kNoteKeyword = "Comment";
inline constexpr std::string_view kNoteCommand = "attractor-still";

// The note of `words`, each an option as cli::AppendJoinedOption writes it.
inline std::string NoteOf(const std::vector<std::string>& words) {
  std::string note(kNoteCommand);
  for (const std::string& word : words) note.append(" ").append(word);
  return note;
}

}  // namespace common

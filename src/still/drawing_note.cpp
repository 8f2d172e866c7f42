/*
 * Turns a picture's options into one line of text and that line back into arguments. Writing and
 * reading share one table of option names: DrawingNote asks each name's row to write its value,
 * and NoteArguments refuses a word whose name is not in it. An option added to the table is thus
 * both written and accepted. When no note is found, the texts and the chunks that could not be
 * read are searched for the most telling reason.
 */
#include "drawing_note.h"

#include <algorithm>
#include <iterator>

namespace still {

namespace {

// The options a note holds, in the order it writes them: those whose rows
// write their values back.
constexpr std::string_view kNoteOptions[] = {
    "scene",     "size",   "dot",   "points",      "draws",   "seed",
    "generator", "render", "gamma", "supersample", "colours", "tone",
};

}  // namespace

std::span<const std::string_view> NoteOptions() { return kNoteOptions; }

std::string DrawingNote(const Options& o) {
  std::vector<std::string> words;
  for (const std::string_view name : kNoteOptions) WriteBackOption(name, o, words);
  return common::NoteOf(words);
}

std::vector<PngText> NoteChunks(const Options& o) {
  std::string software = VersionText();
  if (!software.empty() && software.back() == '\n') software.pop_back();
  return {{"Software", software}, {kNoteKeyword, DrawingNote(o)}};
}

std::string NoteLengthProblem(const Options& o) {
  // The 1 is the zero byte that a tEXt chunk puts between keyword and text, so the limit covers
  // both: a 7-byte keyword leaves the note 8 bytes less than kLongestPngText.
  const size_t length = std::string_view(kNoteKeyword).size() + 1 + DrawingNote(o).size();
  if (length <= kLongestPngText) return "";
  return "the picture's note (the command that draws it again) would take " +
         std::to_string(length) + " bytes, and a note is read back up to " +
         std::to_string(kLongestPngText) + ": give fewer --draws";
}

namespace {

// Why the texts hold no note of ours.
std::string WhyNoNote(const PngTexts& texts, const std::string& prefix) {
  const auto unread_note =
      std::find_if(texts.unread.begin(), texts.unread.end(), [](const UnreadPngText& u) {
        // A damaged chunk counts whatever its keyword, since the checksum covers the keyword too
        // and it may have been the note's.
        return u.keyword == kNoteKeyword || u.why == UnreadPngText::Why::kDamaged;
      });
  if (unread_note != texts.unread.end()) {
    switch (unread_note->why) {
      case UnreadPngText::Why::kDamaged:
        return "has a damaged text chunk (its checksum is wrong) and no note of how "
               "attractor-still drew it that can be read";
      case UnreadPngText::Why::kCompressed:
        return "has a compressed \"Comment\" chunk (zTXt or iTXt), and attractor-still writes "
               "its note as plain text (tEXt): not a note of attractor-still's";
      case UnreadPngText::Why::kTooLong:
        return "has a \"Comment\" text chunk longer than any note attractor-still writes (" +
               std::to_string(kLongestPngText) + " bytes)";
    }
  }
  const bool commented = std::any_of(texts.texts.begin(), texts.texts.end(),
                                     [](const PngText& t) { return t.keyword == kNoteKeyword; });
  if (commented) {
    return "has a \"Comment\" text chunk that is not a note of attractor-still's (it does not "
           "begin with " +
           common::Quoted(prefix) + ")";
  }
  return "holds no note of how attractor-still drew it (a \"Comment\" text chunk)";
}

}  // namespace

bool NoteArguments(const PngTexts& texts, std::vector<std::string>& args, std::string& error) {
  // The space keeps a longer word that merely begins with the command from matching.
  const std::string prefix = std::string(common::kNoteCommand) + " ";
  const auto note = std::find_if(texts.texts.begin(), texts.texts.end(), [&](const PngText& t) {
    return t.keyword == kNoteKeyword && t.text.starts_with(prefix);
  });
  if (note == texts.texts.end()) {
    error = WhyNoNote(texts, prefix);
    return false;
  }
  args.clear();
  std::string_view rest = std::string_view(note->text).substr(prefix.size());
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    const size_t equals = word.find('=');
    // For "--seed=1" the '=' is at 6, so 4 characters from 2 give "seed". Without '=' the name is
    // empty and the word refused, as is the empty word between two spaces.
    const std::string_view name =
        word.starts_with("--") ? word.substr(2, equals == std::string_view::npos ? 0 : equals - 2)
                               : std::string_view();
    if (name.empty() || std::find(std::begin(kNoteOptions), std::end(kNoteOptions), name) ==
                            std::end(kNoteOptions)) {
      error = "has a note that holds " + common::Quoted(std::string(word)) +
              ", which is not an option a picture is drawn with";
      return false;
    }
    // Copied, as the word is a view into the note's text. Only the name has been checked: the
    // value passes as it stands, and a repeated option is kept twice.
    args.emplace_back(word);
  }
  return true;
}

}  // namespace still

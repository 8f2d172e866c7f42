#pragma once

// What a picture says about how to draw it again: attractor-still puts into
// every PNG a "Software" chunk (the program and its version) and a "Comment"
// chunk holding the command that draws the same picture, every option that
// shapes it in the --name=value form:
//
//   attractor-still --scene=Hop3 --size=1024x768 --dot=1 --points=2000000 --seed=1
//   attractor-still --scene=E2 --size=3840x2160 --dot=2 --points=123456 --generator=HEX,...
//
// `attractor-still --replay FILE.png` reads it back.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/drawing_note_text.h"
#include "options.h"
#include "png_text_reader.h"
#include "png_writer.h"

namespace still {

using common::kNoteKeyword;

// The command that draws the picture `options` describe: each option a
// note holds, as its row writes it back.
std::string DrawingNote(const Options& options);

// The options a note holds (without dashes), in the order it writes them;
// it holds nothing else.
std::span<const std::string_view> NoteOptions();

// The chunks of a picture drawn with `options`.
std::vector<PngText> NoteChunks(const Options& options);

// "" when the note of a picture drawn with `options` can be read back, else
// why it cannot: a note longer than a text chunk that is read (many draws).
std::string NoteLengthProblem(const Options& options);

// The options of the note among `texts`, as arguments for ParseOptions. False
// with the reason in `error` when there is none (saying so when the note is
// damaged or is not one of ours), or it holds anything but the options a
// picture is drawn with.
bool NoteArguments(const PngTexts& texts, std::vector<std::string>& args, std::string& error);

}  // namespace still

#pragma once

// --replay: a line of the show's scene log, a picture attractor-still drew
// (its note), a stream holding either, or the show's history's latest
// scenes, in place of the options each stands for.

#include <string>
#include <string_view>

#include "given_options.h"

namespace still {

// Reads --replay's value into `g`: "" or why it is not good.
std::string ParseReplay(std::string_view value, Given& g);

// Once the command line is read, each in place of the options it stands for:
// --replay last-N's line of the history, a line given, a picture's note. ""
// or why the options given do not go with it.
std::string TakeFromHistory(Given& g);
std::string TakeReplay(Given& g);
std::string TakeNote(Given& g);

// The show's history, where --replay last and --history read it without a
// FILE; empty when neither XDG_STATE_HOME nor HOME is set.
std::string TheShowsHistory();
inline constexpr const char* kNoHistoryPlace =
    "the show's history has no place: neither XDG_STATE_HOME nor HOME is set (give --history "
    "FILE)";

}  // namespace still

#pragma once

// What --replay reads: a line of the show's scene log given on the command
// line, a picture file attractor-still wrote, or a stream (standard input for
// "-", a FIFO, a device) that holds either of them.

#include <string>
#include <string_view>

#include "png_text_reader.h"

namespace still {

enum class ReplayFrom { kLine, kPictureFile, kStream };

// Where --replay's value leads: an existing regular file or a name ending in
// ".png" is a picture file, "-" and any other existing file but a folder a
// stream, the rest a line.
ReplayFrom ReplaySourceOf(std::string_view value);

// What a stream held: a picture's text chunks, or a line.
struct StreamedReplay {
  bool picture = false;
  PngTexts texts;
  std::string line;
};

// Reads the stream `value` names, `stdin_fd` for "-". Waits for a FIFO's
// writer a few seconds at most (fifo_wait.h): a FIFO nothing writes to is an
// error then, and a terminal at once. False with why in `error`, worded to follow the value in
// a message.
bool ReadReplayStream(const std::string& value, int stdin_fd, StreamedReplay& got,
                      std::string& error);

}  // namespace still

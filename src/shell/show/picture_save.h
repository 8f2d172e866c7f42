#pragma once

// The try-out window's s: the picture on screen saved as a PNG in the
// user's pictures folder, with the note that has attractor-still draw it
// again at any size:
//
//   attractor-still --scene=Hop3 --size=800x600 --dot=1 --points=123456 --generator=HEX,...

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

namespace shell {

// The environment's value of a variable, or null.
using EnvironmentLookup = std::function<const char*(const char*)>;

// Where saved pictures go: XDG_PICTURES_DIR from the environment (an absolute
// path), else the one in user-dirs.dirs ($XDG_CONFIG_HOME, or ~/.config), else the current
// folder (".").
std::string PicturesFolder(const EnvironmentLookup& lookup);

// What the scene drew so far, as attractor-still takes it: `points` points
// of scene `name` from the generator's state `generator` on a surface of
// `width` x `height` pixels with points of `dot`.
struct DrawnScene {
  std::string_view name;
  int width = 0;
  int height = 0;
  int dot = 1;
  int64_t points = 0;
  std::array<uint64_t, 4> generator{};
};

// The command that draws the same picture.
std::string DrawingNoteOf(const DrawnScene& scene);

// The file's name: the scene's name and the local time, "Hop3-2027-01-04-162007.png",
// with "-2", "-3", ... before ".png" for the `attempt`-th try after the first.
std::string PictureFileName(std::string_view scene, std::time_t when, int attempt);

// The picture `pixels` (0xRRGGBB, rows `pitch` pixels apart) of `scene`
// saved in `folder` under a name of its own, never over a file that is
// there. True with its path in `path`; false with why on one line in `error`
// (no partial file is left).
bool SavePicture(const std::string& folder, const DrawnScene& scene, std::time_t when,
                 const uint32_t* pixels, std::ptrdiff_t pitch, std::string& path,
                 std::string& error);

}  // namespace shell

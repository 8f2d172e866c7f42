#pragma once

// Running the real show under a test's X server, as a screen saver's host
// would: its command line and environment, how it ends, what it drew.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "x_screen.h"

namespace window_test {

// A rectangle of the screen, in root coordinates.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The show's process, started on `display` with `args` and the extra
// NAME=value entries of `environment`, none of the variables that would send
// it elsewhere. Fails the test (fatally) when it cannot start.
void StartShow(std::unique_ptr<ChildProcess>& show, const std::string& display,
               const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {});

// The same, through the shell with `redirections` (such as "2>&-") applied
// to the show's process.
void StartShowRedirected(std::unique_ptr<ChildProcess>& show, const std::string& display,
                         const std::vector<std::string>& args, const std::string& redirections,
                         const std::vector<std::string>& environment = {});

// Some scenes legitimately draw nothing on the whole surface for a while (an
// orbit that starts far off or runs away at once), so a show that stays dark
// for 2 s is replaced by a fresh one a few times before the test fails.
// `lit` says whether the show has drawn yet.
void StartShowUntilLit(std::unique_ptr<ChildProcess>& show, const std::string& display,
                       const std::vector<std::string>& args,
                       const std::vector<std::string>& environment,
                       const std::function<bool()>& lit);

// The show ends within `limit` with exit status `status`; how long it took.
std::chrono::milliseconds ExpectEndsWithStatus(ChildProcess& show, int status,
                                               std::chrono::milliseconds limit, const char* cause);

// Once the windows over the show have gone, its picture comes back within
// 3 s (what `shot` takes holds none of `window_colour`, and points, as
// PointsIn counts them beside `other`) and it draws on (the picture changes
// within 3 s more); fails the test otherwise.
void ExpectDrawsAgainOnceUncovered(const std::function<Screenshot()>& shot, uint32_t window_colour,
                                   uint32_t other);

// Pixels of `part` that are neither black nor `other`: the show's points.
int PointsIn(const Screenshot& part, uint32_t other);

// "0x2c00003".
std::string HexId(unsigned long id);

}  // namespace window_test

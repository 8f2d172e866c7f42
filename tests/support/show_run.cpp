// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include "show_run.h"
// clang-format on

#include <sys/wait.h>

#include <csignal>
#include <cstdio>

namespace window_test {

namespace {

using std::chrono::milliseconds;

// Variables that would send the show elsewhere than the test's server, or
// hand it a window the test did not choose.
const std::vector<std::string> kDisplayVariables = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                                    "XSCREENSAVER_WINDOW"};

// Puts the fixed part of the command line before `args` and hands the child an explicit DISPLAY. A
// process already held in `show` is replaced. The assertion returns from this function only, so
// callers that go on must check for a fatal failure.
void Run(std::unique_ptr<ChildProcess>& show, const std::string& display,
         std::vector<std::string> argv, const std::vector<std::string>& args,
         const std::vector<std::string>& environment) {
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> set = {"DISPLAY=" + display};
  set.insert(set.end(), environment.begin(), environment.end());
  show = std::make_unique<ChildProcess>();
  std::string error;
  ASSERT_TRUE(show->Start(argv, kDisplayVariables, set, error)) << error;
}

}  // namespace

void StartShow(std::unique_ptr<ChildProcess>& show, const std::string& display,
               const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  Run(show, display, {ATTRACTOR_SHOW}, args, environment);
}

// `redirections` is pasted in as shell text, while `args` travel as positional parameters and need
// no quoting: the show's path becomes $0, and an argument "a b" reaches it whole as $1.
void StartShowRedirected(std::unique_ptr<ChildProcess>& show, const std::string& display,
                         const std::vector<std::string>& args, const std::string& redirections,
                         const std::vector<std::string>& environment) {
  // The shell's process becomes the show's.
  Run(show, display, {"/bin/sh", "-c", "exec \"$0\" \"$@\" " + redirections, ATTRACTOR_SHOW}, args,
      environment);
}

void StartShowUntilLit(std::unique_ptr<ChildProcess>& show, const std::string& display,
                       const std::vector<std::string>& args,
                       const std::vector<std::string>& environment,
                       const std::function<bool()>& lit) {
  constexpr int kStarts = 4;
  for (int start = 1; start <= kStarts; ++start) {
    // Without this check a failed start would only return here, and the loop would go on to poll a
    // show that never ran.
    ASSERT_NO_FATAL_FAILURE(StartShow(show, display, args, environment));
    // The wait also stops when the show ends, which saves the rest of the 2 s. The second Running
    // check turns down a show that drew and then died.
    if (WaitUntil([&] { return lit() || !show->Running(); }, milliseconds(2000)) &&
        show->Running()) {
      return;
    }
    // Only a dark show that still runs earns another start; one that ended by itself fails the
    // test at once.
    ASSERT_TRUE(show->Running()) << "the show ended: " << show->Stderr();
    std::printf("start %d: nothing drawn within 2 s (a scene that draws nothing); again\n", start);
    show->Signal(SIGKILL);
    // Waits for the killed show to end before the next one starts on the same display.
    show->WaitForExit(milliseconds(2000));
  }
  FAIL() << "nothing drawn within 2 s of starting, " << kStarts << " shows in a row";
}

// A timeout is reported once, as the status is checked only when there is one. A show killed by a
// signal fails the WIFEXITED test whatever `status` is.
milliseconds ExpectEndsWithStatus(ChildProcess& show, int status, milliseconds limit,
                                  const char* cause) {
  const auto from = std::chrono::steady_clock::now();
  const std::optional<int> ended = show.WaitForExit(limit);
  const auto took =
      std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - from);
  EXPECT_TRUE(ended.has_value()) << cause << " did not end the show within " << limit.count()
                                 << " ms";
  if (ended) {
    EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == status)
        << cause << ": the show " << DescribeWaitStatus(*ended) << ", not status " << status
        << "; stderr: " << show.Stderr();
  }
  return took;
}

void ExpectDrawsAgainOnceUncovered(const std::function<Screenshot()>& shot, uint32_t window_colour,
                                   uint32_t other) {
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Screenshot now = shot();
        // Both halves are needed: an all-black picture holds no window colour either, but has no
        // points.
        return now.CountOf(window_colour) == 0 && PointsIn(now, other) > 0;
      },
      std::chrono::milliseconds(3000)))
      << "the show's picture did not come back once uncovered";
  const Screenshot back = shot();
  // Compares against a picture taken after the return, so a restored but frozen image fails here.
  EXPECT_TRUE(
      WaitUntil([&] { return shot().pixels != back.pixels; }, std::chrono::milliseconds(3000)))
      << "the show did not draw on once uncovered";
}

// With `other` 0xFF5555, the pixels 0, 0xFF5555 and 0x55FF55 count as 1.
int PointsIn(const Screenshot& part, uint32_t other) {
  int points = 0;
  for (uint32_t p : part.pixels) points += p != 0 && p != other ? 1 : 0;
  return points;
}

std::string HexId(unsigned long id) {
  // A 64-bit id needs at most 19 bytes: "0x", 16 digits and the final NUL.
  char text[32];
  std::snprintf(text, sizeof text, "0x%lX", id);
  return text;
}

}  // namespace window_test

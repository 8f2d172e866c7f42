// attractor-still --animate end to end: the frames it writes, read back, and
// what it leaves when it cannot finish.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "attractors/palette.h"
#include "still/animation.h"
#include "still/png_reader.h"
#include "still/y4m_writer.h"
#include "support/gif_frames.h"
#include "support/still_process.h"

namespace still_testing {
namespace {

using Args = std::vector<std::string>;
using testing_support::DecodedGif;
using testing_support::DecodeGif;
using testing_support::Shown;

// `args` is taken by value, so the list a test passes in stays as it was and can be extended again
// for the next run.
Args With(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The picture `run` gives as a still after `points` points.
std::vector<uint8_t> StillOf(const ScratchDir& dir, const Args& scene, int64_t points) {
  // The picture goes into the caller's folder and stays there, so check the folder's names before
  // calling this. Each call writes the same still.png again.
  const Outcome r =
      RunStill(dir, With(scene, {"--points", std::to_string(points), "--output", "still.png"}));
  EXPECT_EQ(r.status, 0) << r.err;
  // The 1 x 1 size is only a start; the reader puts the file's picture in its place. The checks
  // are EXPECT, as ASSERT cannot be used in a function that returns a value.
  still::Picture picture(1, 1);
  std::string error;
  EXPECT_TRUE(still::ReadPalettePng((dir.path() / "still.png").string(), picture, error)) << error;
  return picture.pixels;
}

TEST(StillAnimate, TheFrameCountIsSecondsTimesFramesASecond) {
  struct Case {
    const char* seconds;
    const char* fps;
    size_t frames;
  };
  // 1 x 30, 2 x 5 and 3 x 1: in the last two, seconds and rate differ, so a count taken from only
  // one of them would fail.
  for (const Case& c : {Case{"1", "30", 30}, Case{"2", "5", 10}, Case{"3", "1", 3}}) {
    ScratchDir dir;
    const Outcome r = RunStill(dir, {"--scene", "16", "--size", "64x48", "--pace", "20000",
                                     "--animate", "a.gif", "--seconds", c.seconds, "--fps", c.fps});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "stderr is no terminal: no progress line";
    // The animation is the only name in the folder, so no temporary file outlives a run that
    // finished.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"a.gif"});
    const DecodedGif gif = DecodeGif(ReadFile(dir.path() / "a.gif"));
    ASSERT_EQ(gif.error, "");
    EXPECT_EQ(gif.frames.size(), c.frames) << c.seconds << " s at " << c.fps;
    EXPECT_TRUE(gif.loops_for_ever);
  }
}

// Frame k is the still of the points drawn by its end; the last frame the
// still of pace x seconds points.
TEST(StillAnimate, EachFrameIsTheStillOfThePointsDrawnByItsEnd) {
  // Each list begins with --scene and its number, which is why `scene[1]` can label a failure
  // below.
  const Args scenes[] = {
      {"--scene", "16"},
      {"--scene", "27", "--dot", "2"},
      {"--scene", "25", "--seed", "7"},
      {"--scene", "1", "--draws", "0.5,0.25"},
  };
  // These two must agree with the "30000" and "10" given to the run as text, since the expected
  // points are worked out from them.
  constexpr int64_t kPace = 30000;
  constexpr int kFps = 10;
  for (const Args& scene : scenes) {
    SCOPED_TRACE(scene[1]);
    ScratchDir dir;
    const Args run = With(scene, {"--size", "160x120"});
    const Outcome r = RunStill(
        dir, With(run, {"--animate", "a.gif", "--pace", "30000", "--fps", "10", "--seconds", "2"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const DecodedGif gif = DecodeGif(ReadFile(dir.path() / "a.gif"));
    ASSERT_EQ(gif.error, "");
    ASSERT_EQ(gif.frames.size(), 20u);
    // The first frame, one on the way and the last: 30000 x 1 / 10 = 3000 points, 30000 x 8 / 10 =
    // 24000, and 30000 x 20 / 10 = 60000.
    for (size_t frame : {size_t{0}, size_t{7}, size_t{19}}) {
      const int64_t points = still::PointsByFrame(kPace, kFps, static_cast<int64_t>(frame));
      EXPECT_EQ(Shown(gif, frame), StillOf(dir, run, points)) << "frame " << frame;
    }
    EXPECT_EQ(still::PointsByFrame(kPace, kFps, 19), 60000);
  }
}

// A picture attractor-still drew gives its scene, draws and size; the
// animation's length stays its own.
TEST(StillAnimate, AReplayedPictureIsAnimatedFromItsNote) {
  ScratchDir dir;
  const Args drawn = {"--scene", "25", "--seed", "3", "--size", "96x72"};
  // The picture is drawn with 123 points, a number far from the animation's, so a length wrongly
  // taken over from it would show in the last frame.
  ASSERT_EQ(RunStill(dir, With(drawn, {"--points", "123", "--output", "p.png"})).status, 0);
  const Outcome r = RunStill(dir, {"--replay", "p.png", "--animate", "a.gif", "--pace", "20000",
                                   "--fps", "4", "--seconds", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  const DecodedGif gif = DecodeGif(ReadFile(dir.path() / "a.gif"));
  ASSERT_EQ(gif.error, "");
  ASSERT_EQ(gif.frames.size(), 8u);
  // The replaying run is given no --size, so this width can only have come from the picture.
  EXPECT_EQ(gif.width, 96);
  // Frame 7 is the last of 4 x 2 frames and ends at 20000 x 2 = 40000 points.
  EXPECT_EQ(Shown(gif, 7), StillOf(dir, drawn, 40000));
}

TEST(StillAnimate, Y4mIsAHeaderAndWholeFramesOnStandardOutput) {
  ScratchDir dir;
  const Args run = {"--scene", "16", "--size", "64x48"};
  const Outcome r = RunStill(dir, With(run, {"--animate", "-", "--format", "y4m", "--pace", "20000",
                                             "--fps", "5", "--seconds", "2"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string header = "YUV4MPEG2 W64 H48 F5:1 Ip A1:1 C420jpeg\n";
  ASSERT_EQ(r.out.substr(0, header.size()), header);
  const std::string frame_mark = "FRAME\n";
  // The mark, a byte of luma for each pixel, then two chroma planes halved both ways: 6 + 3072 + 2
  // x 768 = 4614 bytes.
  const size_t frame_size = frame_mark.size() + 64 * 48 + 2 * (32 * 24);
  // The exact size, for 5 x 2 frames, shows that nothing else was printed to standard output. It
  // must be an ASSERT, because the code below indexes into the output by these offsets.
  ASSERT_EQ(r.out.size(), header.size() + 10 * frame_size);
  for (size_t f = 0; f < 10; ++f) {
    EXPECT_EQ(r.out.substr(header.size() + f * frame_size, frame_mark.size()), frame_mark)
        << "frame " << f;
  }
  // The last frame's luma is the still's, colour by colour.
  const std::vector<uint8_t> still = StillOf(dir, run, 40000);
  // Past the header, nine whole frames and the tenth frame's mark.
  const size_t luma = header.size() + 9 * frame_size + frame_mark.size();
  size_t differing = 0;
  for (size_t i = 0; i < still.size(); ++i) {
    const uint8_t y = still::YuvOf(attractors::kCgaPalette[still[i]]).y;
    // The cast matters where char is signed: a luma above 127 would read as negative and never
    // match. Mismatches are counted so that a failure is one number and not a line for each of
    // 3072 pixels.
    differing += static_cast<uint8_t>(r.out[luma + i]) != y;
  }
  EXPECT_EQ(differing, 0u);
}

// The unfinished file goes by a hidden name made from the target's, so seeing such a name means
// that writing has begun.
bool HasTemporary(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& n) { return n.starts_with(".target.gif."); });
}

// ASSERT_NE leaves only this helper; the test that called it goes on.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

TEST(StillAnimate, AStoppedRunLeavesNoPartialFile) {
  ScratchDir dir;
  // A target with known contents shows that the run keeps its output apart from it: the old text
  // must still be there after the stop.
  WriteText(dir.path() / "target.gif", "old");
  // An hour at the fastest pace: only the signal ends it.
  const pid_t pid = StartStill(dir, {"--scene", "27", "--animate", "target.gif", "--pace",
                                     "100000000", "--seconds", "3600"});
  // Without this wait the signal could arrive before there is a temporary file to clean up, and
  // the test would prove nothing. The result is checked only after the run has been stopped and
  // waited for, so a failure here does not leave an hour's work running.
  const bool started = WaitForNames(dir, HasTemporary, std::chrono::seconds(10));
  kill(pid, SIGTERM);
  // The negative number is a death by signal: the run clears up and still ends by SIGTERM, not
  // with an exit status.
  EXPECT_EQ(WaitStill(pid), -SIGTERM);
  EXPECT_TRUE(started) << "no temporary file appeared within 10 s";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"target.gif"});
  EXPECT_EQ(ReadFile(dir.path() / "target.gif"), "old");
}

TEST(StillAnimate, AnAnimationThatCannotBeWrittenIsOneLineAndNoFile) {
  {
    SCOPED_TRACE("a file size limit");
    ChildSettings limited;
    // Going over the limit raises SIGXFSZ, which by default kills the process. With the signal
    // ignored the write fails with EFBIG instead, and that is the "File too large" the message
    // must carry.
    limited.file_size_limit = 8192;
    limited.ignored = {SIGXFSZ};
    ScratchDir dir;
    const Outcome r =
        RunStill(dir, {"--scene", "16", "--animate", "target.gif", "--seconds", "2"}, limited);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "attractor-still: cannot write 'target.gif': File too large\n");
    EXPECT_TRUE(dir.Names().empty());
  }
  {
    SCOPED_TRACE("a full device");
    ScratchDir dir;
    // /dev/full refuses every write with ENOSPC, which stands in for a disk that fills up while
    // the animation goes to standard output.
    const Outcome r = RunStill(
        dir,
        {"--scene", "16", "--animate", "-", "--format", "y4m", "--size", "64x48", "--seconds", "1"},
        "/dev/full");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  {
    SCOPED_TRACE("a folder that is not there");
    ScratchDir dir;
    const Outcome r = RunStill(dir, {"--scene", "16", "--animate", "no/such/a.gif"});
    EXPECT_EQ(r.status, 1) << r.err;
    // One newline is one line: the reason is said once, with no progress text or second message
    // beside it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(dir.Names().empty());
  }
}

// The run started with its stderr on a new terminal, stdout to /dev/null;
// what the terminal got until `seen` holds for it (at most `limit`), after
// which the run is stopped.
std::string TerminalOutputUntil(const ScratchDir& dir, const Args& args,
                                bool (*seen)(const std::string&), std::chrono::seconds limit) {
  // O_NOCTTY keeps the terminal from becoming the test's controlling one, and O_CLOEXEC keeps the
  // master side out of the program that is started.
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    ADD_FAILURE() << "no pseudo-terminal: " << std::strerror(errno);
    return "";
  }
  const std::string slave = ptsname(master);
  std::vector<std::string> words = {ATTRACTOR_STILL};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers go into the strings of `words`, so the list must be complete before they are
  // taken: a string added later could move the others. execv needs the null at the end.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int tty = open(slave.c_str(), O_RDWR | O_NOCTTY);
    const int null = open("/dev/null", O_WRONLY);
    if (tty < 0 || null < 0 || dup2(tty, STDERR_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0 ||
        chdir(dir.path().c_str()) != 0) {
      // _exit, not exit: the child is a copy of the test process and must not run its exit
      // handlers or write out its buffered output a second time.
      _exit(127);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string text;
  const auto end = std::chrono::steady_clock::now() + limit;
  // The text is tested before the clock, so output that already satisfies `seen` ends the loop at
  // once.
  while (!seen(text) && std::chrono::steady_clock::now() < end) {
    pollfd p{master, POLLIN, 0};
    // A wait of at most 100 ms lets the loop look at the time limit again even when the terminal
    // stays silent.
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    // When the other side of the terminal is closed the read gives an error or nothing, and what
    // has arrived so far is the answer.
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  return text;
}

TEST(StillAnimate, ATerminalSeesAProgressLine) {
  ScratchDir dir;
  // 2 * 10^9 points: many seconds of work, so the line comes well before the end.
  const std::string text = TerminalOutputUntil(
      dir,
      {"--scene", "16", "--size", "64x48", "--animate", "a.gif", "--pace", "100000000", "--seconds",
       "20"},
      [](const std::string& t) { return t.find(" s left") != std::string::npos; },
      std::chrono::seconds(60));
  // Back to the first column, then erase to the end of the line: each report replaces the one
  // before, and a shorter one leaves no remains.
  EXPECT_NE(text.find("\r\x1b[Kattractor-still: "), std::string::npos) << text;
  // The total is pace x seconds, 100000000 x 20.
  EXPECT_NE(text.find(" of 2000000000 points, "), std::string::npos) << text;
}

TEST(StillAnimate, BadInputIsStatusTwo) {
  // One option that does not go with an animation, then three values below their ranges. Status 2
  // sets a bad command line apart from the 1 of a write that failed, and it comes before any file
  // is made.
  for (const Args& args : {Args{"--scene", "16", "--animate", "a.gif", "--trace"},
                           Args{"--scene", "16", "--animate", "a.gif", "--fps", "0"},
                           Args{"--scene", "16", "--animate", "a.gif", "--pace", "10"},
                           Args{"--scene", "16", "--animate", "a.gif", "--seconds", "0"}}) {
    ScratchDir dir;
    const Outcome r = RunStill(dir, args);
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(dir.Names().empty());
  }
}

}  // namespace
}  // namespace still_testing

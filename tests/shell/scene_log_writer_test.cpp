// The show's scene log: what it writes as scenes start and end, where, and
// what becomes of it when the file cannot be had or written.

#include "shell/show/scene_log_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/option_table.h"
#include "shell/show/history_file.h"
#include "support/own_mounts.h"
#include "support/scratch_dir.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

// Drives SceneLog, and further down HistoryFile, against real files, a FIFO, a pipe with no reader
// and a tiny disk, and compares what lands there with the exact text expected. A test sets the
// clock, opens the log, then reports scenes starting and ending; the log turns each report into
// one line. Failures are made by the file system itself, and the single message about them is
// caught from standard error. The history tests append numbered lines, from one process or from
// two at once, so that a lost, cut or misplaced line shows by its number.
const std::array<uint64_t, 4> kState = {0x0123456789abcdefull, 1, 0xffffffffffffffffull, 42};
// kState as the log spells it: each 64-bit word as 16 lower-case hex digits with leading zeros,
// joined by commas. So 42 becomes 000000000000002a, and the word with its top bit set must not
// come out negative.
const char* kStateText = "0123456789abcdef,0000000000000001,ffffffffffffffff,000000000000002a";

// The clock the tests' logs read: every line says this time.
std::time_t FixedClock() { return 1'800'000'000; }
// 1,800,000,000 seconds after the epoch, in UTC. The leading space is part of it, so that it can
// be joined straight behind whichever field comes before.
const char* kTimeField = " time=2027-01-15T08:00:00Z";

class SceneLogTest : public ::testing::Test {
 protected:
  static std::string Read(const fs::path& path) { return testing_support::ReadFile(path); }

  // Must stay declared before dir_, which is initialised from it: members are built in the order
  // of their declaration.
  const testing_support::ScratchDir scratch_{"scene-log-test"};
  const fs::path dir_ = scratch_.path();
};

TEST_F(SceneLogTest, ALineAsEachSceneStartsAndEndsAddedToTheFile) {
  const fs::path path = dir_ / "scenes.log";
  // The unnamed stream is destroyed at the end of the statement, so this line is flushed and the
  // file closed before the log opens it.
  std::ofstream(path) << "an earlier show's line\n";
  {
    SceneLog log;
    log.SetClock(FixedClock);
    log.SetClock(FixedClock);
    std::string error;
    ASSERT_TRUE(log.Open(path.string(), error)) << error;
    EXPECT_TRUE(log.Logging());
    // The last argument is the running count of points at the start. The end line reports the
    // difference: 2,346,678 - 1,000 = 2,345,678.
    log.SceneStarting(16, "Hop3", kState, 1920, 1080, 2, 1000);
    // Each line is in the file as soon as it is written.
    EXPECT_EQ(Read(path), std::string("an earlier show's line\n") +
                              "start scene=16 name=Hop3 size=1920x1080 dot=2 generator=" +
                              kStateText + kTimeField + " monitor=0\n");
    // The end line: the points since the start, the size as the scene ended.
    log.SceneEnded(1280, 720, 2, 2'346'678);
    log.SceneEnded(1280, 720, 2, 3'000'000);  // no scene is running: nothing
    // The count carries on from the scene before, and the end below comes one point later, so the
    // line must say points=1 and not the running total.
    log.SceneStarting(27, "LORENZ2", {5, 6, 7, 8}, 1280, 720, 2, 2'346'678);
    log.SceneEnded(1280, 720, 2, 2'346'679);
  }
  EXPECT_EQ(Read(path),
            std::string("an earlier show's line\n") +
                "start scene=16 name=Hop3 size=1920x1080 dot=2 generator=" + kStateText +
                kTimeField + " monitor=0\n" +
                "end scene=16 name=Hop3 size=1280x720 dot=2 generator=" + kStateText +
                " points=2345678" + kTimeField + " monitor=0\n" +
                "start scene=27 name=LORENZ2 size=1280x720 dot=2 "
                "generator=0000000000000005,0000000000000006,0000000000000007,0000000000000008" +
                kTimeField + " monitor=0\n" +
                "end scene=27 name=LORENZ2 size=1280x720 dot=2 "
                "generator=0000000000000005,0000000000000006,0000000000000007,0000000000000008 "
                "points=1" +
                kTimeField + " monitor=0\n");
  // Every line reads back as a scene log line.
  std::istringstream lines(Read(path));
  std::string line;
  // Drops the earlier show's line, which is not in the scene log's format and would not parse.
  std::getline(lines, line);
  int read_back = 0;
  while (std::getline(lines, line)) {
    std::string error;
    EXPECT_TRUE(common::ParseSceneLogLine(line, error)) << line << ": " << error;
    ++read_back;
  }
  // Without the count the loop would pass on a log that held no lines.
  EXPECT_EQ(read_back, 4);
}

TEST_F(SceneLogTest, ADashIsStandardError) {
  SceneLog log;
  log.SetClock(FixedClock);
  std::string error;
  ASSERT_TRUE(log.Open("-", error)) << error;
  // Starts after Open, so the text compared below holds nothing but what the scene itself makes
  // the log write.
  testing::internal::CaptureStderr();
  // A copy of the show on another monitor names that monitor.
  log.SetMonitor(3);
  // SetMonitor came after Open and still shows in this line: the monitor's number is not fixed
  // when the log is opened.
  log.SceneStarting(1, "Comet", kState, 800, 600, 1, 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, std::string("start scene=1 name=Comet size=800x600 dot=1 generator=") +
                      kStateText + kTimeField + " monitor=3\n");
}

TEST_F(SceneLogTest, AFileThatCannotBeOpenedIsOneLine) {
  // Opening a FIFO for writing waits until somebody reads it, unless the open is non-blocking;
  // then it fails at once with ENXIO, "No such device or address". A log that waited would hang
  // this test.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path path;
    // The whole message, with the path in quotes and the system's own words for the error, and no
    // line break at the end.
    std::string message;
  };
  const Case cases[] = {
      {dir_ / "missing" / "scenes.log", "cannot open the scene log '" +
                                            (dir_ / "missing" / "scenes.log").string() +
                                            "': No such file or directory"},
      {dir_, "cannot open the scene log '" + dir_.string() + "': Is a directory"},
      // Nobody reads the FIFO: refused at once, not waited for.
      {dir_ / "fifo",
       "cannot open the scene log '" + (dir_ / "fifo").string() + "': No such device or address"},
  };
  for (const Case& c : cases) {
    SceneLog log;
    log.SetClock(FixedClock);
    log.SetClock(FixedClock);
    std::string error;
    EXPECT_FALSE(log.Open(c.path.string(), error)) << c.path;
    EXPECT_EQ(error, c.message);
    // A failed Open leaves the log off, so the show can ask Logging() instead of remembering the
    // result.
    EXPECT_FALSE(log.Logging());
  }
}

TEST_F(SceneLogTest, TheFileIsNotHandedToChildProcesses) {
  const fs::path path = dir_ / "scenes.log";
  SceneLog log;
  log.SetClock(FixedClock);
  std::string error;
  ASSERT_TRUE(log.Open(path.string(), error)) << error;
  int found = 0;
  // Lists this process's open descriptors, each a link to what it has open, which finds the log's
  // descriptor without SceneLog having to give it out.
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // The other descriptors, the iterator's own among them, point elsewhere. A link that cannot be
    // read gives an empty path, which is no match either.
    if (fs::read_symlink(entry.path(), ec) != path) continue;
    ++found;
    const int fd = std::stoi(entry.path().filename().string());
    // Close-on-exec: a program started by the show does not inherit the log.
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    // With O_APPEND the system moves to the end of the file at each write, so several processes
    // can add to one log without overwriting each other.
    EXPECT_NE(fcntl(fd, F_GETFL) & O_APPEND, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "writes wait for a slow reader";
  }
  // Exactly one: none would mean that the checks in the loop never ran, and two that a descriptor
  // was left open.
  EXPECT_EQ(found, 1);
}

TEST_F(SceneLogTest, AWriteThatFailsIsSaidOnceAndTheNextLineTriedAgain) {
  // A pipe whose reader has gone: every write fails (SIGPIPE is ignored, as
  // in the show).
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  // Names the pipe's write end as a path, so that Open can take it like any file. Opening must
  // succeed although the reader is gone; it is the writes that are to fail.
  const std::string path = "/proc/self/fd/" + std::to_string(fds[1]);
  SceneLog log;
  log.SetMonitor(2);
  log.SetClock(FixedClock);
  std::string error;
  ASSERT_TRUE(log.Open(path, error)) << error;
  // Only now, since the path leads nowhere once this descriptor is closed. The log has a
  // descriptor of its own by then.
  close(fds[1]);
  testing::internal::CaptureStderr();
  log.SceneStarting(16, "Hop3", kState, 640, 480, 1, 0);
  log.SceneEnded(640, 480, 1, 10);
  // The third line to fail, yet the text compared below holds the message a single time.
  log.SceneStarting(17, "Hop4", kState, 640, 480, 1, 10);
  const std::string said = testing::internal::GetCapturedStderr();
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(said, "attractor-show: writing the scene log '" + path +
                      "' from monitor 2 failed (Broken pipe); the show goes on and tries again at "
                      "the next line\n");
  // A failed write does not turn the log off, unlike a failed Open.
  EXPECT_TRUE(log.Logging());
}

// The log on a disk that fills up: no line stays cut, the failure is said
// once, and the log goes on once there is room again.
TEST_F(SceneLogTest, AFullDiskLeavesNoCutLineAndTheLogGoesOnWhenThereIsRoom) {
  const fs::path small = dir_ / "small";
  fs::create_directory(small);
  std::string why;
  if (!testing_support::OwnMounts(why)) GTEST_SKIP() << why;
  // Room for two pages of 4 KiB. A tmpfs hands out whole pages, so the short first line takes one
  // and the filler the other, and the log can grow only within its own page.
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  // Another copy of the show's line, and a file that takes the rest of the
  // room but a page.
  const fs::path path = small / "scenes.log";
  // This line has neither a time nor a monitor field, and the loop at the end expects it to read
  // back all the same.
  std::ofstream(path) << "start scene=3 name=Martin size=8x8 dot=1 generator=" << kStateText
                      << "\n";
  const fs::path filler = small / "filler";
  std::ofstream(filler) << std::string(4096, 'x');
  SceneLog log;
  log.SetClock(FixedClock);
  std::string error;
  ASSERT_TRUE(log.Open(path.string(), error)) << error;
  testing::internal::CaptureStderr();
  int written = 0;
  // A hundred rounds of two lines, each well over 100 bytes, ask for more than 20,000 bytes where
  // about 4,000 are left. The log must therefore stay below 8192 and the loop run its full hundred
  // rounds.
  for (; written < 100 && fs::file_size(path) < 8192; ++written) {
    log.SceneStarting(16, "Hop3", kState, 640, 480, 1, written);
    log.SceneEnded(640, 480, 1, written + 1000);
  }
  const std::string full = Read(path);
  // Gives a page back, so the next line has room again.
  fs::remove(filler);
  log.SceneStarting(17, "Hop4", kState, 640, 480, 1, 0);
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string after = Read(path);
  // Detached, because the log still holds its file open and a plain unmount would be refused as
  // busy. It comes before the checks, so a failed assertion cannot leave the disk mounted; the
  // contents are already in strings.
  umount2(small.c_str(), MNT_DETACH);

  EXPECT_EQ(written, 100) << "the disk never filled";
  // Fatal, since back() on an empty string is undefined.
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full.back(), '\n') << "the full log ends in a cut line";
  EXPECT_TRUE(full.starts_with("start scene=3 name=Martin ")) << "the other copy's line was cut";
  std::istringstream lines(after);
  int read_back = 0;
  for (std::string line; std::getline(lines, line); ++read_back) {
    std::string why_not;
    EXPECT_TRUE(common::ParseSceneLogLine(line, why_not)) << line << ": " << why_not;
  }
  // The other copy's line and the last line make two, so a third shows that some lines got in
  // before the disk was full.
  EXPECT_GT(read_back, 2);
  EXPECT_TRUE(
      after.ends_with(std::string("start scene=17 name=Hop4 size=640x480 dot=1 generator=") +
                      kStateText + kTimeField + " monitor=0\n"))
      << "the log did not go on when there was room";
  EXPECT_EQ(said, "attractor-show: writing the scene log " + cli::Quoted(path.string()) +
                      " from monitor 0 failed (No space left on device); the show goes on and "
                      "tries again at "
                      "the next line\n");
}

// ---- The history -------------------------------------------------------------

// A scene line of the usual length, numbered by its points.
std::string NumberedLine(int monitor, int n) {
  return "end scene=16 name=Hop3 size=640x480 dot=1 generator=" + std::string(kStateText) +
         " points=" + std::to_string(n + 1) + kTimeField + " monitor=" + std::to_string(monitor) +
         "\n";
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the line break and also returns a last line that has none, so a cut end appears
  // as an entry of its own and then fails to parse.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line reads back whole; what is left beside the history is nothing.
void ExpectWholeLinesAlone(const fs::path& path) {
  for (const std::string& line : LinesOf(testing_support::ReadFile(path))) {
    std::string error;
    EXPECT_TRUE(common::ParseSceneLogLine(line, error)) << line << ": " << error;
  }
  // Catches a helper file left over from cutting the history back. It holds only where the history
  // has a folder to itself.
  for (const auto& entry : fs::directory_iterator(path.parent_path())) {
    EXPECT_EQ(entry.path(), path) << "left beside the history";
  }
}

TEST_F(SceneLogTest, TheHistoryKeepsItsNewestLinesInAFolderOfTheUsersOwn) {
  // Neither folder exists yet; the history has to make both.
  const fs::path path = dir_ / "state" / "attractor-show" / "history.log";
  HistoryFile history(path.string(), 50);
  std::string error;
  for (int n = 0; n < 200; ++n) ASSERT_TRUE(history.Append(NumberedLine(0, n), error)) << error;
  const std::vector<std::string> lines = LinesOf(Read(path));
  // Cut back to 50 once it holds a tenth more: never more than 55.
  EXPECT_GE(lines.size(), 50u);
  EXPECT_LE(lines.size(), 55u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i] + "\n", NumberedLine(0, static_cast<int>(200 - lines.size() + i)))
        << "line " << i << " is not the next newest";
  }
  ExpectWholeLinesAlone(path);
  // Nothing for the group or others, on the file or on the two folders made for it.
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(path.parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(dir_ / "state").permissions(), fs::perms::owner_all);
}

// The copies on other monitors add to the same history at once: no line is
// lost or cut while it only grows, and none cut while it is cut back.
TEST_F(SceneLogTest, TwoCopiesShareTheHistory) {
  struct Case {
    size_t keep;
    size_t least, most;  // lines left after both have written 300
  };
  // Two copies write 600 lines together. Keeping 1000 never cuts, so all 600 must be there;
  // keeping 50 cuts again and again while the other copy is writing.
  const Case cases[] = {{1000, 600, 600}, {50, 50, 55}};
  for (const Case& c : cases) {
    // A new folder for each case, which both copies may try to make at the same moment.
    const fs::path path = dir_ / ("history-" + std::to_string(c.keep)) / "history.log";
    std::vector<pid_t> copies;
    for (int monitor = 1; monitor <= 2; ++monitor) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // Made after the fork, so the two copies share the path alone and no open file.
        HistoryFile history(path.string(), c.keep);
        std::string error;
        for (int n = 0; n < 300; ++n) {
          if (!history.Append(NumberedLine(monitor, n), error)) {
            // A failed expectation in the child would not reach the parent's results, so the fault
            // goes to standard error and the exit status.
            std::fprintf(stderr, "%s\n", error.c_str());
            _exit(1);
          }
        }
        // Without leaving here the child would carry on with the parent's loop and fork copies of
        // its own. _exit also skips the destructors and exit handlers inherited from the parent.
        _exit(0);
      }
      copies.push_back(pid);
    }
    for (const pid_t pid : copies) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy failed to write";
    }
    const std::vector<std::string> lines = LinesOf(Read(path));
    EXPECT_GE(lines.size(), c.least) << "keeping " << c.keep;
    EXPECT_LE(lines.size(), c.most) << "keeping " << c.keep;
    ExpectWholeLinesAlone(path);
  }
}

TEST_F(SceneLogTest, TheHistoryGetsTheLogsLinesAndOneWordWhenItCannotBeWritten) {
  const fs::path log_path = dir_ / "scenes.log";
  const fs::path history_path = dir_ / "history.log";
  {
    SceneLog log;
    log.SetClock(FixedClock);
    std::string error;
    ASSERT_TRUE(log.Open(log_path.string(), error)) << error;
    log.KeepHistory(history_path.string());
    EXPECT_TRUE(log.Writing());
    log.SceneStarting(16, "Hop3", kState, 640, 480, 1, 0);
    log.SceneEnded(640, 480, 1, 1000);
  }
  EXPECT_EQ(Read(history_path), Read(log_path));
  // Guards the comparison above, which two empty files would pass too.
  EXPECT_EQ(LinesOf(Read(history_path)).size(), 2u);

  // A history under a file, not a folder: it can never be written.
  std::ofstream(dir_ / "a-file") << "x";
  // Looking up a name beneath a plain file fails with ENOTDIR for any user, root included, where a
  // read-only folder would not stop root.
  const fs::path unwritable = dir_ / "a-file" / "history.log";
  SceneLog history_only;
  history_only.SetClock(FixedClock);
  history_only.KeepHistory(unwritable.string());
  EXPECT_FALSE(history_only.Logging());
  // Writing() covers the history as well as the log, Logging() the log alone. It is still true
  // here, before the first line has been tried.
  EXPECT_TRUE(history_only.Writing());
  testing::internal::CaptureStderr();
  // Six lines are tried and one message is expected. Unlike the log's, it promises no further try.
  for (int n = 0; n < 3; ++n) {
    history_only.SceneStarting(16, "Hop3", kState, 640, 480, 1, n);
    history_only.SceneEnded(640, 480, 1, n + 10);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "attractor-show: monitor 0: cannot open the history " +
                      cli::Quoted(unwritable.string()) +
                      ": Not a directory; the show goes on without its history\n");
}

}  // namespace
}  // namespace shell

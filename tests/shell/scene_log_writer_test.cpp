// The show's scene log: what it writes as scenes start and end, where, and
// what becomes of it when the file cannot be had or written.

#include "shell/show/scene_log_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/option_table.h"
#include "support/own_mounts.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const std::array<uint64_t, 4> kState = {0x0123456789abcdefull, 1, 0xffffffffffffffffull, 42};
const char* kStateText = "0123456789abcdef,0000000000000001,ffffffffffffffff,000000000000002a";

class SceneLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/scene-log-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path dir_;
};

TEST_F(SceneLogTest, ALineAsEachSceneStartsAndEndsAddedToTheFile) {
  const fs::path path = dir_ / "scenes.log";
  std::ofstream(path) << "an earlier show's line\n";
  {
    SceneLog log;
    std::string error;
    ASSERT_TRUE(log.Open(path.string(), error)) << error;
    EXPECT_TRUE(log.Logging());
    log.SceneStarting(16, "Hop3", kState, 1920, 1080, 2, 1000);
    // Each line is in the file as soon as it is written.
    EXPECT_EQ(Read(path), std::string("an earlier show's line\n") +
                              "start scene=16 name=Hop3 size=1920x1080 dot=2 generator=" +
                              kStateText + " monitor=0\n");
    // The end line: the points since the start, the size as the scene ended.
    log.SceneEnded(1280, 720, 2, 2'346'678);
    log.SceneEnded(1280, 720, 2, 3'000'000);  // no scene is running: nothing
    log.SceneStarting(27, "LORENZ2", {5, 6, 7, 8}, 1280, 720, 2, 2'346'678);
    log.SceneEnded(1280, 720, 2, 2'346'679);
  }
  EXPECT_EQ(Read(path),
            std::string("an earlier show's line\n") +
                "start scene=16 name=Hop3 size=1920x1080 dot=2 generator=" + kStateText +
                " monitor=0\n" +
                "end scene=16 name=Hop3 size=1280x720 dot=2 generator=" + kStateText +
                " points=2345678 monitor=0\n"
                "start scene=27 name=LORENZ2 size=1280x720 dot=2 "
                "generator=0000000000000005,0000000000000006,0000000000000007,0000000000000008 "
                "monitor=0\n"
                "end scene=27 name=LORENZ2 size=1280x720 dot=2 "
                "generator=0000000000000005,0000000000000006,0000000000000007,0000000000000008 "
                "points=1 monitor=0\n");
  // Every line reads back as a scene log line.
  std::istringstream lines(Read(path));
  std::string line;
  std::getline(lines, line);
  int read_back = 0;
  while (std::getline(lines, line)) {
    std::string error;
    EXPECT_TRUE(common::ParseSceneLogLine(line, error)) << line << ": " << error;
    ++read_back;
  }
  EXPECT_EQ(read_back, 4);
}

TEST_F(SceneLogTest, ADashIsStandardError) {
  SceneLog log;
  std::string error;
  ASSERT_TRUE(log.Open("-", error)) << error;
  testing::internal::CaptureStderr();
  // A copy of the show on another monitor names that monitor.
  log.SetMonitor(3);
  log.SceneStarting(1, "Comet", kState, 800, 600, 1, 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, std::string("start scene=1 name=Comet size=800x600 dot=1 generator=") +
                      kStateText + " monitor=3\n");
}

TEST_F(SceneLogTest, AFileThatCannotBeOpenedIsOneLine) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  struct Case {
    fs::path path;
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
    std::string error;
    EXPECT_FALSE(log.Open(c.path.string(), error)) << c.path;
    EXPECT_EQ(error, c.message);
    EXPECT_FALSE(log.Logging());
  }
}

TEST_F(SceneLogTest, TheFileIsNotHandedToChildProcesses) {
  const fs::path path = dir_ / "scenes.log";
  SceneLog log;
  std::string error;
  ASSERT_TRUE(log.Open(path.string(), error)) << error;
  int found = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path(), ec) != path) continue;
    ++found;
    const int fd = std::stoi(entry.path().filename().string());
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    EXPECT_NE(fcntl(fd, F_GETFL) & O_APPEND, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "writes wait for a slow reader";
  }
  EXPECT_EQ(found, 1);
}

TEST_F(SceneLogTest, AWriteThatFailsIsSaidOnceAndTheNextLineTriedAgain) {
  // A pipe whose reader has gone: every write fails (SIGPIPE is ignored, as
  // in the show).
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const std::string path = "/proc/self/fd/" + std::to_string(fds[1]);
  SceneLog log;
  log.SetMonitor(2);
  std::string error;
  ASSERT_TRUE(log.Open(path, error)) << error;
  close(fds[1]);
  testing::internal::CaptureStderr();
  log.SceneStarting(16, "Hop3", kState, 640, 480, 1, 0);
  log.SceneEnded(640, 480, 1, 10);
  log.SceneStarting(17, "Hop4", kState, 640, 480, 1, 10);
  const std::string said = testing::internal::GetCapturedStderr();
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(said, "attractor-show: writing the scene log '" + path +
                      "' from monitor 2 failed (Broken pipe); the show goes on and tries again at "
                      "the next line\n");
  EXPECT_TRUE(log.Logging());
}

// The log on a disk that fills up: no line stays cut, the failure is said
// once, and the log goes on once there is room again.
TEST_F(SceneLogTest, AFullDiskLeavesNoCutLineAndTheLogGoesOnWhenThereIsRoom) {
  const fs::path small = dir_ / "small";
  fs::create_directory(small);
  std::string why;
  if (!testing_support::OwnMounts(why)) GTEST_SKIP() << why;
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=8k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  // Another copy of the show's line, and a file that takes the rest of the
  // room but a page.
  const fs::path path = small / "scenes.log";
  std::ofstream(path) << "start scene=3 name=Martin size=8x8 dot=1 generator=" << kStateText
                      << "\n";
  const fs::path filler = small / "filler";
  std::ofstream(filler) << std::string(4096, 'x');
  SceneLog log;
  std::string error;
  ASSERT_TRUE(log.Open(path.string(), error)) << error;
  testing::internal::CaptureStderr();
  int written = 0;
  for (; written < 100 && fs::file_size(path) < 8192; ++written) {
    log.SceneStarting(16, "Hop3", kState, 640, 480, 1, written);
    log.SceneEnded(640, 480, 1, written + 1000);
  }
  const std::string full = Read(path);
  fs::remove(filler);
  log.SceneStarting(17, "Hop4", kState, 640, 480, 1, 0);
  const std::string said = testing::internal::GetCapturedStderr();
  const std::string after = Read(path);
  umount2(small.c_str(), MNT_DETACH);

  EXPECT_EQ(written, 100) << "the disk never filled";
  ASSERT_FALSE(full.empty());
  EXPECT_EQ(full.back(), '\n') << "the full log ends in a cut line";
  EXPECT_TRUE(full.starts_with("start scene=3 name=Martin ")) << "the other copy's line was cut";
  std::istringstream lines(after);
  int read_back = 0;
  for (std::string line; std::getline(lines, line); ++read_back) {
    std::string why_not;
    EXPECT_TRUE(common::ParseSceneLogLine(line, why_not)) << line << ": " << why_not;
  }
  EXPECT_GT(read_back, 2);
  EXPECT_TRUE(
      after.ends_with(std::string("start scene=17 name=Hop4 size=640x480 dot=1 generator=") +
                      kStateText + " monitor=0\n"))
      << "the log did not go on when there was room";
  EXPECT_EQ(said, "attractor-show: writing the scene log " + cli::Quoted(path.string()) +
                      " from monitor 0 failed (No space left on device); the show goes on and "
                      "tries again at "
                      "the next line\n");
}

}  // namespace
}  // namespace shell

// One full-screen show a display: the lock's file for each display, and the
// lock held by one show at a time, given back when its holder goes.

#include "shell/show/display_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_dir.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class DisplayLockTest : public ::testing::Test {
 protected:
  const testing_support::ScratchDir scratch_{"display-lock"};
  const std::string dir_ = scratch_.path().string();
};

TEST_F(DisplayLockTest, EachDisplayHasAFileOfItsOwn) {
  struct Case {
    const char* wayland;
    const char* x11;
    const char* display;
    const char* file;  // in the folder; "" for none
  };
  const Case cases[] = {
      {nullptr, ":0", ":0", "attractor-show-x11-:0.lock"},
      // The same display as :0.
      {"", ":0.1", ":0.1", "attractor-show-x11-:0.lock"},
      {nullptr, "host:10.0", "host:10.0", "attractor-show-x11-host:10.lock"},
      // Wayland's display wins: on a Wayland desktop that is the seat.
      {"wayland-1", ":0", "wayland-1", "attractor-show-wayland-wayland-1.lock"},
      {"/run/user/7/wayland-0", nullptr, "/run/user/7/wayland-0",
       "attractor-show-wayland-_run_user_7_wayland-0.lock"},
      {"../../x y", nullptr, "../../x y", "attractor-show-wayland-.._.._x_y.lock"},
      {nullptr, nullptr, "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    const DisplayLockPlace place = DisplayLockOf(dir_.c_str(), c.wayland, c.x11);
    EXPECT_EQ(place.display, c.display);
    EXPECT_EQ(place.path, *c.file == '\0' ? std::string() : dir_ + "/" + c.file);
  }
}

// Without a private runtime folder of the user's own, no lock: anyone could
// hold it, or put a link in its place.
TEST_F(DisplayLockTest, NoneOutsideAPrivateFolderOfTheUsersOwn) {
  const std::string shared = dir_ + "/shared";
  ASSERT_TRUE(fs::create_directory(shared));
  ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
  const std::string file = dir_ + "/file";
  std::ofstream(file) << "not a folder";
  for (const char* folder : {static_cast<const char*>(nullptr), "", "relative/dir",
                             "/nonexistent/run", shared.c_str(), file.c_str()}) {
    SCOPED_TRACE(folder == nullptr ? "unset" : folder);
    const DisplayLockPlace place = DisplayLockOf(folder, nullptr, ":0");
    EXPECT_EQ(place.display, ":0");
    EXPECT_EQ(place.path, "");
  }
  EXPECT_EQ(TakeDisplayLock(""), DisplayLockResult::kNotTaken);
}

// A child process takes the lock and waits on a pipe; the test is the
// second show.
TEST_F(DisplayLockTest, HeldByOneProcessAtATimeAndGivenBackWhenItEnds) {
  const std::string path = DisplayLockOf(dir_.c_str(), nullptr, ":5").path;
  int hold[2];
  int taken[2];
  ASSERT_EQ(pipe(hold), 0);
  ASSERT_EQ(pipe(taken), 0);
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    const char result = TakeDisplayLock(path) == DisplayLockResult::kTaken ? 'y' : 'n';
    (void)!write(taken[1], &result, 1);
    char ignored;
    (void)!read(hold[0], &ignored, 1);
    _exit(0);
  }
  close(taken[1]);
  close(hold[0]);
  char result = 0;
  ASSERT_EQ(read(taken[0], &result, 1), 1);
  EXPECT_EQ(result, 'y');
  EXPECT_EQ(TakeDisplayLock(path), DisplayLockResult::kHeldByAnother);
  // A link put in the file's place is not followed.
  const std::string other = DisplayLockOf(dir_.c_str(), nullptr, ":6").path;
  fs::create_symlink(dir_ + "/elsewhere", other);
  EXPECT_EQ(TakeDisplayLock(other), DisplayLockResult::kNotTaken);
  EXPECT_FALSE(fs::exists(dir_ + "/elsewhere"));
  // However the holder ends, the lock is free again: never stale.
  ASSERT_EQ(kill(holder, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(holder, &status, 0), holder);
  close(hold[1]);
  close(taken[0]);
  EXPECT_EQ(TakeDisplayLock(path), DisplayLockResult::kTaken);
  struct stat file {};
  ASSERT_EQ(stat(path.c_str(), &file), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace shell

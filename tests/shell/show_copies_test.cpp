// The copies of the show: started without waiting, ended and reaped with the
// show, and ended by the system when the show is killed outright.

#include "shell/show/show_copies.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/held_process.h"
#include "support/scratch_dir.h"

namespace shell {
namespace {

using Clock = std::chrono::steady_clock;

// True once `pid` is no process at all (reaped, not a zombie).
bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Reaps `pid`, a child of this process, within `limit`; false when it is
// still running then.
bool ReapedWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto give_up = Clock::now() + limit;
  while (Clock::now() < give_up) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    usleep(2000);
  }
  return false;
}

TEST(ShowCopies, EndAllEndsAndReapsEveryCopyEvenOneThatIgnoresTheSignal) {
  std::vector<pid_t> started;
  {
    ShowCopies copies("/bin/sh");
    started.push_back(copies.Start({"-c", "exec sleep 30"}, {}));
    started.push_back(copies.Start({"-c", "trap '' TERM; while :; do sleep 0.05; done"}, {}));
    for (pid_t pid : started) ASSERT_GT(pid, 0);
    EXPECT_EQ(copies.Running().size(), 2u);
    usleep(100'000);  // the second has set its trap
    const auto before = Clock::now();
    copies.EndAll();
    EXPECT_LT(Clock::now() - before, std::chrono::seconds(2)) << "ending the copies held up";
    EXPECT_TRUE(copies.Running().empty());
    for (pid_t pid : started) EXPECT_TRUE(Gone(pid)) << pid << " is left behind";
    // The destructor after EndAll has nothing left to do.
  }
  ShowCopies copies("/bin/sleep");
  const pid_t one = copies.Start({"30"}, {});
  const pid_t other = copies.Start({"30"}, {});
  copies.End(one);
  EXPECT_TRUE(Gone(one));
  EXPECT_FALSE(Gone(other)) << "End ended the wrong copy";
  EXPECT_EQ(copies.Running(), std::vector<pid_t>{other});
}

TEST(ShowCopies, ACopyThatCannotRunEndsAtOnceWithoutHoldingUpTheShow) {
  ShowCopies copies("/nonexistent/attractor-show");
  const auto before = Clock::now();
  const pid_t copy = copies.Start({"--window-id", "0x1"}, {});
  ASSERT_GT(copy, 0);
  EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(500));
  std::vector<pid_t> ended;
  const auto give_up = Clock::now() + std::chrono::seconds(5);
  while (ended.empty() && Clock::now() < give_up) {
    ended = copies.TakeEnded();
    usleep(2000);
  }
  EXPECT_EQ(ended, std::vector<pid_t>{copy});
  EXPECT_TRUE(copies.Running().empty());
  EXPECT_TRUE(Gone(copy));
}

TEST(ShowCopies, ACopyGetsTheArgumentsAndEnvironmentItIsGiven) {
  const testing_support::ScratchDir dir("show-copies");
  const std::string path = (dir.path() / "said").string();
  setenv("SHOW_COPY_WORD", "the show's", 1);
  ShowCopies copies("/bin/sh");
  const pid_t copy = copies.Start(
      {"-c", "echo \"$1 $SHOW_COPY_WORD $SHOW_COPY_INDEX\" > \"$0\"; ls /proc/self/fd >> \"$0\"",
       path, "arg"},
      {"SHOW_COPY_WORD=its own", "SHOW_COPY_INDEX=2"});
  unsetenv("SHOW_COPY_WORD");
  ASSERT_GT(copy, 0);
  ASSERT_TRUE(ReapedWithin(copy, std::chrono::seconds(5)));
  std::ifstream file(path);
  std::string first;
  std::getline(file, first);
  EXPECT_EQ(first, "arg its own 2");
  std::stringstream rest;
  rest << file.rdbuf();
  // 0, 1, 2, and the descriptor ls itself opened for /proc/self/fd.
  int descriptors = 0;
  for (std::string line; std::getline(rest, line);) ++descriptors;
  EXPECT_LE(descriptors, 4) << "the copy inherited descriptors of the show:\n" << rest.str();
}

TEST(ShowCopies, ACopyEndsWhenTheShowIsKilled) {
  // Orphaned copies come to this process, so that it can see them end.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t show = fork();
  ASSERT_GE(show, 0);
  if (show == 0) {
    ShowCopies copies("/bin/sleep");
    const pid_t copy = copies.Start({"30"}, {});
    if (write(pipe_fds[1], &copy, sizeof copy) != sizeof copy) _exit(1);
    for (;;) pause();
  }
  close(pipe_fds[1]);
  pid_t copy = -1;
  ASSERT_EQ(read(pipe_fds[0], &copy, sizeof copy), static_cast<ssize_t>(sizeof copy));
  close(pipe_fds[0]);
  // Held while the show, which never reaps it, is its parent.
  std::string error;
  const window_test::HeldProcess held = window_test::HeldProcess::ChildOf(show, copy, error);
  ASSERT_TRUE(held.Held()) << error;
  kill(show, SIGKILL);
  ASSERT_TRUE(ReapedWithin(show, std::chrono::seconds(5)));
  EXPECT_TRUE(ReapedWithin(copy, std::chrono::seconds(5)))
      << "the copy runs on after its show was killed";
  // One left running is this process's child now.
  if (held.Signal(SIGKILL)) ReapedWithin(copy, std::chrono::seconds(5));
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace shell

// Processes of another's, held: signalled while they run and never once they
// have ended, and held only when they are the child they were said to be.

#include "support/held_process.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>

namespace window_test {
namespace {

using std::chrono::milliseconds;

// A child of this process that starts a child of its own (which pauses until
// signalled) and reaps it only when told to through a pipe, answering once
// it has.
class Family {
 public:
  Family() {
    int ids[2];
    int reap[2];
    if (pipe(ids) != 0 || pipe(reap) != 0) return;
    answers_ = ids[0];
    parent_ = fork();
    if (parent_ == 0) {
      close(ids[0]);
      close(reap[1]);
      const pid_t parent = getpid();
      const pid_t child = fork();
      if (child == 0) {
        // It goes with its parent, which the test kills as it ends.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(1);
        for (;;) pause();
      }
      if (write(ids[1], &child, sizeof child) != sizeof child) _exit(1);
      char go = 0;
      if (read(reap[0], &go, 1) == 1 && waitpid(child, nullptr, 0) == child) {
        if (write(ids[1], &go, 1) != 1) _exit(1);
      }
      for (;;) pause();
    }
    close(ids[1]);
    close(reap[0]);
    reap_ = reap[1];
    if (read(ids[0], &child_, sizeof child_) != sizeof child_) child_ = -1;
  }
  ~Family() {
    if (parent_ > 0) {
      kill(parent_, SIGKILL);
      waitpid(parent_, nullptr, 0);
    }
    if (reap_ >= 0) close(reap_);
    if (answers_ >= 0) close(answers_);
  }

  pid_t Parent() const { return parent_; }
  pid_t Child() const { return child_; }
  // The parent reaps its child, which has ended; true once it has.
  bool Reap() const {
    char go = 1;
    return write(reap_, &go, 1) == 1 && read(answers_, &go, 1) == 1;
  }

 private:
  pid_t parent_ = -1;
  pid_t child_ = -1;
  int reap_ = -1;
  int answers_ = -1;
};

TEST(HeldProcess, SignalsTheChildWhileItRunsAndNotOnceItHasEnded) {
  const Family family;
  ASSERT_GT(family.Child(), 0);
  std::string error;
  const HeldProcess held = HeldProcess::ChildOf(family.Parent(), family.Child(), error);
  ASSERT_TRUE(held.Held()) << error;
  EXPECT_EQ(held.Pid(), family.Child());
  EXPECT_FALSE(held.Ended());
  EXPECT_EQ(ChildrenOf(family.Parent()), std::vector<pid_t>{family.Child()});

  ASSERT_TRUE(held.Signal(SIGKILL));
  // A zombie, not yet reaped: ended, and signalled no more.
  ASSERT_TRUE(held.WaitForEnd(milliseconds(5000)))
      << "the held child did not end within 5 s of SIGKILL";
  EXPECT_TRUE(ProcessEnded(family.Child()));
  EXPECT_FALSE(held.Signal(SIGTERM));
  // Reaped, its id free for another process: still nothing signalled.
  ASSERT_TRUE(family.Reap()) << "the parent did not reap its child";
  EXPECT_TRUE(ChildrenOf(family.Parent()).empty());
  EXPECT_TRUE(held.Ended());
  EXPECT_FALSE(held.Signal(SIGTERM));
}

TEST(HeldProcess, HoldsNothingButARunningChildOfTheParentNamed) {
  const Family family;
  ASSERT_GT(family.Child(), 0);
  {
    std::string error;
    const HeldProcess child = HeldProcess::ChildOf(family.Parent(), family.Child(), error);
    ASSERT_TRUE(child.Signal(SIGKILL)) << error;
    ASSERT_TRUE(child.WaitForEnd(milliseconds(5000))) << "not ended within 5 s of SIGKILL";
  }
  const Family running;
  ASSERT_GT(running.Child(), 0);
  const pid_t reaped = fork();
  if (reaped == 0) _exit(0);
  ASSERT_EQ(waitpid(reaped, nullptr, 0), reaped);
  struct Case {
    const char* name;
    pid_t parent;
    pid_t pid;
    const char* said;
  };
  const Case cases[] = {
      {"another's child", getpid(), running.Child(), "is a child of"},
      {"a child that has ended, not yet reaped", family.Parent(), family.Child(), "has ended"},
      {"no process id", getpid(), 0, "no process id"},
      {"a process that is no more", getpid(), reaped, "No such process"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const HeldProcess held = HeldProcess::ChildOf(c.parent, c.pid, error);
    EXPECT_FALSE(held.Held());
    EXPECT_TRUE(held.Ended());
    EXPECT_FALSE(held.Signal(0));
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace window_test

// The tests' child processes: a ChildProcess touches its own child only.

#include "support/child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <optional>
#include <string>

namespace window_test {
namespace {

using std::chrono::milliseconds;

TEST(ChildProcess, OneNeverStartedLeavesTheOtherChildrenToTheirOwn) {
  ChildProcess started;
  std::string error;
  ASSERT_TRUE(started.Start({"/bin/true"}, {}, {}, error)) << error;
  // Ended, and not yet reaped.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(started.Pid()), &info, WEXITED | WNOWAIT), 0);
  // (Never signalled here: a child with no number was once signalled as
  // kill(-1), every process of the machine.)
  ChildProcess never;
  EXPECT_FALSE(never.Running());
  const std::optional<int> status = started.WaitForExit(milliseconds(2000));
  ASSERT_TRUE(status.has_value()) << "another ChildProcess took the status of this one's child";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeWaitStatus(*status);
}

}  // namespace
}  // namespace window_test

#pragma once

// Processes of a test's child, as /proc tells of them: the copies a show
// starts, and whether one has ended.

#include <sys/types.h>

#include <vector>

namespace window_test {

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent);

// True when `pid` runs no more (gone, or a zombie waiting to be reaped).
bool Ended(pid_t pid);

}  // namespace window_test

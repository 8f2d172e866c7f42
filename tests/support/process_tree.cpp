/*
 * Answers questions about processes by id from their /proc stat lines, read afresh on each call,
 * so an answer can be out of date as soon as it is given.
 */
#include "process_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace window_test {

namespace {

// /proc/PID/stat, empty once the process is gone (even while it is read).
std::string ProcStat(const std::string& pid) {
  std::string text;
  const int fd = open(("/proc/" + pid + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[1024];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) text.assign(buffer, static_cast<size_t>(got));
  close(fd);
  return text;
}

}  // namespace

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string text = ProcStat(name);
    // The command name may itself hold spaces or ')', so fields are read after the last one: "12
    // (a) b) S 7" gives state S and parent 7. A process that vanished since the listing has no ')'
    // and is skipped.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent) {
      children.push_back(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return children;
}

bool Ended(pid_t pid) {
  const std::string text = ProcStat(std::to_string(pid));
  const size_t close = text.rfind(')');
  // No stat line counts as ended, and so does a zombie, which keeps its entry until reaped.
  return close == std::string::npos || text.compare(close + 1, 3, " Z ") == 0;
}

}  // namespace window_test

/*
 * Runs one program as a child inside a scratch directory, with its stdout and stderr sent to
 * files. Both ways of starting it share one fork and exec step: RunStill waits, reads the captures
 * back and deletes them, while StartStill returns the pid at once and leaves the caller to reap it
 * with WaitStill. The ScratchDir has to outlive the child, because its destructor deletes the
 * whole tree.
 */
#include "still_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace still_testing {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "still_test.XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

// Directory order is unspecified, so sort the result before comparing it with a fixed list.
std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

namespace {

void Redirect(const std::string& path, int target_fd) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) _exit(127);
  dup2(fd, target_fd);
  close(fd);
}

pid_t Spawn(const ScratchDir& dir, const std::vector<std::string>& args,
            const std::string& stdout_path, const std::string& stderr_path) {
  std::vector<char*> argv;
  std::string program = ATTRACTOR_STILL;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The chdir comes before the redirects, so a relative stdout_path is resolved inside the
    // scratch directory.
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    Redirect(stdout_path, STDOUT_FILENO);
    Redirect(stderr_path, STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
    // from the parent.
    _exit(127);
  }
  return pid;
}

}  // namespace

int WaitStill(pid_t pid) {
  int raw = 0;
  if (waitpid(pid, &raw, 0) != pid) return -1000;
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return -WTERMSIG(raw);
  return -1000;
}

Outcome RunStill(const ScratchDir& dir, const std::vector<std::string>& args,
                 const std::string& stdout_path) {
  // The captured output lives beside the scratch directory, not in it, so a
  // test can see exactly which files the binary left there.
  const std::string captured_out = dir.path().string() + ".out";
  const std::string captured_err = dir.path().string() + ".err";
  const pid_t pid =
      Spawn(dir, args, stdout_path.empty() ? captured_out : stdout_path, captured_err);
  Outcome outcome;
  const int status = WaitStill(pid);
  // Folds every negative result into -1: a child killed by signal 9 gives -9 from WaitStill and -1
  // here.
  outcome.status = status >= 0 ? status : -1;
  if (stdout_path.empty()) outcome.out = ReadFile(captured_out);
  outcome.err = ReadFile(captured_err);
  std::remove(captured_out.c_str());
  std::remove(captured_err.c_str());
  return outcome;
}

pid_t StartStill(const ScratchDir& dir, const std::vector<std::string>& args) {
  return Spawn(dir, args, "/dev/null", "/dev/null");
}

}  // namespace still_testing

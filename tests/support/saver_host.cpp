/*
 * Sets up a private folder under /tmp holding a HOME and a copy of the show, chooses the user a
 * daemon runs as, and watches processes through /proc. Make has to succeed before the rest of
 * SaverHome is used, because it fills in the paths and ids that WriteFile, AsUser and
 * ShowProcesses read. ShowProcesses recognises the show by the path of the copy and leaves the
 * question of life to ProcessAlive, which shares its parsing of the stat line with CpuShare.
 */
#include "saver_host.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace window_test {

namespace {

namespace fs = std::filesystem;

// The fields of /proc/PID/stat after the command's parentheses.
std::vector<std::string> StatFields(pid_t pid) {
  const std::string text = testing_support::ReadFile("/proc/" + std::to_string(pid) + "/stat");
  std::vector<std::string> fields;
  // A command's name may hold spaces and parentheses itself, so the last ')' ends it: "12 (a) b) S
  // 1" gives "S" and "1". The text of a process that has gone is empty and gives no fields.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return fields;
  std::istringstream rest(text.substr(close + 1));
  for (std::string field; rest >> field;) fields.push_back(field);
  return fields;
}

}  // namespace

bool SaverHome::Make(std::string& error) {
  // In /tmp whatever TMPDIR says: the daemon's user must reach it.
  if (!testing_support::MakeScratchDir(folder_, "attractor-saver", "/tmp", error)) return false;
  const std::string folder = folder_->path().string();
  home_ = folder + "/home";
  show_ = folder + "/attractor-show";
  std::error_code failed;
  fs::create_directory(home_, failed);
  fs::copy_file(ATTRACTOR_SHOW, show_, failed);
  if (failed) {
    error = "cannot copy the show into " + folder + ": " + failed.message();
    return false;
  }
  // mkdtemp leaves the folder at mode 0700, which would keep the daemon's user from both the HOME
  // and the copy.
  chmod(folder.c_str(), 0755);
  chmod(show_.c_str(), 0755);
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    if (nobody == nullptr || nogroup == nullptr) {
      error = "no user nobody or group nogroup to run the daemon as";
      return false;
    }
    uid_ = nobody->pw_uid;
    gid_ = nogroup->gr_gid;
  } else {
    uid_ = geteuid();
    gid_ = getegid();
  }
  if (chown(home_.c_str(), uid_, gid_) != 0) {
    error = "cannot give " + home_ + " to the daemon's user";
    return false;
  }
  return true;
}

bool SaverHome::WriteFile(const std::string& name, const std::string& text) const {
  const std::string path = home_ + "/" + name;
  {
    std::ofstream out(path);
    out << text;
    if (!out) return false;
  }
  return chown(path.c_str(), uid_, gid_) == 0;
}

std::vector<std::string> SaverHome::AsUser(const std::vector<std::string>& argv) const {
  if (geteuid() != 0) return argv;
  // setpriv execs the command, so the process started here becomes the command itself;
  // --clear-groups drops root's supplementary groups too.
  std::vector<std::string> run = {"/usr/bin/setpriv", "--reuid=" + std::to_string(uid_),
                                  "--regid=" + std::to_string(gid_), "--clear-groups"};
  run.insert(run.end(), argv.begin(), argv.end());
  return run;
}

std::vector<pid_t> SaverHome::ShowProcesses() const {
  std::vector<pid_t> pids;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline");
    std::string first;
    // Arguments in cmdline end in NUL, so this reads argv[0] alone. It stays empty for a process
    // that has just gone, which then matches nothing.
    std::getline(in, first, '\0');
    const pid_t pid = std::atoi(name.c_str());
    if (first == show_ && ProcessAlive(pid)) pids.push_back(pid);
  }
  return pids;
}

bool ProcessAlive(pid_t pid) {
  const std::vector<std::string> fields = StatFields(pid);
  return !fields.empty() && fields[0] != "Z" && fields[0] != "X";
}

double CpuShare(pid_t pid, std::chrono::milliseconds span) {
  // utime and stime are fields 14 and 15 of the whole line, 12 and 13 here.
  const auto ticks = [pid] {
    const std::vector<std::string> f = StatFields(pid);
    return f.size() > 12 ? std::stod(f[11]) + std::stod(f[12]) : 0.0;
  };
  const double before = ticks();
  std::this_thread::sleep_for(span);  // the span measured, not a wait for an event
  const double used = ticks() - before;
  // With 100 ticks a second, 50 ticks over 1000 ms give 50 / 100 / 1.0 = 0.5. Several busy threads
  // can take it above 1.
  return used / static_cast<double>(sysconf(_SC_CLK_TCK)) /
         std::chrono::duration<double>(span).count();
}

}  // namespace window_test

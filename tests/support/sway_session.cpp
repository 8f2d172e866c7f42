/*
 * Lays out a temporary folder, starts sway in it and learns the display and IPC socket from the
 * line that sway's exec writes to descriptor 3. Command then wraps programs in a clean environment
 * holding those values, which is how swaymsg, grim and a test's own programs reach this
 * compositor. A windowed session first starts an outer headless sway and runs the inner one as its
 * client. Start has to succeed before the session can be used, and the destructor stops the
 * compositors before it removes the folder.
 */
#include "sway_session.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace wayland_test {

namespace {

namespace fs = std::filesystem;

// The unprivileged user everything in the session runs as, when the test
// runs as root.
constexpr const char* kUser = "nobody";
constexpr const char* kGroup = "nogroup";

// A folder or file for the session's user: `mode`, and owned by that user.
bool HandOver(const std::string& path, mode_t mode, bool as_nobody, std::string& error) {
  if (chmod(path.c_str(), mode) != 0) {
    error = "chmod " + path + " failed";
    return false;
  }
  if (!as_nobody) return true;
  // Giving a file to another user needs root, and `as_nobody` is set only when the test runs as
  // root; otherwise the file already belongs to the right user.
  const passwd* user = getpwnam(kUser);
  const group* group = getgrnam(kGroup);
  if (user == nullptr || group == nullptr ||
      chown(path.c_str(), user->pw_uid, group->gr_gid) != 0) {
    error = std::string("cannot hand ") + path + " to " + kUser + ":" + kGroup;
    return false;
  }
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

// A binary PPM (P6, 8 bits a channel), as grim writes it.
bool ReadPpm(const std::string& path, Screenshot& shot) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max_value = 0;
  in >> magic >> shot.width >> shot.height >> max_value;
  // The >> operator stops right after 255 and leaves the separator unread. Exactly one character
  // is skipped, because the first pixel byte may itself have the value of a space or newline.
  in.get();  // the one white-space character before the pixels
  if (!in || magic != "P6" || max_value != 255 || shot.width <= 0 || shot.height <= 0) {
    return false;
  }
  const size_t count = static_cast<size_t>(shot.width) * shot.height;
  std::string bytes(count * 3, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return false;
  shot.pixels.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // The cast to uint8_t comes first because plain char may be signed, and a byte such as 0xF0
    // would then spread ones over the higher channels. Bytes 20 40 80 (hex) give 0x204080, the
    // form of kBackground.
    const auto channel = [&](size_t k) { return static_cast<uint32_t>(uint8_t(bytes[i * 3 + k])); };
    shot.pixels[i] = channel(0) << 16 | channel(1) << 8 | channel(2);
  }
  return true;
}

}  // namespace

bool SwaySession::Installed(std::string& missing) {
  return window_test::Installed({"/usr/bin/sway", "/usr/bin/swaymsg", "/usr/bin/grim"}, missing);
}

bool SwaySession::Start(std::string& error, const SessionOutputs& outputs) {
  if (!Installed(error)) return false;
  as_nobody_ = geteuid() == 0;
  // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char pattern[] = "/tmp/attractor-sway-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    error = "cannot make a temporary folder";
    return false;
  }
  folder_ = pattern;
  runtime_dir_ = folder_ + "/runtime";
  home_ = folder_ + "/home";
  const std::string config = folder_ + "/config";
  // sway's exec runs once the compositor is up; fd 3 is the test's pipe.
  const std::string config_text =
      "xwayland disable\n"
      "output * mode " +
      outputs.mode +
      "\n"
      "output * bg #204080 solid_color\n"
      "exec printf '%s %s\\n' \"$WAYLAND_DISPLAY\" \"$SWAYSOCK\" >&3\n";
  // mkdtemp makes the folder 0700, so it is opened to 0755 for the session's user to pass through,
  // while its owner stays the same. The runtime directory and home do change owner, since programs
  // in the session write there. The steps run in order and stop at the first failure.
  if (mkdir(runtime_dir_.c_str(), 0700) != 0 || mkdir(home_.c_str(), 0700) != 0 ||
      !WriteFile(config, config_text) || !HandOver(folder_, 0755, false, error) ||
      !HandOver(runtime_dir_, 0700, as_nobody_, error) ||
      !HandOver(home_, 0700, as_nobody_, error) || !HandOver(config, 0644, false, error)) {
    // mkdir and WriteFile leave no message of their own, so an empty `error` gets this general
    // one.
    if (error.empty()) error = "cannot lay out the session's folder " + folder_;
    return false;
  }
  // With these wlroots starts without a screen, input devices or a GPU: pixman renders in
  // software.
  const std::vector<std::string> headless = {"WLR_BACKENDS=headless", "WLR_LIBINPUT_NO_DEVICES=1",
                                             "WLR_RENDERER=pixman"};
  if (!outputs.windowed) {
    std::vector<std::string> extra = headless;
    extra.push_back("WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.count));
    return StartSway(sway_, config, extra, display_, ipc_socket_, error);
  }
  // Floating, each window takes the size its output's mode asks for.
  const std::string outer_config = folder_ + "/outer-config";
  // The outer display stays local and never goes into display_, which Command hands to the
  // session's programs: they must connect to the inner sway. Only the outer IPC socket is kept,
  // for CloseOutput.
  std::string outer_display;
  if (!WriteFile(outer_config,
                 "xwayland disable\n"
                 "for_window [app_id=\"wlroots\"] floating enable\n"
                 "exec printf '%s %s\\n' \"$WAYLAND_DISPLAY\" \"$SWAYSOCK\" >&3\n") ||
      !HandOver(outer_config, 0644, false, error)) {
    if (error.empty()) error = "cannot write " + outer_config;
    return false;
  }
  std::vector<std::string> extra = headless;
  extra.push_back("WLR_HEADLESS_OUTPUTS=1");
  if (!StartSway(outer_, outer_config, extra, outer_display, outer_ipc_socket_, error)) {
    return false;
  }
  // The outer sway must have reported ready by now, because the inner one connects to its display
  // as a Wayland client and opens one window for each output.
  return StartSway(sway_, config,
                   {"WAYLAND_DISPLAY=" + outer_display, "WLR_BACKENDS=wayland",
                    "WLR_RENDERER=pixman", "WLR_WL_OUTPUTS=" + std::to_string(outputs.count)},
                   display_, ipc_socket_, error);
}

bool SwaySession::StartSway(ChildProcess& sway, const std::string& config,
                            const std::vector<std::string>& extra, std::string& display,
                            std::string& ipc_socket, std::string& error) {
  // Command runs before this sway's display and socket are known, so they are missing from its
  // environment; what it needs to connect to comes in `extra`.
  if (!sway.Start(Command({"/usr/bin/sway", "-c", config}, extra), {}, {}, error)) return false;
  const std::optional<std::string> ready = sway.LineOnFd3(std::chrono::seconds(10));
  if (!ready || ready->find(' ') == std::string::npos) {
    error = "sway did not report ready within 10 s; its stderr: " + sway.Stderr();
    return false;
  }
  // Only the first space splits the line: "wayland-1 /tmp/a b.sock" gives the display "wayland-1"
  // and the socket "/tmp/a b.sock".
  display = ready->substr(0, ready->find(' '));
  ipc_socket = ready->substr(ready->find(' ') + 1);
  return true;
}

bool SwaySession::CloseOutput(const std::string& name) {
  // The outer socket is set only in a windowed session, so any other session answers false here.
  // For WL-1 the criteria below match the title "wlroots - WL-1".
  if (outer_ipc_socket_.empty()) return false;
  // To the outer sway (the later SWAYSOCK wins), which has the window.
  const std::vector<std::string> argv =
      Command({"/usr/bin/swaymsg", "[title=\"wlroots - " + name + "\"] kill"},
              {"SWAYSOCK=" + outer_ipc_socket_});
  ChildProcess swaymsg;
  std::string error;
  if (!swaymsg.Start(argv, {}, {}, error)) return false;
  const std::optional<int> status = swaymsg.WaitForExit(std::chrono::seconds(5));
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

SwaySession::~SwaySession() {
  // The inner sway goes first, as it is a client of the outer one and would lose its display if
  // the order were reversed. A compositor that was not started is skipped.
  for (ChildProcess* sway : {&sway_, &outer_}) {
    if (sway->Pid() > 0 && sway->Running()) {
      sway->Signal(SIGTERM);
      sway->WaitForExit(std::chrono::seconds(5));
    }
  }
  if (!folder_.empty()) {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

std::string SwaySession::Install(const std::string& path) {
  // Only the file name is kept, so a second program of the same name replaces the first copy.
  // copy_file throws when it fails, as no error_code is passed.
  const std::string copy = folder_ + "/" + fs::path(path).filename().string();
  fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  return copy;
}

std::string SwaySession::MakeFifo(const std::string& name) {
  const std::string path = folder_ + "/" + name;
  std::string ignored;
  // mkfifo's mode is cut by the umask, and HandOver's chmod then sets exactly 0600. An empty
  // string means failure.
  if (mkfifo(path.c_str(), 0600) != 0 || !HandOver(path, 0600, as_nobody_, ignored)) return "";
  return path;
}

std::vector<std::string> SwaySession::Command(const std::vector<std::string>& argv,
                                              const std::vector<std::string>& extra) const {
  // The result reads: env -i, NAME=value entries, setpriv with its options when root, then `argv`.
  // env takes the first word without "=" as the program, so the entries have to come before
  // setpriv.
  std::vector<std::string> command = {"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "HOME=" + home_,
                                      "XDG_RUNTIME_DIR=" + runtime_dir_};
  // Both are empty while Start is still bringing up a compositor, and are then left out rather
  // than passed as empty values.
  if (!display_.empty()) command.push_back("WAYLAND_DISPLAY=" + display_);
  if (!ipc_socket_.empty()) command.push_back("SWAYSOCK=" + ipc_socket_);
  // Added after the session's own entries so that a repeated name in `extra` overrides them, which
  // CloseOutput relies on for SWAYSOCK.
  command.insert(command.end(), extra.begin(), extra.end());
  if (as_nobody_) {
    for (const char* word :
         {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"}) {
      command.emplace_back(word);
    }
  }
  command.insert(command.end(), argv.begin(), argv.end());
  return command;
}

bool SwaySession::RunToEnd(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                           std::string* error) {
  ChildProcess child;
  std::string start_error;
  if (!child.Start(Command(argv), {}, {}, start_error)) {
    if (error != nullptr) *error = start_error;
    return false;
  }
  // No status means the limit passed with the child still running; that case gets its own message
  // below.
  const std::optional<int> status = child.WaitForExit(limit);
  const bool ok = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
  if (!ok && error != nullptr) {
    std::string what = argv[0];
    if (status) {
      what += ' ';
      what += window_test::DescribeWaitStatus(*status);
    } else {
      what += " still runs after " + std::to_string(limit.count()) + " ms";
    }
    what += "; its stderr: ";
    what += child.Stderr();
    *error = what;
  }
  return ok;
}

bool SwaySession::Swaymsg(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/swaymsg"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunToEnd(argv, std::chrono::seconds(5), nullptr);
}

bool SwaySession::TakeScreenshot(Screenshot& shot, std::string& error, const std::string& output,
                                 bool with_cursor) {
  // grim runs as the session's user, who can write in the runtime directory but not in the folder
  // above it when the test is root. The name is fixed, so each screenshot overwrites the last.
  const std::string path = runtime_dir_ + "/screenshot.ppm";
  std::vector<std::string> argv = {"/usr/bin/grim", "-t", "ppm"};
  if (with_cursor) argv.push_back("-c");
  if (!output.empty()) argv.insert(argv.end(), {"-o", output});
  argv.push_back(path);
  if (!RunToEnd(argv, std::chrono::seconds(5), &error)) return false;
  if (!ReadPpm(path, shot)) {
    error = "grim's picture " + path + " is not a PPM of 8-bit channels";
    return false;
  }
  return true;
}

::testing::AssertionResult EndsWithStatusZero(ChildProcess& process,
                                              std::chrono::milliseconds limit,
                                              const std::string& cause) {
  // There are three outcomes: still running at the limit, ended with status 0, or ended in another
  // way, where the message adds the process's stderr.
  const std::optional<int> status = process.WaitForExit(limit);
  if (!status.has_value()) {
    return ::testing::AssertionFailure()
           << cause << " did not end it within " << limit.count() << " ms";
  }
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << cause << ": it " << window_test::DescribeWaitStatus(*status)
         << "; stderr: " << process.Stderr();
}

}  // namespace wayland_test

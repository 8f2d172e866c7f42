// attractor-still's picture file: what it writes to, what it leaves, and how
// it says what went wrong.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "still/atomic_file.h"
#include "support/own_mounts.h"
#include "support/still_process.h"

namespace still_testing {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A small picture, written in a blink.
const Args kSmallRun = {"--scene", "16", "--points", "2000", "--size", "64x48"};
// A picture of about 40 KB, larger than the small limits below.
const Args kLargeRun = {"--scene", "16", "--points", "200000"};
// A run that only a signal ends.
const Args kEndlessRun = {"--scene", "27", "--points", "9223372036854775807"};

// The first list is taken by value, so the shared constants stay as they are and the extra options
// come last.
Args With(Args args, const Args& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The bytes of `run`'s picture, written to a fresh regular file.
std::string PictureOf(const Args& run) {
  // The scratch directory goes when this returns, after its bytes are read. Comparing against this
  // picture relies on equal arguments giving equal bytes.
  ScratchDir dir;
  const Outcome r = RunStill(dir, With(run, {"--output", "reference.png"}));
  EXPECT_EQ(r.status, 0) << r.err;
  return ReadFile(dir.path() / "reference.png");
}

// Counts newline characters, so a last line without one is not counted. A result of 1 therefore
// also shows that the message was ended properly.
size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Every name below `root`, links not followed, sorted.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    names.push_back(entry.path().lexically_relative(root).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The dot after the name keeps "target.png" itself from matching, while ".target.png.Ab3xYz" does.
// It fits only runs whose output is target.png.
bool HasTemporary(const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [](const std::string& n) { return n.starts_with(".target.png."); });
}

void WriteText(const fs::path& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// Enough to tell a node kept from one replaced: a regular file renamed over it changes the type
// bits in the mode, and a fresh node of the same kind has another inode.
struct NodeId {
  mode_t mode;
  dev_t rdev;
  ino_t ino;
  bool operator==(const NodeId&) const = default;
};

// Uses lstat, so a symbolic link put in the node's place would be seen as itself and not as what
// it leads to.
NodeId IdOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return {st.st_mode, st.st_rdev, st.st_ino};
}

// A device node of our own, the same device as /dev/null or /dev/full, so
// that a fault cannot harm the machine's.
TEST(StillOutput, ADeviceIsWrittenInPlaceAndStaysADevice) {
  struct Case {
    const char* device;
    unsigned minor;
    int status;
    const char* message;  // a part of it, or "" for none
  };
  const Case cases[] = {
      {"null", 3, 0, ""},
      {"full", 7, 1, "cannot write 'full': No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    ScratchDir dir;
    const fs::path node = dir.path() / c.device;
    // On Linux, major 1 with minor 3 is the null device and with minor 7 the full one, whose
    // writes fail with ENOSPC.
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, c.minor)) != 0) {
      GTEST_SKIP() << "cannot make a device node here (" << std::strerror(errno)
                   << "); this needs root";
    }
    const NodeId before = IdOf(node);
    const Outcome r = RunStill(dir, With(kSmallRun, {"--output", c.device}));
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.message == '\0') {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    }
    EXPECT_EQ(IdOf(node), before) << "the device node was replaced";
    EXPECT_EQ(dir.Names(), std::vector<std::string>{c.device});
  }
}

// Reads a FIFO until the writer is gone and `finished` is set.
class FifoReader {
 public:
  // Opening without blocking lets the read end open before there is a writer. The thread starts in
  // the initializer list and checks the descriptor itself, so a failed open ends it at once.
  explicit FifoReader(const fs::path& fifo)
      : fd_(open(fifo.c_str(), O_RDONLY | O_NONBLOCK)), thread_([this] { Read(); }) {}
  ~FifoReader() { Finish(); }
  // Stops at the end of what has been written; what was read.
  const std::string& Finish() {
    // Can be called twice, as the destructor does after a test has: by then the thread is not
    // joinable and the descriptor is -1. The data is handed out only after the join, so no lock is
    // needed; the reference lasts as long as the reader.
    finished_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return data_;
  }
  bool ok() const { return fd_ >= 0; }

 private:
  void Read() {
    if (fd_ < 0) return;
    char buffer[8192];
    for (;;) {
      // The flag must be taken before the read. If the writer sent its last bytes just after an
      // empty read and the flag were looked at only then, the loop would end without them; this
      // way one more full read follows the flag.
      const bool last_round = finished_;  // the writer had exited before this read
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) {
        data_.append(buffer, static_cast<size_t>(n));
        continue;
      }
      // Both 0 (no writer) and -1 (a writer, but nothing to read yet) come here, and neither means
      // the end until the flag was set.
      if (last_round) return;
      pollfd p{fd_, POLLIN, 0};
      // The wait is at most 20 ms, so the flag is noticed even when no data arrives.
      poll(&p, 1, 20);
    }
  }

  int fd_;
  std::atomic<bool> finished_ = false;
  std::string data_;
  // Declared last, so that the descriptor, the flag and the buffer are initialized before the
  // thread that uses them starts.
  std::thread thread_;
};

TEST(StillOutput, AFifoIsWrittenInPlaceAndStaysAFifo) {
  ScratchDir dir;
  const fs::path fifo = dir.path() / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
  const NodeId before = IdOf(fifo);
  // The reader has to exist before the run: opening a FIFO for writing normally blocks until
  // someone reads, and a pipe holds only so much before writes block too.
  FifoReader reader(fifo);
  ASSERT_TRUE(reader.ok()) << std::strerror(errno);
  const Outcome r = RunStill(dir, With(kSmallRun, {"--output", "pipe"}));
  // RunStill has waited for the process, so everything it wrote is already in the pipe or read.
  const std::string& received = reader.Finish();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(received, PictureOf(kSmallRun));
  EXPECT_EQ(IdOf(fifo), before) << "the FIFO was replaced";
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"pipe"});
}

TEST(StillOutput, ASymbolicLinkIsFollowedAndTheFileItLeadsToIsReplaced) {
  struct Link {
    std::string path;
    std::string text;  // "@" stands for the scratch directory's absolute path
  };
  struct Case {
    const char* what;
    std::vector<std::string> folders;
    std::vector<Link> links;
    std::string output;
    std::string real;  // the file the links lead to
    bool real_exists;
  };
  // A relative text counts from the link's own folder. For "sub/link.png" the text "../real.png"
  // leads to real.png in the scratch directory; counted from the working directory it would lead
  // outside it.
  const Case cases[] = {
      {"beside it", {}, {{"link.png", "real.png"}}, "link.png", "real.png", true},
      {"relative to the link's folder",
       {"sub"},
       {{"sub/link.png", "../real.png"}},
       "sub/link.png",
       "real.png",
       true},
      {"absolute",
       {"elsewhere"},
       {{"link.png", "@/elsewhere/real.png"}},
       "link.png",
       "elsewhere/real.png",
       true},
      {"a chain of links",
       {"sub", "far"},
       {{"first.png", "sub/second.png"}, {"sub/second.png", "../far/real.png"}},
       "first.png",
       "far/real.png",
       true},
      {"to a file not made yet", {}, {{"link.png", "made.png"}}, "link.png", "made.png", false},
  };
  const std::string picture = PictureOf(kSmallRun);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    for (const std::string& folder : c.folders) fs::create_directory(dir.path() / folder);
    if (c.real_exists) WriteText(dir.path() / c.real, "old");
    std::vector<std::string> texts;
    for (const Link& link : c.links) {
      std::string text = link.text;
      // Only the "@" is cut off, so "@/elsewhere/real.png" keeps its slash and becomes an absolute
      // path.
      if (text.starts_with("@")) text = dir.path().string() + text.substr(1);
      fs::create_symlink(text, dir.path() / link.path);
      texts.push_back(text);
    }
    // Taken after the setup and before the run, over all folders, so a temporary left beside a
    // link or beside the real file shows up. Only a file not made yet may add a name.
    std::vector<std::string> expected_tree = Tree(dir.path());
    if (!c.real_exists) expected_tree.push_back(c.real);
    std::sort(expected_tree.begin(), expected_tree.end());

    const Outcome r = RunStill(dir, With(kSmallRun, {"--output", c.output}));
    ASSERT_EQ(r.status, 0) << r.err;
    for (size_t i = 0; i < c.links.size(); ++i) {
      const fs::path link = dir.path() / c.links[i].path;
      // Asserted, because read_symlink throws on anything that is not a link.
      ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link))) << link << " was replaced";
      EXPECT_EQ(fs::read_symlink(link).string(), texts[i]);
    }
    EXPECT_EQ(ReadFile(dir.path() / c.real), picture);
    EXPECT_EQ(Tree(dir.path()), expected_tree) << "a file was left or lost";
  }
}

TEST(StillOutput, ADirectoryIsRefusedAndLeftAlone) {
  const char* const outputs[] = {"folder", "folder/", "link", "link/"};
  for (const char* output : outputs) {
    SCOPED_TRACE(output);
    ScratchDir dir;
    fs::create_directory(dir.path() / "folder");
    fs::create_directory_symlink("folder", dir.path() / "link");
    const std::vector<std::string> before = Tree(dir.path());
    const Outcome r = RunStill(dir, With(kSmallRun, {"--output", output}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("directory"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(std::string("'") + output + "'"), std::string::npos) << r.err;
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    EXPECT_EQ(Tree(dir.path()), before);
  }
}

// A folder on the way that is not there is named, not taken for a file
// system's fault ("Is a directory", "No such file or directory").
TEST(StillOutput, AMissingFolderIsNamedAsMissing) {
  struct Case {
    std::string output;
    std::string said;
  };
  const Case cases[] = {
      {"not-there/", "cannot write 'not-there/': there is no folder 'not-there'"},
      {"not-there/x.png", "cannot write 'not-there/x.png': there is no folder 'not-there'"},
      {"folder/a/b/x.png", "cannot write 'folder/a/b/x.png': there is no folder 'folder/a'"},
      {"folder/new\nline/x.png",
       "cannot write $'folder/new\\nline/x.png': there is no folder $'folder/new\\nline'"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    fs::create_directory(dir.path() / "folder");
    const std::vector<std::string> before = Tree(dir.path());
    const Outcome r = RunStill(dir, With(kSmallRun, {"--output", c.output}));
    EXPECT_EQ(r.status, 1) << c.output;
    EXPECT_EQ(r.err, "attractor-still: " + c.said + "\n");
    EXPECT_EQ(Tree(dir.path()), before) << c.output;
  }
}

// The run does not wait for a reader that is not there.
TEST(StillOutput, AFifoThatNothingReadsIsOneLineAndStatusOne) {
  ScratchDir dir;
  ASSERT_EQ(mkfifo((dir.path() / "f.png").c_str(), 0600), 0) << std::strerror(errno);
  const Outcome r = RunStill(dir, With(kSmallRun, {"--output", "f.png"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "attractor-still: cannot write 'f.png': it is a FIFO that nothing read within 5 s\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"f.png"});
}

TEST(StillOutput, ATargetNameOfTheLongestLegalLengthIsWritten) {
  std::string accented;  // 2-byte characters, so the temporary's cut meets one
  for (int i = 0; i < 125; ++i) accented += "\xC3\xA9";
  // Both names are 255 bytes: 251 + 4 for the first, 125 x 2 + 5 for the second. The limit counts
  // bytes, not characters. The temporary's name adds to the target's, so it fits only if it is
  // shortened.
  const std::string names[] = {std::string(251, 'a') + ".png", accented + "x.png"};
  const std::string picture = PictureOf(kSmallRun);
  for (const std::string& name : names) {
    ASSERT_EQ(name.size(), 255u);
    ScratchDir dir;
    WriteText(dir.path() / name, "old");
    const Outcome r = RunStill(dir, With(kSmallRun, {"--output", name}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir.path() / name), picture);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
  }
  ScratchDir dir;
  // One byte over: 252 + 4 = 256.
  const Outcome r = RunStill(dir, With(kSmallRun, {"--output", std::string(252, 'a') + ".png"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("File name too long"), std::string::npos) << r.err;
  EXPECT_TRUE(dir.Names().empty());
}

TEST(StillOutput, TheTemporaryNameIsHiddenUniqueAndNeverLongerThanTheFolderAllows) {
  std::string accented;
  // 127 x 2 = 254 bytes, and the "x" added below makes 255.
  for (int i = 0; i < 127; ++i) accented += "\xC3\xA9";
  struct Case {
    std::string base;
    size_t name_max;
    std::string expected;
  };
  // Built by appending: g++ 12 warns falsely about "." + std::string.
  const auto hidden = [](const std::string& kept) {
    std::string name(1, '.');
    name.append(kept).append(".Ab3xYz");
    return name;
  };
  // The leading dot and ".Ab3xYz" take 8 bytes, which leaves 255 - 8 = 247 for the base name. In
  // the accented name byte 247 is the first half of a character, so 246 bytes are kept and the
  // result is 254 long. With a limit of 8 nothing of the base is left, and only the two dots and
  // the suffix remain.
  const Case cases[] = {
      {"Hop3.png", 255, ".Hop3.png.Ab3xYz"},
      {std::string(247, 'a'), 255, hidden(std::string(247, 'a'))},
      {std::string(255, 'a'), 255, hidden(std::string(247, 'a'))},
      // Cut before the character the limit falls inside, not through it.
      {accented + "x", 255, hidden(accented.substr(0, 246))},
      {"x.png", 8, "..Ab3xYz"},
  };
  for (const Case& c : cases) {
    const std::string name = still::TemporaryName(c.base, "Ab3xYz", c.name_max);
    EXPECT_EQ(name, c.expected) << c.base.size() << " bytes";
    EXPECT_LE(name.size(), c.name_max);
  }
}

TEST(StillOutput, DashWritesToStandardOutput) {
  ScratchDir dir;
  const Outcome r = RunStill(dir, With(kSmallRun, {"--output", "-"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, PictureOf(kSmallRun));
  EXPECT_TRUE(dir.Names().empty());
  // "./-" is a file's name, not standard output: one that is no PNG's name.
  const Outcome named = RunStill(dir, With(kSmallRun, {"--output", "./-"}));
  EXPECT_EQ(named.status, 2) << named.err;
  EXPECT_EQ(named.out, "");
  EXPECT_TRUE(dir.Names().empty());
}

// A file the picture is written to is named as a PNG; a device, a FIFO and
// "-" are written whatever their names (the tests above: /dev/null,
// /dev/stdout, a FIFO named "pipe").
TEST(StillOutput, AFileNameThatDoesNotEndInPngIsRefusedOnOneLine) {
  struct Case {
    std::string output;
    bool written;
  };
  const Case cases[] = {
      {"out.jpg", false}, {"out", false},         {"out.png.txt", false}, {"png", false},
      {"old.txt", false}, {"sub/out.gif", false}, {"out.png", true},      {"OUT.PNG", true},
      {"x.pNg", true},    {"sub/out.png", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    ScratchDir dir;
    fs::create_directory(dir.path() / "sub");
    WriteText(dir.path() / "old.txt", "old");
    const std::vector<std::string> before = Tree(dir.path());
    const Outcome r = RunStill(dir, With(kSmallRun, {"--output", c.output}));
    if (c.written) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(ReadFile(dir.path() / c.output), PictureOf(kSmallRun));
      continue;
    }
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "attractor-still: --output '" + c.output +
                         "' does not end in .png: the picture is a PNG (- writes it to standard "
                         "output) (see --help)\n");
    EXPECT_EQ(Tree(dir.path()), before) << "a file was made or changed";
    EXPECT_EQ(ReadFile(dir.path() / "old.txt"), "old");
  }
}

TEST(StillOutput, DevStdoutReachesTheFileStandardOutputIs) {
  ScratchDir dir;
  // A second directory holds the redirected output, so that a temporary made beside that file and
  // left there would be seen apart from one in the working directory.
  ScratchDir elsewhere;
  const fs::path file = elsewhere.path() / "out.png";
  const Outcome r = RunStill(dir, With(kSmallRun, {"--output", "/dev/stdout"}), file.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadFile(file), PictureOf(kSmallRun));
  EXPECT_EQ(elsewhere.Names(), std::vector<std::string>{"out.png"});
  EXPECT_TRUE(dir.Names().empty());
}

TEST(StillOutput, NoPictureIsWrittenToATerminal) {
  // O_NOCTTY keeps the terminal from becoming this process's controlling one. O_NONBLOCK makes the
  // read below fail at once when nothing has arrived, where it would otherwise hang.
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(terminal, 0) << std::strerror(errno);
  // The other end cannot be opened by its path until both of these calls have succeeded.
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string terminal_path = ptsname(terminal);
  for (const char* output : {"-", "/dev/stdout"}) {
    SCOPED_TRACE(output);
    ScratchDir dir;
    const Outcome r = RunStill(dir, With(kSmallRun, {"--output", output}), terminal_path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("terminal"), std::string::npos) << r.err;
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    char byte;
    EXPECT_EQ(read(terminal, &byte, 1), -1) << "something reached the terminal";
    EXPECT_TRUE(dir.Names().empty());
  }
  close(terminal);
}

// The signals that end a process by default, found by trying each on a child
// (SIGKILL aside: nothing can catch it; nor the C library's own, between 31
// and SIGRTMIN).
std::vector<int> SignalsThatEndAProcess() {
  std::vector<int> found;
  for (int s = 1; s <= SIGRTMAX; ++s) {
    if (s == SIGKILL || (s > SIGSYS && s < SIGRTMIN)) continue;
    const pid_t child = fork();
    if (child == 0) {
      signal(s, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      // A signal blocked in the parent would stay pending in the child after raise, and the child
      // would seem to survive it.
      sigprocmask(SIG_SETMASK, &none, nullptr);
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      raise(s);
      _exit(0);
    }
    int status = 0;
    // WUNTRACED makes the wait return for signals that stop a process, such as SIGTSTP; without it
    // the test would hang on the stopped child. Such a child is killed and its signal not
    // recorded.
    waitpid(child, &status, WUNTRACED);
    if (WIFSTOPPED(status)) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    } else if (WIFSIGNALED(status) && WTERMSIG(status) == s) {
      found.push_back(s);
    }
  }
  return found;
}

std::string SignalName(int s) {
  // The abbreviation comes without its prefix, "TERM" for SIGTERM, and is null for a number
  // without a name, such as the real-time signals.
  const char* name = sigabbrev_np(s);
  return name != nullptr ? std::string("SIG") + name : "signal " + std::to_string(s);
}

// A run killed by `s` once its temporary file exists; what it ended with.
int KillMidRun(const ScratchDir& dir, int s) {
  const pid_t pid = StartStill(dir, With(kEndlessRun, {"--output", "target.png"}));
  const bool started = WaitForNames(dir, HasTemporary, std::chrono::seconds(10));
  // Sent even if no temporary appeared, since the run would otherwise never end and the wait below
  // would hang. The failure is reported only once the process is gone.
  kill(pid, s);
  const int status = WaitStill(pid);
  EXPECT_TRUE(started) << "no temporary file appeared within 10 s";
  return status;
}

TEST(StillOutput, EverySignalThatEndsTheRunRemovesTheTemporaryFileFirst) {
  const std::vector<int> signals = SignalsThatEndAProcess();
  // A check on the probe itself: if it found too few signals, the loop below would pass while
  // testing little.
  for (int s : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ,
                SIGXCPU, SIGVTALRM, SIGPROF, SIGRTMIN}) {
    ASSERT_NE(std::find(signals.begin(), signals.end(), s), signals.end()) << SignalName(s);
  }
  for (int s : signals) {
    SCOPED_TRACE(SignalName(s));
    ScratchDir dir;
    WriteText(dir.path() / "target.png", "old");
    const int status = KillMidRun(dir, s);
    // Where this build's runtime handles a signal itself (a sanitizer's
    // SIGSEGV report), that handler has the last word; elsewhere the run
    // ends by the signal, as it would have without a temporary file.
    struct sigaction here {};
    sigaction(s, nullptr, &here);
    if (here.sa_handler == SIG_DFL) {
      // WaitStill gives a death by signal as the negated number, so SIGTERM is -15.
      EXPECT_EQ(status, -s);
    } else {
      EXPECT_NE(status, 0);
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"target.png"});
    EXPECT_EQ(ReadFile(dir.path() / "target.png"), "old");
  }
}

// Started with SIGHUP ignored (nohup), the run goes on through it and
// leaves its picture.
TEST(StillOutput, ASignalIgnoredFromTheStartStaysIgnored) {
  ScratchDir dir;
  ChildSettings nohup;
  // An ignored signal stays ignored across exec, which is how the setting reaches the program.
  nohup.ignored = {SIGHUP};
  // About a third of a second of work: the signal comes well before the end.
  const Args run = {"--scene", "27", "--points", "10000000", "--size", "64x48"};
  const pid_t pid = StartStill(dir, With(run, {"--output", "target.png"}), nohup);
  // Waiting for the temporary makes the signal arrive while the run has something to lose.
  ASSERT_TRUE(WaitForNames(dir, HasTemporary, std::chrono::seconds(10)));
  kill(pid, SIGHUP);
  EXPECT_EQ(WaitStill(pid), 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"target.png"});
}

// `ulimit -f`: the kernel stops a write past the limit with SIGXFSZ, or, where
// that is ignored, fails it with EFBIG.
TEST(StillOutput, AFileSizeLimitLeavesNoTemporaryAndTheTargetAsItWas) {
  ChildSettings limited;
  // Well below the roughly 40 KB of the large picture, and well above the "old" target and the
  // one-line message, which count against the same limit when the child writes them to a file.
  limited.file_size_limit = 8192;
  {
    SCOPED_TRACE("SIGXFSZ");
    ScratchDir dir;
    WriteText(dir.path() / "target.png", "old");
    const pid_t pid = StartStill(dir, With(kLargeRun, {"--output", "target.png"}), limited);
    // Started and waited for separately because RunStill reports every death by signal as -1,
    // which would hide which one it was.
    EXPECT_EQ(WaitStill(pid), -SIGXFSZ);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"target.png"});
    EXPECT_EQ(ReadFile(dir.path() / "target.png"), "old");
  }
  {
    SCOPED_TRACE("SIGXFSZ ignored");
    limited.ignored = {SIGXFSZ};
    ScratchDir dir;
    WriteText(dir.path() / "target.png", "old");
    const Outcome r = RunStill(dir, With(kLargeRun, {"--output", "target.png"}), limited);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write 'target.png': File too large"), std::string::npos) << r.err;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"target.png"});
    EXPECT_EQ(ReadFile(dir.path() / "target.png"), "old");
  }
}

struct OwnerAndMode {
  uid_t uid;
  gid_t gid;
  mode_t mode;
  bool operator==(const OwnerAndMode&) const = default;
};

// GoogleTest finds this by its name and uses it in failure messages, so that modes are shown in
// octal. The stream is set back to decimal for whatever is printed next.
void PrintTo(const OwnerAndMode& o, std::ostream* out) {
  *out << o.uid << ":" << o.gid << " mode 0" << std::oct << o.mode << std::dec;
}

OwnerAndMode OwnerAndModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type and keeps the permission, set-id and sticky bits.
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// The new picture takes the old file's place as it was: its permissions
// (not the umask's) and, for root, its owner and group.
TEST(StillOutput, AReplacedFileKeepsItsModeAndOwner) {
  const bool root = geteuid() == 0;
  // Under a umask of 022, say, a new file would normally get 0644, which is none of these, so a
  // mode that was not carried over shows in each case.
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0664}, mode_t{0755}}) {
    SCOPED_TRACE(mode);
    ScratchDir dir;
    const fs::path target = dir.path() / "target.png";
    WriteText(target, "old");
    // Set by chmod because a mode given at creation would be cut by the umask.
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    // Nobody's, where this test may give it away.
    if (root) {
      ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0) << std::strerror(errno);
    }
    const OwnerAndMode before = OwnerAndModeOf(target);
    const Outcome r = RunStill(dir, With(kSmallRun, {"--output", "target.png"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ReadFile(target), "old");
    EXPECT_EQ(OwnerAndModeOf(target), before);
  }
  // Placed after the loop, so the modes have been checked even when the test is then reported as
  // skipped.
  if (!root) GTEST_SKIP() << "the owner was not changed: that needs root";
}

// A run whose stack overflows still has its temporary file removed: the
// handler runs on a stack of its own.
volatile int never = -1;  // a depth the recursion never reaches

// Each call holds a block of 4 KiB, so a stack of 8 MiB, for example, lasts about 2000 calls.
// Adding to the result after the inner call keeps it from becoming a loop that uses no stack.
int Deeper(int depth) {
  if (depth == never) return 0;
  volatile char block[4096];
  block[0] = static_cast<char>(depth);
  return Deeper(depth + 1) + block[0];
}

#if defined(__SANITIZE_ADDRESS__)
#define STILL_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// In an #if of its own, because a compiler without __has_feature could not parse the call even
// behind a failed defined().
#define STILL_TEST_UNDER_ASAN 1
#endif
#endif

TEST(StillOutput, AStackOverflowRemovesTheTemporaryFile) {
#ifdef STILL_TEST_UNDER_ASAN
  GTEST_SKIP() << "AddressSanitizer takes SIGSEGV for itself (its handle_segv) and ends the "
                  "process before any handler of ours runs";
#endif
  ScratchDir dir;
  const fs::path target = dir.path() / "target.png";
  WriteText(target, "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    still::AtomicFile file(target.string());
    if (!file.Open()) _exit(2);
    // The child is a copy of the test program, so it leaves by _exit and runs none of the test's
    // cleanup. Codes 2 to 4 mean that opening failed or the recursion returned; all of them fail
    // the check for a signal below.
    _exit(Deeper(0) == 0 ? 3 : 4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"target.png"});
  EXPECT_EQ(ReadFile(target), "old");
}

// A full file system, made for the test: a 16 KiB tmpfs.
TEST(StillOutput, AFullFileSystemIsNamedAsTheCause) {
  ScratchDir dir;
  const fs::path small = dir.path() / "small";
  fs::create_directory(small);
  std::string why;
  if (!testing_support::OwnMounts(why)) GTEST_SKIP() << why;
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  }
  // The old target fits in the 16 KiB, but the new picture of about 40 KB cannot.
  WriteText(small / "target.png", "old");
  const Outcome r = RunStill(dir, With(kLargeRun, {"--output", "small/target.png"}));
  // Everything is read while the file system is still mounted, as its contents go with it. The
  // unmount comes before the checks, so that the scratch directory can be removed however they
  // turn out.
  const std::vector<std::string> left = Tree(small);
  const std::string kept = ReadFile(small / "target.png");
  umount2(small.c_str(), MNT_DETACH);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write 'small/target.png': No space left on device"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(LineCount(r.err), 1u) << r.err;
  EXPECT_EQ(left, std::vector<std::string>{"target.png"});
  EXPECT_EQ(kept, "old");
}

// Nothing can be renamed over a mount point, such as a file bind-mounted
// into a container.
TEST(StillOutput, AFailedRenameIsNamedAsTheStepThatFailed) {
  ScratchDir dir;
  WriteText(dir.path() / "target.png", "old");
  WriteText(dir.path() / "mounted", "mounted");
  std::string why;
  if (!testing_support::OwnMounts(why)) GTEST_SKIP() << why;
  const fs::path target = dir.path() / "target.png";
  // The bind mount makes target.png a mount point, and renaming over one fails with EBUSY. While
  // it lasts, reading target.png gives the text of "mounted", which is what the last check
  // expects.
  if (mount((dir.path() / "mounted").c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot bind-mount a file here: " << std::strerror(errno);
  }
  const Outcome r = RunStill(dir, With(kSmallRun, {"--output", "target.png"}));
  const std::vector<std::string> left = dir.Names();
  const std::string kept = ReadFile(target);
  umount2(target.c_str(), MNT_DETACH);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot rename the temporary file over 'target.png': " +
                       std::string(std::strerror(EBUSY))),
            std::string::npos)
      << r.err;
  EXPECT_EQ(LineCount(r.err), 1u) << r.err;
  std::vector<std::string> expected = {"mounted", "target.png"};
  std::vector<std::string> sorted_left = left;
  std::sort(sorted_left.begin(), sorted_left.end());
  EXPECT_EQ(sorted_left, expected) << "the temporary file was left behind";
  EXPECT_EQ(kept, "mounted");
}

// A copy of the binary in a folder that an unprivileged user can read.
class UnprivilegedCopy {
 public:
  UnprivilegedCopy() {
    // A scratch directory is made by mkdtemp with access for its owner only; another user could
    // not reach the program in it.
    fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    program_ = folder_.path() / "attractor-still";
    fs::copy_file(ATTRACTOR_STILL, program_);
    fs::permissions(program_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  }
  // The path in the settings is good only while this object lives, since its folder is removed
  // with it.
  ChildSettings Settings() const {
    ChildSettings s;
    s.program = program_;
    s.as_user = geteuid() == 0;  // root is not held back by permissions: become nobody
    s.uid = 65534;
    s.gid = 65534;
    return s;
  }

 private:
  ScratchDir folder_;
  fs::path program_;
};

TEST(StillOutput, AFolderThatCannotTakeTheTemporaryFileIsNamedAsTheCause) {
  UnprivilegedCopy copy;
  ScratchDir dir;
  const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec;
  // The child changes user before it enters this directory, so the other user needs to be able to
  // pass through it.
  fs::permissions(dir.path(), readable);
  const fs::path locked = dir.path() / "locked";
  fs::create_directory(locked);
  WriteText(locked / "target.png", "old");
  fs::permissions(locked / "target.png", fs::perms::all);  // the file itself is writable
  // Run by root, the child is another user and is held back by a folder that only root may write
  // to. Otherwise the child owns the folder, so the owner's write permission has to go.
  fs::permissions(locked,
                  geteuid() == 0 ? readable : fs::perms::owner_read | fs::perms::owner_exec);

  const Outcome r =
      RunStill(dir, With(kSmallRun, {"--output", "locked/target.png"}), copy.Settings());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(
      r.err.find("cannot make a temporary file beside 'locked/target.png': Permission denied"),
      std::string::npos)
      << r.err;
  EXPECT_EQ(ReadFile(locked / "target.png"), "old");
  // The user can still write to a device that anyone may write to.
  const Outcome to_null =
      RunStill(dir, With(kSmallRun, {"--output", "/dev/null"}), copy.Settings());
  EXPECT_EQ(to_null.status, 0) << to_null.err;
  // Without write permission on the folder, an ordinary user could not delete the file in it, and
  // the scratch directory would stay behind.
  fs::permissions(locked, fs::perms::owner_all);
}

TEST(StillOutput, ArgumentsInMessagesCannotBreakTheLine) {
  struct Case {
    Args args;
    std::string shown;
  };
  const Case cases[] = {
      {{"--scene", "Hop3\nfoo"}, "--scene $'Hop3\\nfoo' names no scene"},
      {{"--scene", "1", "--siz\re", "1x1"}, "unknown option $'--siz\\re'"},
      {With(kSmallRun, {"--output", "no\x1B[2Jfolder/x.png"}), "$'no\\E[2Jfolder/x.png'"},
      // What a line of the scene log holds is quoted where a message repeats it.
      {{"--replay", "end scene=16 name=Ho\np3 size=100x100 dot=1 generator=1,2,3,4 points=5"},
       "has $'name=Ho\\np3', but scene 16 is Hop3"},
      {{"--replay", "end scene=16 name=Ho\x1B[2Jp3 generator=1,2,3,4 points=5"},
       "has $'name=Ho\\E[2Jp3', but scene 16 is Hop3"},
      {{"--replay", "end scene=16 size=1\x1B[2Jx1 generator=1,2,3,4 points=5"},
       "$'size=1\\E[2Jx1' has a wrong value: size is WxH"},
      {{"--replay", "end scene=16 colo\x9Bur=1 generator=1,2,3,4 points=5"},
       "$'colo\\x9bur=1' is not a field"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const Outcome r = RunStill(dir, c.args);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
  }
}

TEST(StillOutput, HelpTellsOfStandardOutput) {
  ScratchDir dir;
  const Outcome r = RunStill(dir, {"--help"});
  EXPECT_NE(r.out.find("--output -"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace still_testing

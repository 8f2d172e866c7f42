// --replay from a stream: standard input ("-") or a FIFO holding a picture
// attractor-still wrote or a line of the show's scene log; and what has
// nothing to read, which is refused at once.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/still_process.h"

namespace still_testing {
namespace {

using Args = std::vector<std::string>;

// An "end" line alone is enough for a replay: scene, size, dot, generator state and point count
// are all in it. It holds no newline of its own, so the same string serves as an argument, and the
// tests that put it in a file add the newline themselves.
const std::string kLine =
    "end scene=16 name=Hop3 size=64x48 dot=1 "
    "generator=9e3779b97f4a7c15,bf58476d1ce4e5b9,94d049bb133111eb,0123456789abcdef points=4000";

// Counts newlines, not lines: a message without its final newline gives 0, so a result of 1 also
// shows that the line was ended.
size_t LineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

enum class Via { kFifo, kStandardInput };

// A writer that opens the FIFO, as `cat FILE > FIFO` does: it waits there
// until the run opens the FIFO to read.
class FifoWriter {
 public:
  FifoWriter(const std::string& file, const std::string& fifo) {
    std::string error;
    // The paths go in as "$0" and "$1", so the shell does not parse their characters. It opens the
    // FIFO for writing before cat starts, and that open is where the process waits for a reader.
    started_ = writer_.Start({"/bin/sh", "-c", "cat \"$0\" > \"$1\"", file, fifo}, {}, {}, error);
    EXPECT_TRUE(started_) << error;
  }
  // The writer's end: it has written it all.
  void ExpectDone() {
    if (!started_) return;
    // An empty result means the writer was still running at the limit, as it would be if the run
    // had never opened the FIFO.
    const std::optional<int> status = writer_.WaitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value()) << "the FIFO's writer still waits after 30 s";
    // A writer ended by a signal fails here; that the right bytes came through is checked by the
    // test's comparison of pictures.
    EXPECT_TRUE(WIFEXITED(*status)) << window_test::DescribeWaitStatus(*status);
  }

 private:
  window_test::ChildProcess writer_;
  bool started_ = false;
};

// The expected picture comes from the same line given as an argument, so the cases compare the
// ways of input with each other, byte for byte.
TEST(ReplayInput, AFifoOrStandardInputGivesThePictureOrTheLineItHolds) {
  struct Case {
    const char* name;
    bool picture;  // else the line
    Via via;
  };
  const Case cases[] = {
      {"a picture through a FIFO", true, Via::kFifo},
      {"a line through a FIFO", false, Via::kFifo},
      {"a picture on standard input", true, Via::kStandardInput},
      {"a line on standard input", false, Via::kStandardInput},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const Outcome drawn = RunStill(dir, {"--replay", kLine, "--output", "drawn.png"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::string wanted = ReadFile(dir.path() / "drawn.png");
    const std::string given = (dir.path() / "given").string();
    if (c.picture) {
      // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
      // file before a run reads it.
      std::ofstream(given, std::ios::binary) << wanted;
    } else {
      std::ofstream(given) << kLine << "\n";
    }
    Outcome r;
    if (c.via == Via::kFifo) {
      // The name ends in .png for the line as well, so a run that judged the input by its name
      // would fail that case.
      const std::string fifo = (dir.path() / "in.png").string();
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
      // The writer has to start before RunStill, which returns only with the run's outcome;
      // started after it, nothing would feed the FIFO while the run waits.
      FifoWriter writer(given, fifo);
      r = RunStill(dir, {"--replay", "in.png", "--output", "again.png"});
      writer.ExpectDone();
    } else {
      ChildSettings settings;
      settings.stdin_path = given;
      r = RunStill(dir, {"--replay", "-", "--output", "again.png"}, settings);
    }
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(ReadFile(dir.path() / "again.png"), wanted) << c.name;
  }
}

TEST(ReplayInput, NothingToReadIsOneLineAndNoEndlessWait) {
  struct Case {
    const char* name;
    std::string stdin_content;  // standard input's file; "" with `value` a FIFO
    std::string value;
    std::string said;
  };
  const std::string two_lines = kLine + "\n" + kLine + "\n";
  const Case cases[] = {
      {"a FIFO nothing writes to", "", "fifo",
       "--replay 'fifo' is a FIFO that nothing wrote to within 5 s"},
      {"empty standard input", "\n", "-", "--replay '-' reads standard input, and it is empty"},
      {"two lines on standard input", two_lines, "-",
       "--replay '-' reads standard input, which holds neither a PNG picture nor one line"},
      {"an empty device", "", "/dev/null", "--replay '/dev/null' is empty"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // Made in every case, though only the first names it, so the folder listing below holds it
    // throughout.
    ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0) << std::strerror(errno);
    ChildSettings settings;
    // An empty content leaves the settings' standard input as it is. The "empty standard input"
    // case gives a file of one newline instead, which the run must also call empty.
    if (!c.stdin_content.empty()) {
      settings.stdin_path = (dir.path() / "stdin").string();
      std::ofstream(settings.stdin_path) << c.stdin_content;
    }
    // Taken after the FIFO and the input file are made, so a difference afterwards is the run's
    // own doing.
    const std::vector<std::string> before = dir.Names();
    const Outcome r = RunStill(dir, {"--replay", c.value}, settings);
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    EXPECT_EQ(dir.Names(), before) << c.name;
  }
}

TEST(ReplayInput, HelpTellsOfStandardInput) {
  ScratchDir dir;
  const Outcome r = RunStill(dir, {"--help"});
  EXPECT_NE(r.out.find("--replay - reads standard input"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace still_testing

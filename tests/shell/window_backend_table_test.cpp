// The table of window backends: rows tried in order, the first that is
// available and starts wins, and what the user reads when none does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/show/show_options.h"
#include "shell/show/window_backend.h"
#include "support/fake_window_backend.h"

namespace shell {
namespace {

// What the rows were asked, in order.
std::vector<std::string> asked;

// Logs the question and says no. A search that respects the answer leaves one entry in the log for
// this row and never calls its create function.
bool Unavailable(const ShowTarget&) {
  asked.emplace_back("unavailable?");
  return false;
}
bool Available(const ShowTarget&) {
  asked.emplace_back("available?");
  return true;
}
// A null return is what marks the row as failed. The text left in `error` is what the user reads
// if no other row starts.
std::unique_ptr<WindowBackend> FailsToStart(const ShowTarget&, std::string& error) {
  asked.emplace_back("create failing");
  error = "attractor-show: this one failed";
  return nullptr;
}
std::unique_ptr<WindowBackend> Starts(const ShowTarget&, std::string&) {
  asked.emplace_back("create working");
  return std::make_unique<testing_support::FakeWindowBackend>(4, 4);
}

// The row's creator works, so a search that ignored the answer "not available" would come back
// with a backend and the tests would notice.
constexpr WindowBackendEntry kUnavailable{"unavailable", Unavailable, Starts};
constexpr WindowBackendEntry kFailing{"failing", Available, FailsToStart};
constexpr WindowBackendEntry kWorking{"working", Available, Starts};

struct Outcome {
  bool made;
  std::string_view name;
  std::string error;
};

// Runs one search over `table`. The log is shared by the tests, so it is emptied first, and `name`
// starts as "none" to show whether the search wrote to it.
Outcome Choose(std::vector<WindowBackendEntry> table) {
  asked.clear();
  const ShowTarget target{ShowOptions{}};
  std::string error;
  std::string_view name = "none";
  const std::unique_ptr<WindowBackend> backend =
      CreateFirstWindowBackend(table, target, error, name);
  // The backend itself ends here and only whether there was one is kept. `name` is a view, so its
  // text must outlive `table`; the rows are named by string literals.
  return {backend != nullptr, name, error};
}

TEST(WindowBackendTable, AnUnavailableRowIsNotStartedAndAFailingOneGivesWay) {
  const Outcome chosen = Choose({kUnavailable, kFailing, kWorking});
  EXPECT_TRUE(chosen.made);
  EXPECT_EQ(chosen.name, "working");
  // The unavailable row has a question and no create after it. The failing row has both, and the
  // search still goes on to the third.
  EXPECT_EQ(asked, (std::vector<std::string>{"unavailable?", "available?", "create failing",
                                             "available?", "create working"}));
}

TEST(WindowBackendTable, TheFirstThatStartsEndsTheSearch) {
  const Outcome chosen = Choose({kWorking, kFailing});
  EXPECT_EQ(chosen.name, "working");
  // Had the second row been looked at, another "available?" would follow.
  EXPECT_EQ(asked, (std::vector<std::string>{"available?", "create working"}));
}

TEST(WindowBackendTable, WhenNoneStartsTheLastOnesErrorIsSaid) {
  struct Case {
    std::vector<WindowBackendEntry> table;
    std::string error;
  };
  // A row that was never started leaves no error of its own, so a table of such rows reads the
  // same as an empty one.
  const Case cases[] = {
      {{kUnavailable, kFailing}, "attractor-show: this one failed"},
      {{kUnavailable}, "attractor-show: no window backend can show this here"},
      {{}, "attractor-show: no window backend can show this here"},
  };
  for (const Case& c : cases) {
    const Outcome chosen = Choose(c.table);
    EXPECT_FALSE(chosen.made);
    EXPECT_EQ(chosen.name, "none") << "a name is given only with a backend";
    EXPECT_EQ(chosen.error, c.error);
  }
}

}  // namespace
}  // namespace shell

#pragma once

#include <cstdint>

namespace shell {

// What the running show costs, printed on stderr at the end when the
// environment has ATTRACTOR_SHOW_STATS set: points a second, and the time
// spent presenting frames and polling the window system, and how late the
// timer's ticks were acted on, and the way frames reach the window.
class ShowStats {
 public:
  void Start(int64_t now);
  // How frames reach the window, named in the summary.
  void SetPresentPath(const char* name) { present_path_ = name; }
  void CountPumps(int64_t pumps) { pumps_ += pumps; }
  void AddPresent(int64_t nanos) { presents_.Add(nanos); }
  void AddPoll(int64_t nanos) { polls_.Add(nanos); }
  // How long after its deadline a timer tick reached the window.
  void AddTickLateness(int64_t nanos) { ticks_.Add(nanos); }
  void PrintIfAsked(int64_t now) const;

 private:
  struct Spans {
    int64_t count = 0;
    int64_t total = 0;
    int64_t longest = 0;
    void Add(int64_t nanos) {
      ++count;
      total += nanos;
      if (nanos > longest) longest = nanos;
    }
  };

  const char* present_path_ = "?";
  int64_t started_ = 0;
  int64_t pumps_ = 0;
  Spans presents_;
  Spans polls_;
  Spans ticks_;
};

}  // namespace shell

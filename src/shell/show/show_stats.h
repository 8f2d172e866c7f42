#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace shell {

// What the running show costs, printed on stderr when the environment has
// ATTRACTOR_SHOW_STATS set: a line at the end of every scene (its points, its
// length, its frames and the time spent presenting them), and at the end of
// the show points a second, the time spent presenting frames and polling the
// window system, how late the timer's ticks were acted on, the way frames
// reach the window, and the processor time the show took.
class ShowStats {
 public:
  void Start(int64_t now);
  // How frames reach the window, named in the summary: a name that lasts
  // as long as the program.
  void SetPresentPath(const char* name) { present_path_ = name; }
  void SetBackendName(std::string_view name) { backend_name_ = name; }
  void CountPumps(int64_t pumps) { pumps_ += pumps; }
  int64_t Pumps() const { return pumps_; }
  // `pumps` is every pump of the show so far.
  void SceneStarting(std::string_view name, int64_t now, int64_t pumps);
  // Prints the scene's line; nothing when no scene is running.
  void SceneEnded(int64_t now, int64_t pumps);
  void AddPresent(int64_t nanos) { presents_.Add(nanos); }
  void AddPoll(int64_t nanos) { polls_.Add(nanos); }
  // How long after its deadline a timer tick reached the window.
  void AddTickLateness(int64_t nanos) { ticks_.Add(nanos); }
  // The show slept that long because nobody could see it.
  void AddUnseen(int64_t nanos) { unseen_ += nanos; }
  int64_t Unseen() const { return unseen_; }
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

  struct Scene {
    bool running = false;
    std::string name;
    int64_t started = 0;
    int64_t pumps = 0;  // at its start
    Spans presents;     // the show's, at its start
  };

  const bool asked_ = std::getenv("ATTRACTOR_SHOW_STATS") != nullptr;
  const char* present_path_ = "?";
  std::string_view backend_name_ = "?";
  Scene scene_;
  int64_t first_scene_ = -1;  // after the program started
  int64_t started_ = 0;
  int64_t pumps_ = 0;
  Spans presents_;
  Spans polls_;
  Spans ticks_;
  int64_t unseen_ = 0;
};

}  // namespace shell

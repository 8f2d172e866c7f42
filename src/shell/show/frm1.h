#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "attractors/canvas.h"
#include "attractors/platform.h"
#include "attractors/scenes.h"
#include "attractors/show_state.h"
#include "show_events.h"

namespace shell {

// What the window system does for the show window when the show ends.
class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Closes the window, restoring the desktop, and ends the process with
  // status 0. Never returns.
  [[noreturn]] virtual void UnloadAndExit() = 0;
  // The scene of that number and procedure is about to run; it has returned.
  virtual void SceneStarting(int16_t /*number*/, std::string_view /*name*/) {}
  virtual void SceneEnded() {}
  // The try-out window's keys: the next scene at once; the drawing paused
  // or going on again; the picture saved.
  virtual void NextSceneNow() {}
  virtual void PauseOrResume() {}
  virtual void SavePicture() {}
};

// The show window: it owns the one ShowState record and handles the window's
// events. The whole show runs inside GotFocus; every later event arrives
// nested inside the running attractor's PumpEvents. P is the type of the
// platform the scenes draw on.
template <class P>
class BasicFrm1 {
 public:
  using SceneList = attractors::SceneListOn<P>;

  BasicFrm1(P& platform, WindowHost& host, const SceneList& scenes = attractors::SceneTableOn<P>())
      : platform_(platform), host_(host), scenes_(scenes) {
    for (const auto& scene : scenes_) choice_.push_back(scene.number);
  }

  attractors::ShowState& State() { return state_; }

  // The scene numbers (1 to 31) screne chooses among, its one draw picking
  // uniformly among the entries; every scene, in order, unless set. An empty
  // list leaves the choice as it was.
  void ChooseAmong(const std::vector<int16_t>& numbers) {
    if (!numbers.empty()) choice_ = numbers;
  }

  void Load();
  void GotFocus();
  void KeyDown(ShowKey key, int shift);
  void NextScene() { host_.NextSceneNow(); }
  void PauseOrResume() { host_.PauseOrResume(); }
  void SavePicture() { host_.SavePicture(); }
  void Deactivate() { EndShow(); }
  void Unload() { EndShow(); }
  void Terminate() { EndShow(); }
  void Timer() { state_.TimeUp = 1; }

  void RunScenes();
  void screne();
  [[noreturn]] void EndShow() {
    host_.UnloadAndExit();
    std::abort();  // a host that comes back is broken; never run on
  }

  // True while the scene loop runs.
  bool Running() const { return running_; }

 private:
  attractors::ShowState state_{};
  P& platform_;
  WindowHost& host_;
  const SceneList& scenes_;
  std::vector<int16_t> choice_;
  bool running_ = false;
};

// The window over the Platform interface, whose every call a test can watch,
// and over the show's own canvas.
using Frm1 = BasicFrm1<attractors::Platform>;
using ShowFrm1 = BasicFrm1<attractors::WindowCanvas>;

}  // namespace shell

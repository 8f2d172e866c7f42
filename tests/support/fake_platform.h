#pragma once

// A scripted platform for driving the engine and the shell in tests: it hands
// out the draws it is given, records clears, plots and the order of calls, and
// runs a chosen action at a chosen pump.

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "attractors/palette.h"
#include "attractors/platform.h"
#include "attractors/show_state.h"
#include "attractors/surface_units.h"

namespace testing_support {

struct PlotCall {
  float h;
  float v;
  attractors::Rgb colour;
  int64_t pump_before;  // pumps done before this plot
};

class FakePlatform : public attractors::Platform {
 public:
  explicit FakePlatform(int width_px = 1024, int height_px = 768) : units_(width_px, height_px) {}

  // ---- script ----
  void QueueDraws(std::initializer_list<float> draws) {
    draws_.insert(draws_.end(), draws.begin(), draws.end());
  }
  void QueueDraw(float draw) { draws_.push_back(draw); }
  // What NextRandom gives once the queue is empty.
  void SetFallbackDraw(float draw) { fallback_ = draw; }
  // Runs the action during pump number n (1 for the first pump).
  void AtPump(int64_t n, std::function<void()> action) {
    actions_.push_back({n, std::move(action)});
  }
  // The timer's tick during pump number n: TimeUp := 1 in that state.
  void TickAtPump(int64_t n, attractors::ShowState& state) {
    AtPump(n, [&state] { state.TimeUp = 1; });
  }
  // Keeps a log of every call's name (off by default: runs are long).
  void LogCalls(bool on) { log_calls_ = on; }

  // ---- what happened ----
  const std::vector<PlotCall>& Plots() const { return plots_; }
  int64_t Pumps() const { return pumps_; }
  int64_t Clears() const { return clears_; }
  int64_t DrawsTaken() const { return draws_taken_; }
  size_t DrawsLeft() const { return draws_.size(); }
  const std::vector<std::string>& Calls() const { return calls_; }
  // Clears counted before the first plot.
  int64_t ClearsBeforeFirstPlot() const { return clears_before_first_plot_; }
  const attractors::SurfaceUnits& Units() const { return units_; }

  // ---- Platform ----
  void SeedRandom() override {
    Log("SeedRandom");
    ++seeds_;
  }
  float NextRandom() override {
    Log("NextRandom");
    ++draws_taken_;
    if (draws_.empty()) return fallback_;
    const float d = draws_.front();
    draws_.pop_front();
    return d;
  }
  attractors::Rgb PaletteColor(int16_t index) override {
    Log("PaletteColor");
    return attractors::CgaColour(index);
  }
  void ClearSurface() override {
    Log("ClearSurface");
    ++clears_;
    if (plots_.empty()) clears_before_first_plot_ = clears_;
  }
  void PlotPoint(float x, float y, attractors::Rgb colour) override {
    Log("PlotPoint");
    plots_.push_back({x, y, colour, pumps_});
  }
  float SurfaceWidth() override {
    Log("SurfaceWidth");
    return units_.Width();
  }
  float SurfaceHeight() override {
    Log("SurfaceHeight");
    return units_.Height();
  }
  void PumpEvents() override {
    Log("PumpEvents");
    ++pumps_;
    for (auto& a : actions_) {
      if (a.at == pumps_) a.action();
    }
  }

  int seeds_ = 0;

 private:
  struct Action {
    int64_t at;
    std::function<void()> action;
  };
  void Log(const char* name) {
    if (log_calls_) calls_.emplace_back(name);
  }

  attractors::SurfaceUnits units_;
  std::deque<float> draws_;
  float fallback_ = 0.5f;
  std::vector<Action> actions_;
  std::vector<PlotCall> plots_;
  std::vector<std::string> calls_;
  bool log_calls_ = false;
  int64_t pumps_ = 0;
  int64_t clears_ = 0;
  int64_t clears_before_first_plot_ = 0;
  int64_t draws_taken_ = 0;
};

// Runs one procedure on a fresh state until the tick at pump `tick_at`.
struct Run {
  attractors::ShowState state{};
  FakePlatform platform;
  attractors::Show show{state, platform};
};

// The largest draw NextRandom can give, just below 1.
inline const float kLastDraw = std::nextafter(1.0f, 0.0f);

// Where the plot convention puts a point, written out plainly:
// u*k + SurfaceWidth/dx across and w*k + SurfaceHeight/dy down.
inline float PlottedAcross(const FakePlatform& f, double u, double k, double dx = 2) {
  return static_cast<float>((u * k) + (f.Units().Width() / dx));
}
inline float PlottedDown(const FakePlatform& f, double w, double k, double dy = 2) {
  return static_cast<float>((w * k) + (f.Units().Height() / dy));
}

}  // namespace testing_support

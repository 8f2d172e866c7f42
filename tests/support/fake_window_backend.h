#pragma once

// A window backend for tests: a window of pixels in memory, every call written
// down, a copy of the pixels at each present, and events handed out when the
// show waits for one.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "shell/show/window_backend.h"

namespace testing_support {

class FakeWindowBackend final : public shell::WindowBackend {
 public:
  FakeWindowBackend(int width, int height)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0u) {}

  // ---- script ----
  // Handed out one at a time, as the show waits for an event.
  void QueueEvent(const shell::ShowEvent& event) { events_.push_back(event); }

  // Frames go another way from now on, as when a present path gives way to
  // another (`name` lasts as long as the program).
  void ChangePresentPath(const char* name) { present_path_ = name; }

  // ---- what happened ----
  const std::vector<std::string>& Calls() const { return calls_; }
  // The pixels as each present put them to the window.
  const std::vector<std::vector<uint32_t>>& Presented() const { return presented_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

  // ---- shell::WindowBackend ----
  const char* PresentPathName() const override { return present_path_; }
  int RefreshHz() override { return 60; }
  void Attach(attractors::WindowCanvas& canvas) override {
    calls_.emplace_back("Attach");
    canvas_ = &canvas;
    canvas.SetPixels(pixels_.data(), width_, width_, height_);
  }
  void AdoptWindowSize() override { calls_.emplace_back("AdoptWindowSize"); }
  void Clear() override {
    calls_.emplace_back("Clear");
    pixels_.assign(pixels_.size(), 0u);
    canvas_->MarkAllChanged();
  }
  bool Present() override {
    calls_.emplace_back("Present");
    presented_.push_back(pixels_);
    return true;
  }
  void Show() override { calls_.emplace_back("Show"); }
  void AskForFocus() override { calls_.emplace_back("AskForFocus"); }
  void Poll(shell::ShowEventSink& sink) override {
    calls_.emplace_back("Poll");
    while (!events_.empty()) HandOut(sink);
  }
  void CheckErrors(shell::ShowEventSink&) override { calls_.emplace_back("CheckErrors"); }
  void Wait(int64_t nanos, shell::ShowEventSink& sink) override {
    calls_.emplace_back("Wait");
    if (events_.empty()) std::this_thread::sleep_for(std::chrono::nanoseconds(nanos));
    while (!events_.empty()) HandOut(sink);
  }
  void AwaitEvent(int64_t nanos, shell::ShowEventSink& sink) override {
    calls_.emplace_back("AwaitEvent");
    // Nothing comes: the wait lasts as long as the window system's would.
    if (events_.empty()) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(nanos));
      return;
    }
    HandOut(sink);
  }
  void Withdraw() override { calls_.emplace_back("Withdraw"); }

 private:
  void HandOut(shell::ShowEventSink& sink) {
    const shell::ShowEvent event = events_.front();
    events_.pop_front();
    sink.Deliver(event);
  }

  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  attractors::WindowCanvas* canvas_ = nullptr;
  std::deque<shell::ShowEvent> events_;
  std::vector<std::string> calls_;
  std::vector<std::vector<uint32_t>> presented_;
  const char* present_path_ = "fake";
};

}  // namespace testing_support

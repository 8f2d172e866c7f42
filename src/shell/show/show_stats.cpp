/*
 * Turns the show's running counts into lines on stderr. The totals grow over the whole show, and a
 * scene's own figures are the difference between them and a copy taken when the scene starts.
 * Counting goes on whether or not the output was asked for; only the printing is skipped. The
 * times passed in must come from the clock that g_program_started reads, since they are subtracted
 * from one another.
 */
#include "show_stats.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

#include "monotonic_clock.h"

namespace shell {

namespace {

// When the program's code began to run (before main, once the libraries are
// loaded): how long the show takes to draw its first point is measured from
// here.
const int64_t g_program_started = MonotonicNanos();

}  // namespace

void ShowStats::Start(int64_t now) { started_ = now; }

void ShowStats::SceneStarting(std::string_view name, int64_t now, int64_t pumps) {
  // Negative means no scene has started yet, so later scenes leave the first one's time alone.
  if (first_scene_ < 0) first_scene_ = now - g_program_started;
  scene_.running = true;
  scene_.name = name;
  scene_.started = now;
  scene_.pumps = pumps;
  // With 500 presents counted here and 620 at the scene's end, the scene is given 120 frames.
  scene_.presents = presents_;
}

void ShowStats::SceneEnded(int64_t now, int64_t pumps) {
  // A second call for the same scene prints nothing.
  if (!scene_.running) return;
  scene_.running = false;
  if (!asked_) return;
  std::fprintf(stderr,
               "attractor-show: scene %s: %lld points in %.1f s, %lld frames, %.1f ms presenting\n",
               scene_.name.c_str(), static_cast<long long>(pumps - scene_.pumps),
               static_cast<double>(now - scene_.started) * 1e-9,
               static_cast<long long>(presents_.count - scene_.presents.count),
               static_cast<double>(presents_.total - scene_.presents.total) * 1e-6);
}

void ShowStats::PrintIfAsked(int64_t now) const {
  if (!asked_) return;
  const double seconds = static_cast<double>(now - started_) * 1e-9;
  // The process's own time on the processor, the X server's not counted.
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  // User and system time together: 2 s + 1 s and 700000 us + 600000 us make 4.3 s.
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  const auto mean_us = [](const Spans& s) {
    // Nanoseconds to microseconds; with nothing counted the mean is 0 instead of a division by
    // zero.
    return s.count == 0 ? 0.0 : static_cast<double>(s.total) / static_cast<double>(s.count) * 1e-3;
  };
  // The backend's name is a string_view, which need not end in a null, so its length is passed
  // too.
  std::fprintf(stderr,
               "attractor-show: %lld points in %.2f s (%.1f M points/s); %lld frames presented, "
               "%.0f us mean, %.0f us longest; %lld polls, %.1f us mean, %.0f us longest; %lld "
               "ticks, %.1f us late at most; the %.*s window backend, frames through the %s; first "
               "scene %.0f ms after start; "
               "%.2f s of CPU time (%.1f%% of a core); %.1f s asleep unseen\n",
               static_cast<long long>(pumps_), seconds,
               seconds > 0 ? static_cast<double>(pumps_) / seconds * 1e-6 : 0.0,
               static_cast<long long>(presents_.count), mean_us(presents_),
               static_cast<double>(presents_.longest) * 1e-3, static_cast<long long>(polls_.count),
               mean_us(polls_), static_cast<double>(polls_.longest) * 1e-3,
               static_cast<long long>(ticks_.count), static_cast<double>(ticks_.longest) * 1e-3,
               static_cast<int>(backend_name_.size()), backend_name_.data(), present_path_,
               first_scene_ < 0 ? 0.0 : static_cast<double>(first_scene_) * 1e-6, cpu,
               seconds > 0 ? cpu / seconds * 100 : 0.0, static_cast<double>(unseen_) * 1e-9);
}

}  // namespace shell

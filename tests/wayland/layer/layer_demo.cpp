// wayland-layer-demo: the layer-shell client on its own. Puts a test
// picture on every output (bars in the show's colours, a different order on
// each, and a small block that moves along the bottom every frame), and says
// on stdout what the compositor offers and every event that comes.
//
//   wayland-layer-demo [--damage moving|full]
//
// --damage full presents the whole picture every frame (what a show whose
// every tile changed costs); moving, the default, only the block's old and
// new places. Escape ends it with status 0, as do SIGTERM and SIGINT; it
// then prints each output's frames a second and the processor time taken.

#include <sys/resource.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "layer_shell_display.h"

namespace {

using wayland_layer::Event;
using wayland_layer::EventKind;
using wayland_layer::LayerShellDisplay;
using wayland_layer::LayerSurface;
using wayland_layer::Rect;
using Clock = std::chrono::steady_clock;

// Colours 9 to 15 of the CGA palette, as the show draws them.
constexpr std::array<uint32_t, 7> kColours = {0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555,
                                              0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int kBars = static_cast<int>(kColours.size());

volatile sig_atomic_t g_stop = 0;
void OnStopSignal(int) { g_stop = 1; }

double SecondsSince(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// One output's surface and the picture drawn for it.
struct Screen {
  std::unique_ptr<LayerSurface> surface;
  int index = 0;  // which output in the order they came: the bars' order
  std::vector<uint32_t> picture;
  int width = 0;
  int height = 0;
  int block_x = 0;
  bool drawn = false;
  bool shown = false;
  uint64_t frames_at_first = 0;
  Clock::time_point first_shown;

  int Block() const { return 16 * surface->Scale(); }
  int BlockY() const { return height * 5 / 6; }

  void Fill(const Rect& r, uint32_t colour) {
    for (int y = r.y; y < r.y + r.h && y < height; ++y) {
      for (int x = r.x; x < r.x + r.w && x < width; ++x) picture[size_t(y) * width + x] = colour;
    }
  }

  void DrawWhole() {
    width = surface->PixelWidth();
    height = surface->PixelHeight();
    picture.assign(size_t(width) * height, 0);
    const int bar = width / (2 * kBars + 1);
    for (int i = 0; i < kBars; ++i) {
      Fill({(2 * i + 1) * bar, height / 3, bar, height / 3}, kColours[(i + index) % kBars]);
    }
    block_x = 0;
    Fill({block_x, BlockY(), Block(), Block()}, kColours.back());
    drawn = true;
  }

  // Moves the block one step; the two places it changed.
  std::vector<Rect> Step() {
    const Rect old_place = {block_x, BlockY(), Block(), Block()};
    Fill(old_place, 0);
    block_x = (block_x + Block() / 2) % std::max(width - Block(), 1);
    const Rect new_place = {block_x, BlockY(), Block(), Block()};
    Fill(new_place, kColours.back());
    return {old_place, new_place};
  }
};

// printf's formatting into a string, for the lines below.
template <class... Args>
std::string Format(const char* format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

void Say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool full_damage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--damage" && i + 1 < argc &&
        (std::strcmp(argv[i + 1], "full") == 0 || std::strcmp(argv[i + 1], "moving") == 0)) {
      full_damage = std::strcmp(argv[++i], "full") == 0;
    } else {
      std::fprintf(stderr, "usage: wayland-layer-demo [--damage moving|full]\n");
      return 2;
    }
  }
  const Clock::time_point started = Clock::now();

  // The stop signals are blocked except while waiting, so none is lost
  // between a check of the flag and the wait.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  sigset_t while_waiting;
  sigprocmask(SIG_BLOCK, &stop_signals, &while_waiting);
  sigdelset(&while_waiting, SIGTERM);
  sigdelset(&while_waiting, SIGINT);
  struct sigaction action = {};
  action.sa_handler = &OnStopSignal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  std::string error;
  std::unique_ptr<LayerShellDisplay> display = LayerShellDisplay::Connect(error);
  if (display == nullptr) {
    std::fprintf(stderr, "wayland-layer-demo: %s\n", error.c_str());
    return 1;
  }
  for (const wayland_layer::GlobalInfo& global : display->Globals()) {
    Say("global " + global.interface + " " + std::to_string(global.version));
  }
  if (!display->HasLayerShell()) {
    Say("no layer shell");
    return 3;
  }
  Say("layer-shell " + std::to_string(display->LayerShellVersion()));

  std::vector<Screen> screens;
  int outputs_seen = 0;
  int status = 0;
  bool running = true;
  while (running && g_stop == 0) {
    for (Screen& screen : screens) {
      LayerSurface& surface = *screen.surface;
      if (!surface.CanPresent()) continue;
      std::vector<Rect> changed;
      if (!screen.drawn) {
        screen.DrawWhole();
        changed = {{0, 0, screen.width, screen.height}};
      } else {
        changed = screen.Step();
        if (full_damage) changed = {{0, 0, screen.width, screen.height}};
      }
      surface.Present(screen.picture.data(), screen.width, changed);
    }
    if (!display->Wait(nullptr, &while_waiting)) {
      std::fprintf(stderr, "wayland-layer-demo: %s\n", display->Error().c_str());
      status = 1;
      break;
    }
    Event event;
    while (display->NextEvent(event)) {
      std::string line = std::string(wayland_layer::EventKindName(event.kind)) + " " + event.output;
      switch (event.kind) {
        case EventKind::kOutputAdded: {
          for (const wayland_layer::OutputInfo& info : display->Outputs()) {
            if (info.name != event.output) continue;
            line += Format(" scale %d %dx%d", info.scale, info.width, info.height);
          }
          Screen screen;
          // The first output takes the keyboard, as the primary show does.
          screen.surface = display->CreateSurface(
              event.output,
              screens.empty() ? wayland_layer::SurfaceInput::kKeyboardAndPointer
                              : wayland_layer::SurfaceInput::kPointer,
              error);
          screen.index = outputs_seen++;
          if (screen.surface == nullptr) {
            line += " (no surface: " + error + ")";
          } else {
            screens.push_back(std::move(screen));
          }
          break;
        }
        case EventKind::kOutputRemoved:
        case EventKind::kSurfaceClosed:
          std::erase_if(screens,
                        [&](const Screen& s) { return s.surface->Output() == event.output; });
          break;
        case EventKind::kEscape:
          running = false;
          break;
        case EventKind::kPointerMoved:
          continue;  // far too many for a line each
        case EventKind::kOtherKey:
          line += ' ';
          line += event.key.empty() ? "(no keymap)" : event.key;
          break;
        case EventKind::kSurfaceResized:
          line += Format(" %dx%d scale %d", event.surface->PixelWidth(),
                         event.surface->PixelHeight(), event.surface->Scale());
          for (Screen& screen : screens) {
            if (screen.surface.get() == event.surface) screen.drawn = false;
          }
          break;
        case EventKind::kKeyboardEntered:
        case EventKind::kKeyboardLeft:
        case EventKind::kPointerPressed:
        case EventKind::kSurfaceUnseen:
        case EventKind::kSurfaceSeen:
          break;
      }
      Say(line);
    }
    for (Screen& screen : screens) {
      if (screen.shown || screen.surface->FramesShown() == 0) continue;
      screen.shown = true;
      screen.first_shown = Clock::now();
      screen.frames_at_first = screen.surface->FramesShown();
      Say("shown " + screen.surface->Output() + " after " +
          std::to_string(static_cast<int>(SecondsSince(started) * 1000)) + " ms");
    }
  }

  for (const Screen& screen : screens) {
    if (!screen.shown) continue;
    const double seconds = SecondsSince(screen.first_shown);
    const uint64_t frames = screen.surface->FramesShown() - screen.frames_at_first;
    char line[160];
    std::snprintf(line, sizeof line, "frames %s %llu in %.2f s: %.1f a second",
                  screen.surface->Output().c_str(), static_cast<unsigned long long>(frames),
                  seconds, seconds > 0 ? frames / seconds : 0.0);
    Say(line);
  }
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  const double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                     usage.ru_stime.tv_usec / 1e6;
  char line[160];
  std::snprintf(line, sizeof line, "cpu %.3f s in %.2f s: %.1f%% of a core", cpu,
                SecondsSince(started), 100 * cpu / SecondsSince(started));
  Say(line);
  screens.clear();
  return status;
}

#include "layer_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/quoted.h"
#include "layer_keys.h"
#include "shell/show/monitor_shows.h"
#include "shell/show/monotonic_clock.h"
#include "shell/show/show_signals.h"

namespace shell {

namespace {

using wayland_layer::Event;
using wayland_layer::EventKind;
using wayland_layer::LayerShellDisplay;
using wayland_layer::LayerSurface;

constexpr int kDefaultRefreshHz = 60;
// How long the compositor may take to tell the show's surface its size.
constexpr int64_t kConfigureWait = 2000 * kNanosPerMilli;

timespec Span(int64_t nanos) {
  nanos = std::max<int64_t>(nanos, 0);
  return {static_cast<time_t>(nanos / 1'000'000'000), static_cast<long>(nanos % 1'000'000'000)};
}

}  // namespace

std::string NoOutputLine(const std::string& output,
                         const std::vector<wayland_layer::OutputInfo>& outputs) {
  std::string names;
  for (const wayland_layer::OutputInfo& there : outputs) {
    names += (names.empty() ? "" : ", ") + common::Printable(there.name);
  }
  return "attractor-show: no output named " + common::Quoted(output) + " (the compositor has " +
         (names.empty() ? "none" : names) + ")";
}

std::string NoLayerShellLine(const ShowTarget& target) {
  // SDL's window would put a wallpaper where the compositor never shows it.
  if (target.BelowWindows()) {
    return "attractor-show: a wallpaper on Wayland needs the layer shell (zwlr_layer_shell_v1), "
           "which this compositor does not offer";
  }
  return "attractor-show: the compositor offers no layer shell (zwlr_layer_shell_v1); "
         "--wayland window shows the show in a window";
}

std::string NotCoveredLine(const std::string& output, const std::string& error) {
  return "attractor-show: " + common::Quoted(output) +
         " is not covered: " + common::Printable(error);
}

LayerBackend::LayerBackend(std::unique_ptr<LayerShellDisplay> display,
                           std::unique_ptr<LayerSurface> show, bool copy,
                           wayland_layer::SurfaceLayer layer, bool covers_others)
    : display_(std::move(display)),
      show_(std::move(show)),
      copy_(copy),
      below_(layer == wayland_layer::SurfaceLayer::kBottom),
      covers_others_(covers_others),
      covers_(*display_, layer) {
  if (copy_) return;
  for (const wayland_layer::OutputInfo& output : display_->Outputs()) {
    OtherOutputAdded(output.name);
  }
}

LayerBackend::~LayerBackend() = default;

void LayerBackend::BudgetDamage(double outputs_per_second) {
  outputs_redrawn_per_second_ = outputs_per_second;
  if (show_ != nullptr) show_->BudgetDamage(outputs_per_second);
}

int LayerBackend::RefreshHz() {
  for (const wayland_layer::OutputInfo& output : display_->Outputs()) {
    if (show_ != nullptr && output.name == show_->Output() && output.refresh_mhz > 0) {
      return std::max(1, (output.refresh_mhz + 500) / 1000);
    }
  }
  return kDefaultRefreshHz;
}

void LayerBackend::Attach(attractors::WindowCanvas& canvas) {
  canvas_ = &canvas;
  AdoptWindowSize();
  Clear();
}

void LayerBackend::AdoptWindowSize() {
  // Between outputs the picture keeps its size; the next surface tells its own.
  if (show_ == nullptr || !show_->Configured()) return;
  const int width = std::max(show_->PixelWidth(), 1);
  const int height = std::max(show_->PixelHeight(), 1);
  const attractors::SurfaceUnits& units = canvas_->Units();
  if (!pixels_.empty() && units.WidthPixels() == width && units.HeightPixels() == height) return;
  // A new size starts a black picture; the running scene draws on into it.
  pixels_.assign(static_cast<size_t>(width) * height, 0u);
  canvas_->SetPixels(pixels_.data(), width, width, height);
  canvas_->MarkAllChanged();
}

void LayerBackend::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0u);
  canvas_->MarkAllChanged();
}

bool LayerBackend::Present() {
  // What a frame would carry waits in the canvas's changed tiles until the
  // compositor's redrawing of the last frames is paid for.
  if (show_ != nullptr && !show_->BudgetAllows()) return false;
  // The frame callback for the last frame may have arrived since the last
  // poll: read it, so that the frame goes out on time.
  if (show_ != nullptr && !show_->CanPresent() && !lost_) Take(0, nullptr);
  // Until then (and while the output is unseen, or the show has none) the
  // changed tiles wait.
  if (show_ == nullptr || !show_->CanPresent()) return false;
  rects_.clear();
  for (const PixelRect& r : changed_.Take(*canvas_)) rects_.push_back({r.x, r.y, r.w, r.h});
  const int width = canvas_->Units().WidthPixels();
  // An unchanged picture is no frame, but the surface still asks now and
  // then whether it is seen.
  return show_->Present(pixels_.data(), width, rects_) && !rects_.empty();
}

void LayerBackend::Show() { covers_.Paint(); }

void LayerBackend::Poll(ShowEventSink& sink) {
  Take(0, &sink);
  // A copy that ended while its output is still there (its removal, read
  // first, would say otherwise) was clicked or closed: so is the show. A
  // wallpaper's copy takes no input: it is started again instead.
  for (OtherOutput& other : others_) {
    if (!std::exchange(other.copy_ended, false) || !other.there || below_) continue;
    sink.Deliver({.kind = ShowEventKind::kCoverClicked});
  }
  covers_.Paint();
}

void LayerBackend::Wait(int64_t nanos, ShowEventSink& sink) {
  // Frame callbacks end the sleep too: an unseen output sends none, so the
  // show sleeps until an event, a signal or the time given.
  Take(nanos, &sink);
  covers_.Paint();
}

void LayerBackend::AwaitEvent(int64_t nanos, ShowEventSink& sink) {
  if (copy_ && !focus_told_) {
    focus_told_ = true;
    sink.Deliver({.kind = ShowEventKind::kFocusGained});
    return;
  }
  Wait(nanos, sink);
}

void LayerBackend::Take(int64_t nanos, ShowEventSink* sink) {
  if (!lost_) {
    const ShowSignalsHeld held;
    const timespec span = Span(held.Arrived() ? 0 : nanos);
    if (!display_->Wait(&span, &held.LetIn())) {
      lost_ = true;
      error_ = display_->Error();
    }
  }
  // Without a sink (a look for a frame callback) the events wait their turn.
  if (sink == nullptr) return;
  Event event;
  while (display_->NextEvent(event)) Handle(event, *sink);
}

void LayerBackend::Handle(const Event& event, ShowEventSink& sink) {
  const bool on_show = event.surface != nullptr && event.surface == show_.get();
  switch (event.kind) {
    case EventKind::kOutputAdded:
      OtherOutputAdded(event.output);
      break;
    case EventKind::kOutputRemoved:
      if (show_ != nullptr && event.output == show_->Output()) {
        if (OutlivesItsOutput()) {
          LoseOwnOutput();
        } else {
          sink.Deliver({.kind = ShowEventKind::kWindowGone});
        }
      } else {
        OtherOutputRemoved(event.output);
      }
      break;
    case EventKind::kEscape:
      sink.Deliver({.kind = ShowEventKind::kKeyDown, .key = ShowKey::kEscape});
      break;
    case EventKind::kOtherKey:
      // Decoded or not (before any keymap), it is not Escape.
      sink.Deliver({.kind = ShowEventKind::kKeyDown, .key = ShowKeyOfKeysymName(event.key)});
      break;
    case EventKind::kKeyboardEntered:
      if (on_show) sink.Deliver({.kind = ShowEventKind::kFocusGained});
      break;
    case EventKind::kKeyboardLeft:
      // A locker or another client took the input: the show's deactivation.
      if (on_show) sink.Deliver({.kind = ShowEventKind::kFocusLost});
      break;
    case EventKind::kPointerPressed:
      // A click on a copy is a click outside the show, as on a cover.
      if (covers_.Covers(event.surface) || (copy_ && on_show)) {
        sink.Deliver({.kind = ShowEventKind::kCoverClicked});
      } else if (on_show) {
        sink.Deliver({.kind = ShowEventKind::kPointerPressed});
      }
      break;
    case EventKind::kPointerMoved:
      if (on_show || covers_.Covers(event.surface)) {
        sink.Deliver({.kind = ShowEventKind::kPointerMoved, .x = event.x, .y = event.y});
      }
      break;
    case EventKind::kSurfaceClosed:
      if (on_show && OutlivesItsOutput() && !OutputThere(show_->Output())) {
        // Closed as its output went.
        LoseOwnOutput();
      } else if (on_show) {
        // Under the windows nobody asks: the compositor took the surface
        // away, and the show has nowhere to draw.
        sink.Deliver({.kind = below_ ? ShowEventKind::kWindowGone : ShowEventKind::kCloseAsked});
      } else if (covers_.Covers(event.surface)) {
        sink.Deliver({.kind = ShowEventKind::kCoverClosed});
      }
      break;
    case EventKind::kSurfaceResized:
      if (on_show) AdoptWindowSize();
      break;
    case EventKind::kSurfaceUnseen:
    case EventKind::kSurfaceSeen:
      // Asked for through Unseen; the buffers keep the picture meanwhile.
      break;
  }
}

std::vector<std::vector<std::string>> LayerBackend::CoverArgumentsForCopies() {
  copies_started_ = true;
  std::vector<std::vector<std::string>> args;
  for (const OtherOutput& other : others_) {
    args.push_back(other.there ? std::vector<std::string>{"--output", other.name}
                               : std::vector<std::string>{});
    // A copy of an idle screen ends on input on its output, and the show
    // with it; a wallpaper's lies under the windows too.
    if (other.there && !copy_option_.empty()) args.back().push_back(copy_option_);
  }
  return args;
}

void LayerBackend::CoverDrawnByCopy(size_t index, bool drawn) {
  if (index >= others_.size()) return;
  OtherOutput& other = others_[index];
  if (drawn) {
    covers_.Uncover(other.name);
  } else {
    other.copy_ended = true;
  }
}

bool LayerBackend::OutputThere(const std::string& output) const {
  const std::vector<wayland_layer::OutputInfo> outputs = display_->Outputs();
  return std::any_of(outputs.begin(), outputs.end(),
                     [&](const wayland_layer::OutputInfo& o) { return o.name == output; });
}

void LayerBackend::LoseOwnOutput() {
  show_.reset();
  // An output that is there and carries no copy is taken at once.
  for (const wayland_layer::OutputInfo& output : display_->Outputs()) {
    if (TakeOutput(output.name)) return;
  }
}

bool LayerBackend::TakeOutput(const std::string& output) {
  if (show_ != nullptr || (!own_output_.empty() && output != own_output_)) return false;
  if (copies_started_ && std::any_of(others_.begin(), others_.end(), [&](const OtherOutput& o) {
        return o.there && o.name == output;
      })) {
    return false;
  }
  std::string error;
  show_ = display_->CreateSurface(output, wayland_layer::SurfaceInput::kNothing, error,
                                  wayland_layer::SurfaceLayer::kBottom);
  if (show_ == nullptr) {
    std::fprintf(stderr, "attractor-show: the show cannot go on on %s: %s\n",
                 common::Quoted(output).c_str(), error.c_str());
    return false;
  }
  show_->BudgetDamage(outputs_redrawn_per_second_);
  // Its size comes with its configure, as a resize.
  return true;
}

void LayerBackend::OtherOutputAdded(const std::string& output) {
  if (show_ == nullptr && OutlivesItsOutput() && TakeOutput(output)) return;
  if (copy_ || (show_ != nullptr && output == show_->Output()) ||
      std::any_of(others_.begin(), others_.end(),
                  [&](const OtherOutput& o) { return o.there && o.name == output; })) {
    return;
  }
  others_.push_back({.name = output});
  covers_changed_ = true;
  std::string error;
  if (covers_others_ && !covers_.Cover(output, error)) {
    std::fprintf(stderr, "%s\n", NotCoveredLine(output, error).c_str());
  }
}

void LayerBackend::OtherOutputRemoved(const std::string& output) {
  covers_.Uncover(output);
  for (OtherOutput& other : others_) {
    if (other.name != output || !other.there) continue;
    other.there = false;
    covers_changed_ = true;
  }
}

int LayerBackend::EndStatus() {
  // A look without a wait: what the compositor has sent, or that it has gone.
  const bool lost_before = lost_;
  Take(0, nullptr);
  if (lost_ && !lost_before && !error_.empty()) {
    std::fprintf(stderr, "attractor-show: %s\n", error_.c_str());
    error_.clear();
  }
  return lost_ ? 1 : 0;
}

void LayerBackend::CheckErrors(ShowEventSink& sink) {
  if (!lost_ || error_.empty()) return;
  std::fprintf(stderr, "attractor-show: %s\n", error_.c_str());
  error_.clear();
  sink.Deliver({.kind = ShowEventKind::kWindowGone});
}

void LayerBackend::Withdraw() {
  covers_.Withdraw();
  show_.reset();
  display_.reset();
}

bool LayerBackendAvailable(const ShowTarget& target) {
  switch (target.Wayland()) {
    case WaylandPath::kWindow:
      return false;
    case WaylandPath::kLayer:
      // Making it says why it cannot.
      return true;
    case WaylandPath::kAuto:
      break;
  }
  // Only in a Wayland session. WAYLAND_SOCKET is one connection: asking
  // through it would use it up, so the backend asks its own.
  if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket != nullptr && *socket != '\0') {
    return true;
  }
  const char* display = std::getenv("WAYLAND_DISPLAY");
  return display != nullptr && *display != '\0' && wayland_layer::LayerShellOffered();
}

WaylandSession AskWaylandSession() {
  // Asking through WAYLAND_SOCKET would use up its one connection.
  if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket != nullptr && *socket != '\0') {
    return WaylandSession::kWithLayerShell;
  }
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (display == nullptr || *display == '\0') return WaylandSession::kNone;
  std::string ignored;
  const std::unique_ptr<LayerShellDisplay> connected = LayerShellDisplay::Connect(ignored);
  if (connected == nullptr) return WaylandSession::kNone;
  return connected->HasLayerShell() ? WaylandSession::kWithLayerShell
                                    : WaylandSession::kWithoutLayerShell;
}

std::unique_ptr<WindowBackend> CreateLayerBackend(const ShowTarget& target, std::string& error) {
  std::unique_ptr<LayerShellDisplay> display = LayerShellDisplay::Connect(error);
  if (display == nullptr) {
    error = "attractor-show: " + error;
    return nullptr;
  }
  if (!display->HasLayerShell()) {
    error = NoLayerShellLine(target);
    return nullptr;
  }
  const std::vector<wayland_layer::OutputInfo> outputs = display->Outputs();
  if (outputs.empty()) {
    error = "attractor-show: the compositor has no output to show on";
    return nullptr;
  }
  std::string output = target.Output().empty() ? outputs.front().name : target.Output();
  if (std::none_of(outputs.begin(), outputs.end(),
                   [&](const wayland_layer::OutputInfo& o) { return o.name == output; })) {
    error = NoOutputLine(output, outputs);
    return nullptr;
  }
  // A copy of the show on another output only draws; a wallpaper takes no
  // input at all.
  const bool copy = MonitorOfThisShow() > 0;
  const wayland_layer::SurfaceLayer layer = target.BelowWindows()
                                                ? wayland_layer::SurfaceLayer::kBottom
                                                : wayland_layer::SurfaceLayer::kOverlay;
  wayland_layer::SurfaceInput input = wayland_layer::SurfaceInput::kKeyboardAndPointer;
  if (copy) input = wayland_layer::SurfaceInput::kPointer;
  if (target.BelowWindows()) input = wayland_layer::SurfaceInput::kNothing;
  std::unique_ptr<LayerSurface> show = display->CreateSurface(output, input, error, layer);
  if (show == nullptr) {
    error = "attractor-show: " + error;
    return nullptr;
  }
  // The surface's size comes with its first configure.
  const int64_t give_up = MonotonicNanos() + kConfigureWait;
  while (!show->Configured() && !show->Closed()) {
    const int64_t left = give_up - MonotonicNanos();
    const timespec span = Span(left);
    if (left <= 0 || !display->Wait(&span)) break;
  }
  if (!show->Configured()) {
    error = "attractor-show: the compositor gave the show no room on " + common::Quoted(output) +
            (display->Error().empty() ? "" : ": " + display->Error());
    return nullptr;
  }
  // Only the full-screen show hides the other outputs until its copies draw
  // there; a wallpaper leaves them as they are.
  auto backend = std::make_unique<LayerBackend>(std::move(display), std::move(show), copy, layer,
                                                target.FullScreen());
  backend->TellCopies(target.CopyOption());
  backend->KeepTo(target.Output());
  backend->BudgetDamage(target.MostOutputsRedrawnPerSecond());
  return backend;
}

}  // namespace shell

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layer_covers.h"
#include "layer_shell_display.h"
#include "shell/show/changed_rects.h"
#include "shell/show/show_target.h"
#include "shell/show/window_backend.h"

namespace shell {

// The full-screen show on a Wayland compositor with the layer shell: the
// show's surface on the overlay layer of its output, above every window,
// panel and full-screen program, taking the keyboard for itself, and a black
// cover on every other output until a copy of the show draws there. Frames
// go out as the compositor's frame callbacks allow, only the changed tiles,
// at the output's pixel size.
//
// A copy (started by the show for another output) never takes the keyboard;
// a click on it ends it, and a copy that ends while its output is there ends
// the show: the click (or the compositor's close) that ended it is the show's.
//
// As a wallpaper every surface lies on the bottom layer instead, under
// every window, and takes neither keyboard nor clicks; no output is covered
// (each keeps what it shows until its copy draws, or for good without
// copies); a copy that ends is started again, and the compositor's close of
// the show's surface ends it.
class LayerBackend final : public WindowBackend {
 public:
  LayerBackend(std::unique_ptr<wayland_layer::LayerShellDisplay> display,
               std::unique_ptr<wayland_layer::LayerSurface> show, bool copy,
               wayland_layer::SurfaceLayer layer, bool covers_others);
  LayerBackend(const LayerBackend&) = delete;
  LayerBackend& operator=(const LayerBackend&) = delete;
  ~LayerBackend() override;

  // What each copy is told beyond its output to be the same kind of show
  // (ShowTarget::CopyOption); empty: nothing.
  void TellCopies(std::string option) { copy_option_ = std::move(option); }
  // The one output a wallpaper keeps to (--output's), coming back to it
  // when it returns; empty: whichever output comes.
  void KeepTo(std::string output) { own_output_ = std::move(output); }
  // The show's surfaces, this one and any taken later, damage at most this
  // many times their area a second (ShowTarget::MostOutputsRedrawnPerSecond).
  void BudgetDamage(double outputs_per_second);

  const char* PresentPathName() const override { return "layer shell"; }
  int RefreshHz() override;
  void Attach(attractors::WindowCanvas& canvas) override;
  void AdoptWindowSize() override;
  void Clear() override;
  bool Present() override;
  void Show() override;
  // The compositor gives the keyboard to the surface by itself.
  void AskForFocus() override {}
  void Poll(ShowEventSink& sink) override;
  void CheckErrors(ShowEventSink& sink) override;
  void Wait(int64_t nanos, ShowEventSink& sink) override;
  void AwaitEvent(int64_t nanos, ShowEventSink& sink) override;
  // The output shows nothing of the show (hidden or powered off) while its
  // frame callbacks have stopped.
  bool Seen(int64_t /*now*/) override { return show_ != nullptr && !show_->Unseen(); }
  // A copy in each cover: the same program on that output.
  std::vector<std::vector<std::string>> CoverArgumentsForCopies() override;
  bool TakeCoversChanged() override { return std::exchange(covers_changed_, false); }
  // A cover gives way to its copy's own surface (a compositor may stack an
  // older surface of the same layer above a newer one).
  void CoverDrawnByCopy(size_t index, bool drawn) override;
  void Withdraw() override;
  // Looks at the connection once more first: a show ended by another cause
  // (a copy that ended as the compositor went) may not have read the loss.
  int EndStatus() override;

 private:
  // Reads what the compositor has sent, waiting up to `nanos` for it (0: not
  // at all), and hands the show's events to `sink` (none: they stay queued).
  void Take(int64_t nanos, ShowEventSink* sink);
  void Handle(const wayland_layer::Event& event, ShowEventSink& sink);
  // An output besides the show's came (or was there at the start): it is
  // covered, and a copy of the show is to draw on it.
  void OtherOutputAdded(const std::string& output);
  void OtherOutputRemoved(const std::string& output);
  // A wallpaper (not a copy) goes on when its output goes: without a
  // surface, asleep as unseen, until an output comes that carries no copy,
  // where it makes its surface anew. Anything else ends with its output.
  bool OutlivesItsOutput() const { return below_ && !copy_; }
  void LoseOwnOutput();
  // A surface of the show's own on `output`, when it has none, may keep to
  // that output and no copy draws there; true when made.
  bool TakeOutput(const std::string& output);
  bool OutputThere(const std::string& output) const;

  // Another output, by the index its copy knows it by: outputs that went
  // keep their place.
  struct OtherOutput {
    std::string name;
    bool there = true;
    bool copy_ended = false;  // ... while the output was there, as last known
  };

  std::unique_ptr<wayland_layer::LayerShellDisplay> display_;
  std::unique_ptr<wayland_layer::LayerSurface> show_;
  bool copy_;
  // On the bottom layer, as a wallpaper: nothing the desktop's user
  // does there ends the show.
  bool below_;
  // Each other output is covered in black until its copy draws there.
  bool covers_others_;
  std::string copy_option_;
  std::string own_output_;
  double outputs_redrawn_per_second_ = 0;
  // The other outputs have copies of their own (CoverArgumentsForCopies was asked).
  bool copies_started_ = false;
  std::vector<OtherOutput> others_;
  bool covers_changed_ = false;
  // A copy never gets the keyboard: it starts at once.
  bool focus_told_ = false;
  LayerCovers covers_;
  attractors::WindowCanvas* canvas_ = nullptr;
  // The show's picture, at its surface's pixel size.
  std::vector<uint32_t> pixels_;
  ChangedRects changed_;
  std::vector<wayland_layer::Rect> rects_;
  bool lost_ = false;
  std::string error_;
};

// The line that says no output is named `output`, with those the compositor
// has. Both kinds of name come from outside (the user, the compositor), so
// each is shown as a message shows outside text, on the one line.
std::string NoOutputLine(const std::string& output,
                         const std::vector<wayland_layer::OutputInfo>& outputs);
// The line that says the compositor's output `output` has no cover, and why.
std::string NotCoveredLine(const std::string& output, const std::string& error);
// The line that says the compositor offers no layer shell for `target`, and
// what to do instead where anything can be done.
std::string NoLayerShellLine(const ShowTarget& target);

// Whether the layer shell can make this target here: a Wayland session (or
// the user's --wayland layer), and a compositor that offers it.
bool LayerBackendAvailable(const ShowTarget& target);

// What the compositor of this Wayland session offers.
enum class WaylandSession {
  kNone,               // no WAYLAND_DISPLAY, or no compositor answers there
  kWithoutLayerShell,  // a compositor answers, and offers no layer shell
  kWithLayerShell,     // ... and offers it (or WAYLAND_SOCKET, which cannot be asked)
};
WaylandSession AskWaylandSession();

// Connects to the compositor and makes the show's surface on its output (the
// one --output names, or the first) and, for the full-screen show, a cover
// on every other one; null, with the one line the user sees in `error`, when
// it cannot.
std::unique_ptr<WindowBackend> CreateLayerBackend(const ShowTarget& target, std::string& error);

}  // namespace shell

#pragma once

// A connection to a Wayland compositor that offers wlroots' layer shell
// (zwlr_layer_shell_v1): its outputs, its seat's keyboard and pointer, and
// the overlay surfaces of a screen saver, one per output.

#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "layer_events.h"
#include "layer_surface.h"
#include "seat_input.h"
#include "wayland_connection.h"

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_shm;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace wayland_layer {

// A global the compositor offers: its interface and version.
struct GlobalInfo {
  std::string interface;
  uint32_t version;
};

// Whether the compositor of this session (WAYLAND_SOCKET or WAYLAND_DISPLAY,
// as libwayland finds it) offers the layer shell: connects, asks, lets go.
// With WAYLAND_SOCKET that uses up the one connection the socket gives: a
// caller that goes on to draw asks Connect's display (HasLayerShell) instead.
bool LayerShellOffered();

class LayerShellDisplay final : private InputSink {
 public:
  // Connects as libwayland does and learns the compositor's globals and
  // outputs; every output found is queued as kOutputAdded. Null, with
  // `error`, when there is no compositor.
  static std::unique_ptr<LayerShellDisplay> Connect(std::string& error);
  LayerShellDisplay(const LayerShellDisplay&) = delete;
  LayerShellDisplay& operator=(const LayerShellDisplay&) = delete;
  // Every surface made here must be destroyed first.
  ~LayerShellDisplay() override;

  bool HasLayerShell() const { return layer_shell_ != nullptr; }
  // The version bound: 1 to 4.
  uint32_t LayerShellVersion() const { return layer_shell_version_; }
  // Every global the compositor offered at the start, in its order.
  const std::vector<GlobalInfo>& Globals() const { return globals_; }
  // The outputs announced so far and not removed, in their order.
  std::vector<OutputInfo> Outputs() const;

  // A surface covering the output named `output` on `layer`, with the
  // namespace "attractor-show", taking the `input` given (the keyboard
  // through keyboard interactivity exclusive). Null, with `error`, with no
  // layer shell or no such output.
  std::unique_ptr<LayerSurface> CreateSurface(const std::string& output, SurfaceInput input,
                                              std::string& error,
                                              SurfaceLayer layer = SurfaceLayer::kOverlay);

  // Sends what is queued, then waits until the compositor sends something,
  // `timeout` has passed (null: no limit) or a signal arrives that `mask`
  // (null: the thread's own mask) does not block, as ppoll does; then
  // handles what came. Waits not at all while events are queued for
  // NextEvent. False when the connection is lost (see Error).
  bool Wait(const timespec* timeout, const sigset_t* mask = nullptr);
  // The next queued event; false when none is queued.
  bool NextEvent(Event& event);
  // How long a frame callback may be awaited before its surface counts as
  // unseen (500 ms unless set).
  void SetUnseenAfter(std::chrono::milliseconds limit) { unseen_after_ = limit; }
  std::chrono::milliseconds UnseenAfter() const { return unseen_after_; }
  // The connection's file descriptor, for a caller's own poll.
  int Fd() const;
  // Why the connection was lost.
  const std::string& Error() const { return error_; }

 private:
  friend class LayerSurface;
  struct Output;

  LayerShellDisplay();
  bool Start(std::string& error);
  bool Lost();
  Output* FindOutput(const std::string& name);
  Output* FindOutput(uint32_t global);
  // The wl_output of the output with that registry name, or null.
  wl_output* OutputProxy(uint32_t global);
  void WatchOutput(Output& output);
  void AskOutputName(Output& output);
  void AnnounceIfReady(Output& output);
  void Register(LayerSurface* surface) { surfaces_.push_back(surface); }
  void Unregister(LayerSurface* surface);

  LayerSurface* SurfaceOf(wl_surface* surface) override;
  void Report(Event event) override { events_.push_back(std::move(event)); }
  bool OutputGlobalJustCame() const override { return output_global_came_; }

  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
  static void OnGlobalRemove(void* data, wl_registry* registry, uint32_t name);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  uint32_t compositor_version_ = 0;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  uint32_t layer_shell_version_ = 0;
  zxdg_output_manager_v1* xdg_output_manager_ = nullptr;
  uint32_t xdg_output_manager_version_ = 0;
  std::unique_ptr<SeatInput> input_;
  bool has_seat_ = false;
  bool started_ = false;
  // A wl_output global came in the events of the current Wait.
  bool output_global_came_ = false;
  std::vector<GlobalInfo> globals_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<LayerSurface*> surfaces_;
  std::deque<Event> events_;
  std::chrono::milliseconds unseen_after_{500};
  std::string error_;
};

}  // namespace wayland_layer

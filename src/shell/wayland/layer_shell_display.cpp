/*
 * Holds one libwayland connection and turns its callbacks into a queue of plain events. Connect
 * runs Start, which binds the globals and learns the outputs; after that the caller alternates
 * Wait, which sends, sleeps and dispatches, with NextEvent, which drains the queue. The callbacks
 * run inside Start's round trips and Wait's dispatches, and there they change outputs_ and
 * events_. An output is announced once its details and name are known, and CreateSurface accepts
 * only announced outputs. A surface is given its output's registry number, not a pointer to the
 * entry.
 */
#include "layer_shell_display.h"

#include <poll.h>
#include <sys/stat.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/quoted.h"
#include "wayland_connection.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace wayland_layer {

namespace {

// The newest versions whose events this client handles.
constexpr uint32_t kCompositorVersion = 4;  // wl_surface.damage_buffer
constexpr uint32_t kShmVersion = 1;
constexpr uint32_t kLayerShellVersion = 4;
constexpr uint32_t kSeatVersion = 5;    // wl_pointer.frame and its axis events
constexpr uint32_t kOutputVersion = 4;  // wl_output.name
// Below this version the name has to come from xdg_output, see AskOutputName.
constexpr uint32_t kOutputNameSince = 4;
constexpr uint32_t kXdgOutputVersion = 3;
constexpr uint32_t kXdgOutputNameSince = 2;

// Round trips at the start: globals; then the outputs' and the seat's first
// events; then the names of xdg_outputs asked for in between.
constexpr int kStartRoundTrips = 3;

// Splits a span for ppoll: 1500000000 ns becomes 1 s and 500000000 ns. A negative span, from a
// deadline already past, becomes 0, as ppoll refuses negative times.
timespec ToTimespec(std::chrono::nanoseconds span) {
  if (span.count() < 0) span = std::chrono::nanoseconds(0);
  return {static_cast<time_t>(span.count() / 1000000000),
          static_cast<long>(span.count() % 1000000000)};
}

std::chrono::nanoseconds FromTimespec(const timespec& t) {
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

}  // namespace

// One bound wl_output and what it has told so far. Its address is the listeners' user data, so it
// lives behind a unique_ptr and stays put when outputs_ grows.
struct LayerShellDisplay::Output {
  LayerShellDisplay* display = nullptr;
  wl_output* output = nullptr;
  uint32_t version = 0;
  zxdg_output_v1* xdg_output = nullptr;
  OutputInfo info;
  // The scale as wl_output.done last made it current.
  int32_t pending_scale = 1;
  // Set by the first wl_output.done; before it the details may be incomplete.
  bool done = false;
  // Set once kOutputAdded is queued, so that it is queued once, and kOutputRemoved only for an
  // output the caller has heard of.
  bool announced = false;

  ~Output() {
    if (xdg_output != nullptr) zxdg_output_v1_destroy(xdg_output);
    if (output != nullptr) {
      // The release request exists since version 3; for an older output only the client's proxy
      // can be destroyed.
      if (version >= 3) {
        wl_output_release(output);
      } else {
        wl_output_destroy(output);
      }
    }
  }

  static void OnGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t,
                         const char*, const char*, int32_t) {}
  static void OnMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                     int32_t refresh) {
    auto* self = static_cast<Output*>(data);
    // A compositor may list other modes too; only the current one gives the output's size.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    self->info.width = width;
    self->info.height = height;
    self->info.refresh_mhz = refresh;
  }
  // Makes the pending scale current, since wl_output sends its changes as a group closed by done.
  // The scale is stored before AnnounceIfReady, so a surface created after the announcement starts
  // with the right one.
  static void OnDone(void* data, wl_output*) {
    auto* self = static_cast<Output*>(data);
    self->done = true;
    // Before the announcement no surface can be on this output, so there is none to rescale.
    const bool rescaled = self->announced && self->pending_scale != self->info.scale;
    self->info.scale = self->pending_scale;
    if (rescaled) {
      for (LayerSurface* surface : self->display->surfaces_) {
        if (surface->output_global_ == self->info.global) surface->SetScale(self->info.scale);
      }
    }
    self->display->AnnounceIfReady(*self);
  }
  static void OnScale(void* data, wl_output*, int32_t factor) {
    static_cast<Output*>(data)->pending_scale = std::max(factor, 1);
  }
  static void OnName(void* data, wl_output*, const char* name) {
    static_cast<Output*>(data)->info.name = name;
  }
  static void OnDescription(void*, wl_output*, const char*) {}

  static void OnXdgPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
  static void OnXdgSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
  // The name from xdg_output can come after wl_output.done, so the announcement is tried again
  // here.
  static void OnXdgDone(void* data, zxdg_output_v1*) {
    auto* self = static_cast<Output*>(data);
    self->display->AnnounceIfReady(*self);
  }
  static void OnXdgName(void* data, zxdg_output_v1*, const char* name) {
    auto* self = static_cast<Output*>(data);
    // wl_output's own name, where it has one, is the same; it wins.
    if (self->version < kOutputNameSince) self->info.name = name;
  }
  static void OnXdgDescription(void*, zxdg_output_v1*, const char*) {}
};

namespace {

// libwayland's own complaints (a protocol error, a socket it cannot find)
// would come before this client's one line, in other words: they are left
// unsaid, as everything they tell is in that line.
void LeaveLibraryMessageUnsaid(const char* /*format*/, va_list /*args*/) {}

// A variable of the environment that is set and not empty, else nullptr.
const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

// The temporary connection closes on return. No compositor and a compositor without the layer
// shell both give false.
bool LayerShellOffered() {
  std::string ignored;
  const std::unique_ptr<LayerShellDisplay> display = LayerShellDisplay::Connect(ignored);
  return display != nullptr && display->HasLayerShell();
}

LayerShellDisplay::LayerShellDisplay()
    : input_(std::make_unique<SeatInput>(static_cast<InputSink&>(*this))) {}

// The constructor is private, hence the plain new. When Start fails, the destructor cleans up
// whatever part was set up, which is why it checks each pointer for null.
std::unique_ptr<LayerShellDisplay> LayerShellDisplay::Connect(std::string& error) {
  std::unique_ptr<LayerShellDisplay> display(new LayerShellDisplay());
  if (!display->Start(error)) return nullptr;
  return display;
}

bool LayerShellDisplay::Start(std::string& error) {
  const char* name = Variable("WAYLAND_DISPLAY");
  const std::string named =
      std::string("WAYLAND_DISPLAY ") + (name != nullptr ? common::Quoted(name) : "unset");
  // Looking for the socket first gives the error a reason, which a null from wl_display_connect
  // would not.
  if (std::string why_not; !CompositorSocketThere(why_not)) {
    error = "cannot connect to the Wayland compositor (" + named + ": " + why_not + ")";
    return false;
  }
  // Installed before connecting, so that complaints from the connect itself are silenced too. The
  // handler is global to the process, not to this connection.
  wl_log_set_handler_client(&LeaveLibraryMessageUnsaid);
  display_ = wl_display_connect(nullptr);
  if (display_ == nullptr) {
    error = "cannot connect to the Wayland compositor (" + named + ")";
    return false;
  }
  registry_ = wl_display_get_registry(display_);
  static const wl_registry_listener listener = {
      .global = &LayerShellDisplay::OnGlobal, .global_remove = &LayerShellDisplay::OnGlobalRemove};
  wl_registry_add_listener(registry_, &listener, this);
  // The outputs' callbacks run in here, so some outputs may already be announced when the loop
  // ends.
  for (int trip = 0; trip < kStartRoundTrips; ++trip) {
    if (wl_display_roundtrip(display_) < 0) {
      Lost();
      error = error_;
      return false;
    }
  }
  input_->Settle();
  // From here on OnGlobal stops recording globals_, and AnnounceIfReady may make up a name for an
  // output that comes later.
  started_ = true;
  // An output with no way to learn its name (wl_output older than 4 and no
  // xdg_output names) is known by its registry name.
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (output->info.name.empty()) {
      // Registry name 57, for example, gives "wl_output-57".
      output->info.name = "wl_output-" + std::to_string(output->info.global);
    }
    // Does nothing for an output announced during the round trips.
    AnnounceIfReady(*output);
  }
  return true;
}

// Proxies go before the connection they belong to: the outputs with their xdg_outputs first, then
// the managers and the input, then the registry. The flush sends the destroy requests still
// buffered, and the disconnect comes last.
LayerShellDisplay::~LayerShellDisplay() {
  outputs_.clear();
  if (xdg_output_manager_ != nullptr) zxdg_output_manager_v1_destroy(xdg_output_manager_);
  if (layer_shell_ != nullptr) {
    // Older layer shells have no destroy request, so only the local proxy is dropped.
    if (layer_shell_version_ >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
      zwlr_layer_shell_v1_destroy(layer_shell_);
    } else {
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layer_shell_));
    }
  }
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  input_.reset();
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  if (display_ != nullptr) {
    wl_display_flush(display_);
    wl_display_disconnect(display_);
  }
}

// Called for each global, at the start and whenever one appears later. For everything but outputs
// the first of its kind is bound and later ones are ignored; each wl_output gets an entry of its
// own.
void LayerShellDisplay::OnGlobal(void* data, wl_registry* registry, uint32_t name,
                                 const char* interface, uint32_t version) {
  auto* self = static_cast<LayerShellDisplay*>(data);
  if (!self->started_) self->globals_.push_back({interface, version});
  // Binding above the offered version is a protocol error, and binding above ours would bring
  // events without a handler. A wl_compositor offered at 6 is bound at 4, one offered at 3 at 3.
  const auto bind = [&](const wl_interface* kind, uint32_t newest) {
    return wl_registry_bind(registry, name, kind, std::min(version, newest));
  };
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && self->compositor_ == nullptr) {
    self->compositor_version_ = std::min(version, kCompositorVersion);
    self->compositor_ =
        static_cast<wl_compositor*>(bind(&wl_compositor_interface, kCompositorVersion));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && self->shm_ == nullptr) {
    self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, kShmVersion));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 &&
             self->layer_shell_ == nullptr) {
    self->layer_shell_version_ = std::min(version, kLayerShellVersion);
    self->layer_shell_ =
        static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->has_seat_) {
    // The first seat is the user's; a second (rare) is not watched.
    self->has_seat_ = true;
    self->input_->Attach(static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion)),
                         std::min(version, kSeatVersion));
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    // Stays false for the outputs found at the start; Wait clears it once it has acted on it.
    self->output_global_came_ = self->started_;
    auto output = std::make_unique<Output>();
    output->display = self;
    output->version = std::min(version, kOutputVersion);
    output->info.global = name;
    output->output = static_cast<wl_output*>(bind(&wl_output_interface, kOutputVersion));
    self->WatchOutput(*output);
    self->outputs_.push_back(std::move(output));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 &&
             self->xdg_output_manager_ == nullptr) {
    self->xdg_output_manager_version_ = std::min(version, kXdgOutputVersion);
    self->xdg_output_manager_ = static_cast<zxdg_output_manager_v1*>(
        bind(&zxdg_output_manager_v1_interface, kXdgOutputVersion));
    // Globals come in any order. Outputs seen before the manager are asked about here, later ones
    // by WatchOutput.
    for (const std::unique_ptr<Output>& output : self->outputs_) self->AskOutputName(*output);
  }
}

void LayerShellDisplay::WatchOutput(Output& output) {
  static const wl_output_listener listener = {
      .geometry = &Output::OnGeometry,
      .mode = &Output::OnMode,
      .done = &Output::OnDone,
      .scale = &Output::OnScale,
      .name = &Output::OnName,
      .description = &Output::OnDescription,
  };
  wl_output_add_listener(output.output, &listener, &output);
  AskOutputName(output);
}

// Asks for an xdg_output only where it helps: wl_output cannot tell the name itself, none was
// asked for yet, and the manager is there and new enough to send names. Calling it again is
// harmless, which lets both WatchOutput and OnGlobal do so.
void LayerShellDisplay::AskOutputName(Output& output) {
  if (output.version >= kOutputNameSince || output.xdg_output != nullptr ||
      xdg_output_manager_ == nullptr || xdg_output_manager_version_ < kXdgOutputNameSince) {
    return;
  }
  output.xdg_output = zxdg_output_manager_v1_get_xdg_output(xdg_output_manager_, output.output);
  static const zxdg_output_v1_listener listener = {
      .logical_position = &Output::OnXdgPosition,
      .logical_size = &Output::OnXdgSize,
      .done = &Output::OnXdgDone,
      .name = &Output::OnXdgName,
      .description = &Output::OnXdgDescription,
  };
  zxdg_output_v1_add_listener(output.xdg_output, &listener, &output);
}

// Queues kOutputAdded once the output is done and named. OnDone, OnXdgDone and Start each call it,
// as whichever comes last completes the output.
void LayerShellDisplay::AnnounceIfReady(Output& output) {
  if (output.announced || !output.done) return;
  if (output.info.name.empty()) {
    // Its name may still be on the way; at the start, Start names it.
    const bool name_coming = output.xdg_output != nullptr || output.version >= kOutputNameSince;
    // During the start the manager may still turn up, so no name is made up until Start has
    // finished its round trips.
    if (name_coming || !started_) return;
    output.info.name = "wl_output-" + std::to_string(output.info.global);
  }
  output.announced = true;
  Report({EventKind::kOutputAdded, output.info.name, nullptr, ""});
}

// Called for a removed global of whatever kind; one that is not in outputs_ is ignored.
void LayerShellDisplay::OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  auto* self = static_cast<LayerShellDisplay*>(data);
  const auto found = std::find_if(self->outputs_.begin(), self->outputs_.end(),
                                  [&](const auto& output) { return output->info.global == name; });
  if (found == self->outputs_.end()) return;
  if ((*found)->announced) {
    // Queued before the erase, as the name is read from the entry.
    self->Report({EventKind::kOutputRemoved, (*found)->info.name, nullptr, ""});
  }
  self->outputs_.erase(found);
}

std::vector<OutputInfo> LayerShellDisplay::Outputs() const {
  std::vector<OutputInfo> outputs;
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (output->announced) outputs.push_back(output->info);
  }
  return outputs;
}

// Finds announced outputs only, so a caller cannot reach one it has not been told about.
LayerShellDisplay::Output* LayerShellDisplay::FindOutput(const std::string& name) {
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (output->announced && output->info.name == name) return output.get();
  }
  return nullptr;
}

// Unlike the search by name, this one finds outputs not yet announced as well.
LayerShellDisplay::Output* LayerShellDisplay::FindOutput(uint32_t global) {
  for (const std::unique_ptr<Output>& output : outputs_) {
    if (output->info.global == global) return output.get();
  }
  return nullptr;
}

// Null once the output has been removed, so callers must check.
wl_output* LayerShellDisplay::OutputProxy(uint32_t global) {
  Output* output = FindOutput(global);
  return output == nullptr ? nullptr : output->output;
}

std::unique_ptr<LayerSurface> LayerShellDisplay::CreateSurface(const std::string& output,
                                                               SurfaceInput input,
                                                               std::string& error,
                                                               SurfaceLayer layer) {
  // Checked on each call, because Connect succeeds on a compositor without a layer shell.
  if (layer_shell_ == nullptr || compositor_ == nullptr || shm_ == nullptr) {
    error = "the compositor offers no layer shell (zwlr_layer_shell_v1)";
    return nullptr;
  }
  const Output* target = FindOutput(output);
  if (target == nullptr) {
    error = "no output named " + common::Quoted(output);
    return nullptr;
  }
  std::unique_ptr<LayerSurface> surface(
      new LayerSurface(*this, target->info.global, output, target->info.scale, input, layer));
  if (!surface->Make()) {
    error = "cannot make a layer surface on " + common::Quoted(output);
    return nullptr;
  }
  return surface;
}

// Removes the surface from the list, the input and the queued events, so that NextEvent cannot
// hand out a pointer to a destroyed surface.
void LayerShellDisplay::Unregister(LayerSurface* surface) {
  std::erase(surfaces_, surface);
  input_->Forget(surface);
  std::erase_if(events_, [&](const Event& event) { return event.surface == surface; });
}

LayerSurface* LayerShellDisplay::SurfaceOf(wl_surface* surface) {
  for (LayerSurface* ours : surfaces_) {
    // The null check keeps a null argument from matching a surface whose own surface_ is null.
    if (ours->surface_ == surface && surface != nullptr) return ours;
  }
  return nullptr;
}

int LayerShellDisplay::Fd() const { return wl_display_get_fd(display_); }

bool LayerShellDisplay::NextEvent(Event& event) {
  if (events_.empty()) return false;
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}

// Fills error_ and returns false, so that a failing step in Wait can simply return its result.
bool LayerShellDisplay::Lost() {
  // Read first, as the calls below may change errno.
  const int failed = errno;
  error_ = ConnectionFault(display_);
  if (error_.empty()) {
    error_ = std::string("the connection to the compositor was lost: ") + std::strerror(failed);
  }
  return false;
}

bool LayerShellDisplay::Wait(const timespec* timeout, const sigset_t* mask) {
  // Preparing to read fails while events are still undispatched, so those are handled first. Once
  // it succeeds, each path below must either read or cancel, or the next read could block.
  while (wl_display_prepare_read(display_) != 0) {
    if (wl_display_dispatch_pending(display_) < 0) return Lost();
  }
  short wanted = POLLIN;
  if (wl_display_flush(display_) < 0) {
    if (errno != EAGAIN) {
      wl_display_cancel_read(display_);
      return Lost();
    }
    // The socket is full: wake when it drains, too.
    wanted |= POLLOUT;
  }
  // Sleep no longer than until a frame callback becomes overdue, and not at
  // all with events waiting for the caller.
  const auto now = LayerSurface::Clock::now();
  // The maximum stands for no limit. With a 2 s timeout and a surface overdue in 300 ms, the sleep
  // lasts at most 300 ms.
  std::chrono::nanoseconds limit = std::chrono::nanoseconds::max();
  if (timeout != nullptr) limit = FromTimespec(*timeout);
  for (const LayerSurface* surface : surfaces_) {
    LayerSurface::Clock::time_point overdue;
    if (surface->OverdueAt(overdue))
      limit = std::min(limit, std::chrono::nanoseconds(overdue - now));
  }
  // The dispatch above may have queued events, and so may an earlier call whose events the caller
  // has not yet taken.
  if (!events_.empty()) limit = std::chrono::nanoseconds(0);
  const bool endless = limit == std::chrono::nanoseconds::max();
  const timespec span = ToTimespec(endless ? std::chrono::nanoseconds(0) : limit);
  pollfd ready = {wl_display_get_fd(display_), wanted, 0};
  // The mask is swapped in atomically with the sleep, so a signal the caller keeps blocked until
  // now cannot slip in just before it. An interrupted sleep gives -1, cancels the read and still
  // ends in true.
  const int count = ppoll(&ready, 1, endless ? nullptr : &span, mask);
  // Input is read even when the socket has also hung up, since the compositor's last message may
  // be the protocol error that explains it.
  if (count > 0 && (ready.revents & POLLIN) != 0) {
    if (wl_display_read_events(display_) < 0) return Lost();
  } else {
    wl_display_cancel_read(display_);
    if (count > 0 && (ready.revents & (POLLERR | POLLHUP)) != 0) {
      // ppoll succeeded and left no errno of its own, so this gives Lost a reason to print if
      // ConnectionFault finds none.
      errno = EPIPE;
      return Lost();
    }
  }
  // Runs the callbacks for what was just read, which queue the events for NextEvent.
  if (wl_display_dispatch_pending(display_) < 0) return Lost();
  input_->Settle();
  // Cleared only after Settle, so OutputGlobalJustCame still answers true during it, and the flag
  // does not carry over to the next Wait.
  if (std::exchange(output_global_came_, false)) input_->HideCursor();
  // The earlier time is stale after the sleep. The check follows the dispatch, so a frame callback
  // that has just come is handled before its surface is judged overdue.
  const auto after = LayerSurface::Clock::now();
  for (LayerSurface* surface : surfaces_) surface->CheckOverdue(after);
  return true;
}

}  // namespace wayland_layer

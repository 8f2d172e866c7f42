#include "layer_surface.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>

#include "damage_bands.h"
#include "layer_shell_display.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace wayland_layer {

namespace {

// What the compositor knows the show's surfaces by.
constexpr const char* kNamespace = "attractor-show";

// Anchoring to opposite edges is what lets Make ask for a size of 0 in both directions.
constexpr uint32_t kAllEdges =
    ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;

// Before version 4 keyboard interactivity was a plain boolean, whose true is
// exclusive's value.
constexpr uint32_t kKeyboardExclusive = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE;
constexpr uint32_t kKeyboardNone = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;

uint32_t ShellLayerOf(SurfaceLayer layer) {
  switch (layer) {
    case SurfaceLayer::kOverlay:
      return ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY;
    case SurfaceLayer::kBottom:
      return ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM;
  }
  return ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY;  // not a SurfaceLayer
}

// wl_surface requests by the version that brought them.
constexpr uint32_t kBufferScaleSince = 3;
// Below this version damage can be given only in surface units, and Damage converts.
constexpr uint32_t kDamageBufferSince = 4;

// The bands a frame's damage is told in. A compositor that redraws a
// buffer's last two frames sums their damage, at most two rectangles a
// band: 20, as many as wlroots takes before it redraws their bounding box.
constexpr int kDamageBands = 10;

// How often an unchanging picture asks for a frame all the same.
constexpr std::chrono::seconds kAskForAFrameEvery{1};

int64_t NanosOf(std::chrono::steady_clock::time_point when) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
}

}  // namespace

LayerSurface::LayerSurface(LayerShellDisplay& display, uint32_t output_global, std::string output,
                           int scale, SurfaceInput input, SurfaceLayer layer)
    : display_(display),
      output_global_(output_global),
      output_(std::move(output)),
      input_(input),
      layer_(layer),
      scale_(std::max(scale, 1)) {
  display_.Register(this);
}

// Unregisters first, so that no queued event or input state keeps a pointer to this. Destroying
// the pending callback keeps it from firing with a dead data pointer, and the layer role goes
// before its wl_surface.
LayerSurface::~LayerSurface() {
  display_.Unregister(this);
  if (frame_ != nullptr) wl_callback_destroy(frame_);
  for (ShmBuffer& buffer : buffers_) buffer.Destroy();
  if (layer_surface_ != nullptr) zwlr_layer_surface_v1_destroy(layer_surface_);
  if (surface_ != nullptr) wl_surface_destroy(surface_);
  // The compositor takes the surface down at once, not at the next wait.
  wl_display_flush(display_.display_);
}

bool LayerSurface::Make() {
  wl_output* output = display_.OutputProxy(output_global_);
  if (output == nullptr) return false;
  surface_ = wl_compositor_create_surface(display_.compositor_);
  layer_surface_ = zwlr_layer_shell_v1_get_layer_surface(display_.layer_shell_, surface_, output,
                                                         ShellLayerOf(layer_), kNamespace);
  static const zwlr_layer_surface_v1_listener listener = {.configure = &LayerSurface::OnConfigure,
                                                          .closed = &LayerSurface::OnClosed};
  zwlr_layer_surface_v1_add_listener(layer_surface_, &listener, this);
  zwlr_layer_surface_v1_set_anchor(layer_surface_, kAllEdges);
  // Over panels and bars too, not beside them.
  zwlr_layer_surface_v1_set_exclusive_zone(layer_surface_, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_surface_, TakesKeyboard() ? kKeyboardExclusive : kKeyboardNone);
  if (input_ == SurfaceInput::kNothing) {
    // An empty input region: clicks and pointer motion reach what is below.
    wl_region* none = wl_compositor_create_region(display_.compositor_);
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
  }
  // A size of 0 x 0: the output's, as the anchors ask.
  zwlr_layer_surface_v1_set_size(layer_surface_, 0, 0);
  wl_surface_commit(surface_);
  return wl_display_flush(display_.display_) >= 0 || errno == EAGAIN;
}

void LayerSurface::Report(EventKind kind) { display_.Report({kind, output_, this, ""}); }

// The first usable size counts as a resize, a repeated one does not. A size with a zero side
// clears configured_, which stops Present until a better one comes.
void LayerSurface::OnConfigure(void* data, zwlr_layer_surface_v1* layer_surface, uint32_t serial,
                               uint32_t width, uint32_t height) {
  auto* self = static_cast<LayerSurface*>(data);
  zwlr_layer_surface_v1_ack_configure(layer_surface, serial);
  const int new_width = static_cast<int>(width);
  const int new_height = static_cast<int>(height);
  const bool resized =
      !self->configured_ || new_width != self->width_ || new_height != self->height_;
  self->width_ = new_width;
  self->height_ = new_height;
  self->configured_ = new_width > 0 && new_height > 0;
  if (resized && self->configured_) self->Resized();
}

// Before the first configure the scale is just stored, since that configure will report the size
// anyway.
void LayerSurface::SetScale(int scale) {
  scale = std::max(scale, 1);
  if (scale == scale_) return;
  scale_ = scale;
  if (configured_) Resized();
}

// The next Present then draws and damages everything, even if its caller names no change.
void LayerSurface::Resized() {
  whole_damage_ = true;
  Report(EventKind::kSurfaceResized);
}

// The objects stay until the owner destroys this surface; closed_ only keeps Present from drawing.
void LayerSurface::OnClosed(void* data, zwlr_layer_surface_v1*) {
  auto* self = static_cast<LayerSurface*>(data);
  self->closed_ = true;
  self->Report(EventKind::kSurfaceClosed);
}

void LayerSurface::OnFrameDone(void* data, wl_callback* callback, uint32_t) {
  auto* self = static_cast<LayerSurface*>(data);
  wl_callback_destroy(callback);
  // Lets CanPresent pass again. While unseen the callback stays pending, so a late one still lands
  // here and reports the surface seen.
  self->frame_ = nullptr;
  ++self->frames_shown_;
  if (self->unseen_) {
    self->unseen_ = false;
    self->Report(EventKind::kSurfaceSeen);
  }
}

// False once the surface is unseen, so it is reported a single time and a hidden surface does not
// keep waking Wait. A frame asked for at 10.0 s under a 500 ms limit is overdue at 10.5 s.
bool LayerSurface::OverdueAt(Clock::time_point& when) const {
  if (frame_ == nullptr || unseen_) return false;
  when = frame_asked_ + display_.unseen_after_;
  return true;
}

void LayerSurface::CheckOverdue(Clock::time_point now) {
  Clock::time_point overdue;
  if (!OverdueAt(overdue) || now < overdue) return;
  unseen_ = true;
  Report(EventKind::kSurfaceUnseen);
}

bool LayerSurface::BudgetAllows() const { return budget_.Allows(NanosOf(Clock::now())); }

bool LayerSurface::CanPresent() const {
  if (!configured_ || closed_ || frame_ != nullptr) return false;
  return std::any_of(buffers_.begin(), buffers_.end(),
                     [](const ShmBuffer& buffer) { return !buffer.Busy(); });
}

void LayerSurface::Damage(const Rect& r) {
  if (display_.compositor_version_ >= kDamageBufferSince) {
    wl_surface_damage_buffer(surface_, r.x, r.y, r.w, r.h);
    return;
  }
  // In surface units, rounded outwards.
  const int left = r.x / scale_;
  const int top = r.y / scale_;
  const int right = (r.x + r.w + scale_ - 1) / scale_;
  const int bottom = (r.y + r.h + scale_ - 1) / scale_;
  wl_surface_damage(surface_, left, top, right - left, bottom - top);
}

bool LayerSurface::Present(const uint32_t* picture, ptrdiff_t pitch,
                           const std::vector<Rect>& changed) {
  if (!CanPresent()) return false;
  const int width = PixelWidth();
  const int height = PixelHeight();
  const bool nothing_changed = std::none_of(changed.begin(), changed.end(), [&](const Rect& r) {
    return !ClipTo(r, width, height).Empty();
  });
  // An unchanging picture still asks for a frame now and then, so that an
  // output hidden or powered off meanwhile reads as unseen. Its one pixel is
  // damaged: a commit that damages nothing may get no frame callback until
  // something else is drawn, which would read as unseen too.
  if (nothing_changed && !whole_damage_) {
    if (Clock::now() - frame_asked_ < kAskForAFrameEvery) return true;
    return Present(picture, pitch, {{0, 0, 1, 1}});
  }
  for (ShmBuffer& buffer : buffers_) {
    if (buffer.Made() && (buffer.Width() != width || buffer.Height() != height)) buffer.Destroy();
  }
  for (ShmBuffer& buffer : buffers_) {
    if (!buffer.Made() && !buffer.Create(display_.shm_, width, height)) return false;
    buffer.Lacks(changed);
  }
  ShmBuffer& free = *std::find_if(buffers_.begin(), buffers_.end(),
                                  [](const ShmBuffer& buffer) { return !buffer.Busy(); });
  free.CatchUp(picture, pitch);
  wl_surface_attach(surface_, free.Handle(), 0, 0);
  if (scale_ != buffer_scale_ && display_.compositor_version_ >= kBufferScaleSince) {
    wl_surface_set_buffer_scale(surface_, scale_);
    buffer_scale_ = scale_;
  }
  if (whole_damage_) {
    // The first frame, and the first at a new size: the compositor redraws
    // the whole output for them whatever they damage, so the budget is not
    // charged and the picture's first points follow at once.
    Damage({0, 0, width, height});
    whole_damage_ = false;
  } else {
    int64_t damaged = 0;
    for (const Rect& r :
         DamageBands(changed, width, height, kDamageBands, LackingTiles::kTileSide)) {
      Damage(r);
      damaged += static_cast<int64_t>(r.w) * r.h;
    }
    budget_.Charge(NanosOf(Clock::now()), damaged, static_cast<int64_t>(width) * height);
  }
  frame_ = wl_surface_frame(surface_);
  static const wl_callback_listener listener = {.done = &LayerSurface::OnFrameDone};
  wl_callback_add_listener(frame_, &listener, this);
  frame_asked_ = Clock::now();
  wl_surface_commit(surface_);
  return true;
}

}  // namespace wayland_layer

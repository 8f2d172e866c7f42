#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "damage_budget.h"
#include "layer_events.h"
#include "shm_buffer.h"

struct wl_callback;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace wayland_layer {

class LayerShellDisplay;

// One surface on the overlay or bottom layer of one output, covering all of it (held to
// all four edges, over every other surface's reserved room), made by
// LayerShellDisplay::CreateSurface. The picture is put to it through two
// wl_shm buffers, one frame at a time: a frame is presented only after the
// compositor's frame callback for the one before.
class LayerSurface {
 public:
  LayerSurface(const LayerSurface&) = delete;
  LayerSurface& operator=(const LayerSurface&) = delete;
  ~LayerSurface();

  const std::string& Output() const { return output_; }
  bool TakesKeyboard() const { return input_ == SurfaceInput::kKeyboardAndPointer; }

  // The compositor has told the surface's size.
  bool Configured() const { return configured_; }
  // The size of the picture Present takes: the surface's size times the
  // output's scale.
  int PixelWidth() const { return width_ * scale_; }
  int PixelHeight() const { return height_ * scale_; }
  int Scale() const { return scale_; }

  // Configured, not closed, and the last frame has been shown (or there was
  // none): a new one may be presented now.
  bool CanPresent() const;
  // Puts `picture` (PixelHeight rows of PixelWidth pixels, 0x00RRGGBB, rows
  // `pitch` pixels apart) on the screen, telling the compositor that only
  // `changed` differs from the frame before (the whole picture after a
  // resize, and the first time). With nothing changed nothing is sent, but
  // for one pixel about once a second: a frame asked for, whose callback
  // tells whether the output is still seen.
  // False when CanPresent is not true.
  bool Present(const uint32_t* picture, ptrdiff_t pitch, const std::vector<Rect>& changed);
  // From now on the frames damage at most `pictures_per_second` times the
  // picture's area a second (see DamageBudget); 0: no limit.
  void BudgetDamage(double pictures_per_second) { budget_ = DamageBudget(pictures_per_second); }
  // The frames so far are paid for: the next may go out now. Until then what
  // changes waits, and goes with that frame.
  bool BudgetAllows() const;

  // Frames the compositor has shown (frame callbacks received).
  uint64_t FramesShown() const { return frames_shown_; }
  // The last frame's callback is overdue: the output is hidden or off.
  bool Unseen() const { return unseen_; }
  bool Closed() const { return closed_; }

 private:
  friend class LayerShellDisplay;
  using Clock = std::chrono::steady_clock;

  LayerSurface(LayerShellDisplay& display, uint32_t output_global, std::string output, int scale,
               SurfaceInput input, SurfaceLayer layer);
  // Makes the Wayland objects and commits the first, empty state.
  bool Make();
  // The output's scale changed.
  void SetScale(int scale);
  // When the frame callback would be overdue, if one is awaited and not yet
  // reported overdue.
  bool OverdueAt(Clock::time_point& when) const;
  // Reports the surface unseen when its frame callback is overdue at `now`.
  void CheckOverdue(Clock::time_point now);
  void Report(EventKind kind);
  void Resized();
  void Damage(const Rect& r);

  static void OnConfigure(void* data, zwlr_layer_surface_v1* layer_surface, uint32_t serial,
                          uint32_t width, uint32_t height);
  static void OnClosed(void* data, zwlr_layer_surface_v1* layer_surface);
  static void OnFrameDone(void* data, wl_callback* callback, uint32_t time);

  LayerShellDisplay& display_;
  uint32_t output_global_;
  std::string output_;
  SurfaceInput input_;
  SurfaceLayer layer_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_surface_ = nullptr;
  wl_callback* frame_ = nullptr;
  Clock::time_point frame_asked_;
  std::array<ShmBuffer, 2> buffers_;
  int width_ = 0;  // surface units, as configured
  int height_ = 0;
  int scale_ = 1;
  int buffer_scale_ = 1;  // the scale the compositor was last told
  bool configured_ = false;
  bool whole_damage_ = true;
  DamageBudget budget_;
  bool closed_ = false;
  bool unseen_ = false;
  uint64_t frames_shown_ = 0;
};

}  // namespace wayland_layer

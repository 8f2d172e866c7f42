#pragma once

// The engine's own drawing target: the services of Platform as plain code the
// compiler can inline into every procedure. The per-point services (the
// colour, the surface size, setting a pixel, the pump's countdown) work on
// plain values; the rare ones (draws, clears, and the pump once its countdown
// has run out) go to the host that owns the canvas.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "surface_units.h"

namespace attractors {

class CanvasHost {
 public:
  virtual ~CanvasHost() = default;
  virtual void SeedRandom() = 0;
  virtual float NextRandom() = 0;
  virtual void ClearSurface() = 0;
  // The canvas's countdown of pumps has run out: runs every pending event,
  // then gives the canvas its next countdown. Leaves the floating-point
  // exception flags as it found them.
  virtual void PumpEvents() = 0;
};

// A palette index as a pixel of a picture file. Its own type, not a character
// type: a store through it cannot alias the engine's state, so the compiler
// keeps the orbit in registers across the plot.
enum class PaletteIndex : uint8_t {};

// Whether a tile of the surface has changed since its host last looked: a
// window's host puts only the changed tiles to the screen. Its own type, as
// PaletteIndex, so marking a tile cannot alias the engine's state.
// Small tiles: a paced frame's few thousand points each change a tile, and
// the X server copies only those; much smaller, and an unpaced frame's many
// changed tiles cost more to find and to list than to copy.
enum class TileMark : uint8_t { kClean, kChanged };
inline constexpr int kTileColumnShift = 4;  // tiles of 16 x 16 pixels
inline constexpr int kTileRowShift = 4;
inline constexpr int kTileWidth = 1 << kTileColumnShift;
inline constexpr int kTileHeight = 1 << kTileRowShift;

// A pixel a window's canvas plotted, as its host reads it back: a paced
// frame's few points cost the X server less drawn one by one than as the
// tiles about them. Its own type, as TileMark.
struct PlottedPixel {
  uint16_t column;
  uint16_t row;
};

// How a point sets its pixel. Most surfaces keep the point's colour, the last
// point's winning; a density render counts the points instead
// (density_cell.h). A deferred cell's plots are held back and done in
// batches, each pixel fetched ahead: a plot that reads its pixel on a surface
// far larger than the caches would otherwise wait for memory at every point.
template <class Pixel>
struct LastColourWins {
  using Colour = Pixel;
  static constexpr bool kDeferred = false;
  static void Plot(Pixel& pixel, Colour colour) { pixel = colour; }
};

// Pixel is what one pixel holds: a 32-bit colour for a window, a palette
// index for a picture file. A window's canvas also marks the tiles it changes.
template <class Pixel, bool kTracksChanges = false, class Cell = LastColourWins<Pixel>>
class Canvas {
 public:
  using Colour = typename Cell::Colour;
  using Palette = std::array<Colour, 16>;

  Canvas(CanvasHost& host, const Palette& palette) : host_(host), palette_(palette) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The pixels plotted into: `height` rows of `width`, `pitch` pixels apart.
  // The surface's size in logical units follows from the pixel size.
  void SetPixels(Pixel* pixels, ptrdiff_t pitch, int width, int height) {
    // Nothing is held back when the host binds (between its turns); none
    // would be plotted into a surface that has gone.
    pending_ = 0;
    pixels_ = pixels;
    pitch_ = pitch;
    units_ = SurfaceUnits(width, height);
    width_ = units_.Width();
    height_ = units_.Height();
    width_in_double_ = width_;
    height_in_double_ = height_;
    if constexpr (kTracksChanges) {
      tiles_across_ = (units_.WidthPixels() + kTileWidth - 1) >> kTileColumnShift;
      tiles_down_ = (units_.HeightPixels() + kTileHeight - 1) >> kTileRowShift;
      changes_.assign(static_cast<size_t>(tiles_across_) * tiles_down_, TileMark::kChanged);
      recent_.resize(kRecentPixels);
      StopRecentPixels();
    }
  }
  const SurfaceUnits& Units() const { return units_; }
  Pixel* Pixels() const { return pixels_; }
  ptrdiff_t Pitch() const { return pitch_; }

  // Each point as a block of dot x dot pixels about its own, clipped to the
  // surface (1 to 8; 1, a pixel, unless set).
  void SetDot(int dot) {
    Flush();  // the plots held back are of the old dot's blocks
    dot_ = dot < 1 ? 1 : (dot > kLargestDot ? kLargestDot : dot);
  }
  int Dot() const { return dot_; }
  static constexpr int kLargestDot = 8;
  static_assert(kLargestDot <= kTileWidth, "a block's ends name the tiles of its rows");

  // Pumps until the host's next turn, at least 1: the n-th PumpEvents from
  // now reaches the host.
  void SetPumpsLeft(int32_t n) { pumps_left_ = n > 0 ? n : 1; }
  int32_t PumpsLeft() const { return pumps_left_; }

  // The tiles' marks, row by row, TilesAcross() to a row: its host clears
  // them through this (and marks tiles with MarkTileChanged).
  std::vector<TileMark>& Changes() { return changes_; }
  int TilesAcross() const { return tiles_across_; }
  int TilesDown() const { return tiles_down_; }
  void MarkAllChanged() {
    changes_.assign(changes_.size(), TileMark::kChanged);
    StopRecentPixels();
  }
  // A tile changed by its host, not by a plot (an overlay drawn over the
  // picture): the pixels plotted since the last look no longer tell all.
  void MarkTileChanged(int tile_column, int tile_row) {
    changes_[static_cast<size_t>(tile_row * tiles_across_ + tile_column)] = TileMark::kChanged;
    StopRecentPixels();
  }

  // A record of the pixels plotted from now on, for a host that shows a
  // few of them cheaper one by one than as the tiles about them; only while
  // every tile's mark is clear. It stops by itself once more are plotted
  // than it keeps, a block is plotted, the surface is bound anew, or the
  // host changes tiles itself: the marks then tell what changed.
  void RecordRecentPixels() {
    recording_ =
        units_.WidthPixels() <= kLargestRecentSide && units_.HeightPixels() <= kLargestRecentSide;
    recent_count_ = 0;
  }
  void StopRecentPixels() {
    recording_ = false;
    recent_count_ = 0;
  }
  // The pixels plotted since RecordRecentPixels or RecentPixelsShown, in
  // their order (a pixel plotted twice is there twice), `count` of them; null
  // once the record has stopped.
  const PlottedPixel* RecentPixels(size_t& count) const {
    count = recent_count_;
    return recording_ ? recent_.data() : nullptr;
  }
  // The recent pixels have been shown: their tiles' marks are cleared (the
  // only marks there are while the record goes on) and the record starts
  // again.
  void RecentPixelsShown() {
    for (size_t i = 0; i < recent_count_; ++i) {
      changes_[TileOf(recent_[i].column, recent_[i].row)] = TileMark::kClean;
    }
    recent_count_ = 0;
  }
  static constexpr size_t kRecentPixels = 4096;

  // ---- the services, as Platform names them ----
  void SeedRandom() { host_.SeedRandom(); }
  float NextRandom() { return host_.NextRandom(); }
  Colour PaletteColor(int16_t index) const { return palette_[static_cast<uint16_t>(index) & 0x0F]; }
  void ClearSurface() {
    Flush();
    host_.ClearSurface();
  }
  // False, drawing nothing, for a position off the surface or not finite.
  bool PlotPoint(float x, float y, Colour colour) {
    int column = 0;
    int row = 0;
    if (!units_.ToPixel(x, y, column, row)) return false;
    if (dot_ != 1) [[unlikely]] {
      // A deferred cell's block wholly on the surface is held back by its
      // top-left pixel, its rows fetched ahead like a pixel's: a large
      // supersampled surface is rarely in the caches.
      if constexpr (Cell::kDeferred && !kTracksChanges) {
        const int left = column - (dot_ - 1) / 2;
        const int top = row - (dot_ - 1) / 2;
        if (left >= 0 && top >= 0 && left + dot_ <= units_.WidthPixels() &&
            top + dot_ <= units_.HeightPixels()) {
          Defer(top * pitch_ + left, colour);
          return true;
        }
      }
      Flush();
      if constexpr (kTracksChanges) StopRecentPixels();
      PlotDot(column, row, colour);
      return true;
    }
    if constexpr (Cell::kDeferred) {
      Defer(row * pitch_ + column, colour);
      return true;
    }
    Mark(column, row);
    if constexpr (kTracksChanges) {
      // A paced frame's few points, each pixel fetched ahead of its plot:
      // after the sleep between frames a large picture is rarely in the
      // caches.
      if (recording_) {
        Defer(row * pitch_ + column, colour);
        Record(column, row);
        return true;
      }
    }
    Cell::Plot(pixels_[row * pitch_ + column], colour);
    return true;
  }
  float SurfaceWidth() const { return width_; }
  float SurfaceHeight() const { return height_; }
  // The same values, converted once: the plot convention works them in double.
  double SurfaceWidthInDouble() const { return width_in_double_; }
  double SurfaceHeightInDouble() const { return height_in_double_; }
  void PumpEvents() {
    if (HostsTurn()) PumpHost();
  }
  // The pump in two halves: true when the countdown has run out and the
  // host's turn has come.
  bool HostsTurn() { return --pumps_left_ <= 0; }
  void PumpHost() {
    Flush();
    host_.PumpEvents();
  }

  // The plots held back, done now, in their order.
  void Flush() {
    if constexpr (Cell::kDeferred && !kTracksChanges) {
      if (dot_ != 1) {
        FlushBlocks();
        return;
      }
    }
    if constexpr (kDefers) {
      for (int i = 0; i < std::min(pending_, kAhead); ++i) {
        __builtin_prefetch(pixels_ + pending_at_[i], 1);
      }
      for (int i = 0; i < pending_; ++i) {
        if (i + kAhead < pending_) __builtin_prefetch(pixels_ + pending_at_[i + kAhead], 1);
        Cell::Plot(pixels_[pending_at_[i]], pending_colour_[i]);
      }
      pending_ = 0;
    }
  }

 private:
  void Record(int column, int row) {
    recent_[recent_count_] = {static_cast<uint16_t>(column), static_cast<uint16_t>(row)};
    if (++recent_count_ == kRecentPixels) {
      // The plots held back go first: the next ones are not held back.
      Flush();
      StopRecentPixels();
    }
  }
  size_t TileOf(int column, int row) const {
    return static_cast<size_t>((row >> kTileRowShift) * tiles_across_ +
                               (column >> kTileColumnShift));
  }
  void Mark(int column, int row) {
    if constexpr (kTracksChanges) changes_[TileOf(column, row)] = TileMark::kChanged;
  }

  // The blocks held back, each dot x dot from its top-left pixel, in order.
  void FlushBlocks() {
    const auto fetch = [this](ptrdiff_t at) {
      for (int r = 0; r < dot_; ++r) __builtin_prefetch(pixels_ + at + r * pitch_, 1);
    };
    for (int i = 0; i < std::min(pending_, kBlocksAhead); ++i) fetch(pending_at_[i]);
    for (int i = 0; i < pending_; ++i) {
      if (i + kBlocksAhead < pending_) fetch(pending_at_[i + kBlocksAhead]);
      Pixel* block = pixels_ + pending_at_[i];
      for (int r = 0; r < dot_; ++r, block += pitch_) {
        for (int c = 0; c < dot_; ++c) Cell::Plot(block[c], pending_colour_[i]);
      }
    }
    pending_ = 0;
  }

  void Defer(ptrdiff_t at, Colour colour) {
    pending_at_[pending_] = at;
    pending_colour_[pending_] = colour;
    if (++pending_ == kPending) Flush();
  }

  void PlotDot(int column, int row, Colour colour) {
    const int left = column - (dot_ - 1) / 2;
    const int top = row - (dot_ - 1) / 2;
    const int first_column = std::max(left, 0);
    const int first_row = std::max(top, 0);
    const int last_column = std::min(left + dot_ - 1, units_.WidthPixels() - 1);
    const int last_row = std::min(top + dot_ - 1, units_.HeightPixels() - 1);
    for (int r = first_row; r <= last_row; ++r) {
      for (int c = first_column; c <= last_column; ++c) Cell::Plot(pixels_[r * pitch_ + c], colour);
    }
    // A block is no wider than a tile: its ends name every tile of a row it
    // touches.
    for (int r = first_row; r <= last_row; r += kTileHeight) {
      Mark(first_column, r);
      Mark(last_column, r);
    }
    Mark(first_column, last_row);
    Mark(last_column, last_row);
  }

  CanvasHost& host_;
  Palette palette_;
  Pixel* pixels_ = nullptr;
  ptrdiff_t pitch_ = 0;
  SurfaceUnits units_{1, 1};
  float width_ = 0;
  float height_ = 0;
  double width_in_double_ = 0;
  double height_in_double_ = 0;
  int32_t pumps_left_ = 1;
  int dot_ = 1;
  std::vector<TileMark> changes_;
  static constexpr int kLargestRecentSide = 65535;
  std::vector<PlottedPixel> recent_;
  size_t recent_count_ = 0;
  bool recording_ = false;
  // Whether plots may be held back: always for a deferred cell, while the
  // record goes on for a window's.
  static constexpr bool kDefers = Cell::kDeferred || kTracksChanges;
  static constexpr int kPending = kDefers ? 256 : 1;
  static constexpr int kAhead = 32;        // the fetches in flight
  static constexpr int kBlocksAhead = 16;  // the blocks' (a fetch a row)
  int pending_ = 0;
  std::array<ptrdiff_t, kPending> pending_at_{};
  std::array<Colour, kPending> pending_colour_{};
  int tiles_across_ = 0;
  int tiles_down_ = 0;
};

// The show's window: 32-bit colours, changes marked. A picture file: palette
// indices.
using WindowCanvas = Canvas<uint32_t, true>;
using PictureCanvas = Canvas<PaletteIndex>;

}  // namespace attractors

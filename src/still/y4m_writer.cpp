/*
 * Turns frames of palette indices into a YUV4MPEG2 stream. The constructor converts the 16 CGA
 * colours to Y, Cb and Cr once, so each pixel later costs only a table lookup. Frame writes the
 * stream header ahead of the first frame, then for each frame a marker, the whole Y plane, the Cb
 * plane and the Cr plane. All output goes through Put, which leaves the reason in error_ when a
 * write falls short.
 */
#include "y4m_writer.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

#include "attractors/palette.h"
#include "attractors/shown_colour_cell.h"

namespace still {

namespace {

using attractors::kNowBits;

uint8_t Rounded(double value) { return static_cast<uint8_t>(std::lround(value)); }

}  // namespace

// Black gives 16, 128, 128 and white 235, 128, 128; chroma stays within 16 to 240, so Rounded's
// cast cannot wrap.
Yuv YuvOf(uint32_t rgb) {
  const double r = (rgb >> 16) & 0xFF;
  const double g = (rgb >> 8) & 0xFF;
  const double b = rgb & 0xFF;
  return {Rounded(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
          Rounded(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
          Rounded(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

Y4mWriter::Y4mWriter(std::FILE* out, int width, int height, int fps)
    : out_(out), width_(width), height_(height), fps_(fps) {
  for (size_t i = 0; i < palette_.size(); ++i) palette_[i] = YuvOf(attractors::kCgaPalette[i]);
  line_.resize(static_cast<size_t>(width));
}

bool Y4mWriter::Put(const void* bytes, size_t size) {
  if (std::fwrite(bytes, 1, size, out_) == size) return true;
  // A short write may leave errno at 0, which would read as success; EIO stands in then.
  error_ = std::strerror(errno != 0 ? errno : EIO);
  return false;
}

bool Y4mWriter::PutChroma(const AnimationFrame& frame, uint8_t Yuv::*channel) {
  // Rounded up: a width of 5 gives 3 samples, the last counting column 4 twice.
  const int across = (width_ + 1) / 2;
  for (int y = 0; y < height_; y += 2) {
    const uint8_t* top = frame.pixels + static_cast<size_t>(y) * width_;
    const uint8_t* bottom = y + 1 < height_ ? top + width_ : top;
    for (int i = 0; i < across; ++i) {
      const int x = 2 * i;
      const int right = x + 1 < width_ ? x + 1 : x;
      const int sum =
          palette_[top[x] & kNowBits].*channel + palette_[top[right] & kNowBits].*channel +
          palette_[bottom[x] & kNowBits].*channel + palette_[bottom[right] & kNowBits].*channel;
      // Adding 2 rounds to nearest: a sum of 510 gives 128, not 127.
      line_[static_cast<size_t>(i)] = static_cast<uint8_t>((sum + 2) / 4);
    }
    if (!Put(line_.data(), static_cast<size_t>(across))) return false;
  }
  return true;
}

bool Y4mWriter::Frame(const AnimationFrame& frame) {
  if (!started_) {
    // Progressive, square pixels, 4:2:0 with the chroma centred between rows.
    const std::string header = "YUV4MPEG2 W" + std::to_string(width_) + " H" +
                               std::to_string(height_) + " F" + std::to_string(fps_) +
                               ":1 Ip A1:1 C420jpeg\n";
    if (!Put(header.data(), header.size())) return false;
    started_ = true;
  }
  static constexpr char kFrame[] = "FRAME\n";
  if (!Put(kFrame, sizeof kFrame - 1)) return false;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* row = frame.pixels + static_cast<size_t>(y) * width_;
    for (int x = 0; x < width_; ++x) line_[static_cast<size_t>(x)] = palette_[row[x] & kNowBits].y;
    if (!Put(line_.data(), static_cast<size_t>(width_))) return false;
  }
  return PutChroma(frame, &Yuv::cb) && PutChroma(frame, &Yuv::cr);
}

// Small writes can sit in stdio's buffer, so a full disk may show only at this flush.
bool Y4mWriter::Finish() {
  if (std::fflush(out_) == 0) return true;
  error_ = std::strerror(errno != 0 ? errno : EIO);
  return false;
}

}  // namespace still

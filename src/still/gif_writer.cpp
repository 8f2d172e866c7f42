#include "gif_writer.h"

#include <gif_lib.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include "attractors/palette.h"
#include "attractors/shown_colour_cell.h"

namespace still {

namespace {

using attractors::kNowBits;

constexpr int kColours = 16;
constexpr int kBitsPerPixel = 4;

// The stream is reached through the writer's pointer to it, which is null
// once nothing more may be written.
int Output(GifFileType* gif, const GifByteType* bytes, int length) {
  std::FILE* out = *static_cast<std::FILE**>(gif->UserData);
  if (out == nullptr) return 0;
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), out));
}

// Frame `frame`'s delay in hundredths of a second: the frames' ends fall
// on the hundredths nearest below their times, so the animation keeps the
// run's time however the frames a second divide a second.
int DelayOf(int64_t frame, int fps) {
  return static_cast<int>(100 * (frame + 1) / fps - 100 * frame / fps);
}

}  // namespace

int TransparentIndex(const AnimationFrame& frame) {
  if (frame.first) return -1;
  const ChangedRect& c = frame.changed;
  uint32_t used = 0;
  for (int y = c.top; y < c.top + c.height; ++y) {
    const uint8_t* row = frame.pixels + static_cast<size_t>(y) * frame.width;
    for (int x = c.left; x < c.left + c.width; ++x) {
      const uint8_t now = row[x] & kNowBits;
      if ((row[x] >> 4) != now) used |= 1u << now;
    }
  }
  return used == (1u << kColours) - 1 ? -1 : std::countr_one(used);
}

void RowIndices(const AnimationFrame& frame, int y, int transparent, uint8_t* indices) {
  const ChangedRect& c = frame.changed;
  const uint8_t* row = frame.pixels + static_cast<size_t>(y) * frame.width;
  // Measured: writing an unchanged pixel as its colour where that continues
  // the run before it made the files 1 to 5 % larger than transparency alone.
  for (int x = c.left; x < c.left + c.width; ++x) {
    const uint8_t now = row[x] & kNowBits;
    const bool changed = (row[x] >> 4) != now;
    *indices++ = changed || transparent < 0 ? now : static_cast<uint8_t>(transparent);
  }
}

GifWriter::GifWriter(std::FILE* out, int width, int height, int fps)
    : out_(out), width_(width), height_(height), fps_(fps) {}

GifWriter::~GifWriter() {
  if (gif_ != nullptr) {
    // An animation not finished is given up: giflib's close would write its
    // end, and the stream may have been closed already.
    out_ = nullptr;
    int ignored = 0;
    EGifCloseFile(gif_, &ignored);
  }
}

bool GifWriter::Fail(int gif_error) {
  const char* reason = GifErrorString(gif_error);
  error_ = reason != nullptr ? reason : "GIF encoding failed";
  return false;
}

bool GifWriter::Start() {
  int error = 0;
  gif_ = EGifOpen(&out_, Output, &error);
  if (gif_ == nullptr) return Fail(error);
  EGifSetGifVersion(gif_, true);
  GifColorType colours[kColours];
  for (int i = 0; i < kColours; ++i) {
    const attractors::Rgb rgb = attractors::kCgaPalette[static_cast<size_t>(i)];
    colours[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                  static_cast<GifByteType>(rgb)};
  }
  ColorMapObject* map = GifMakeMapObject(kColours, colours);
  if (map == nullptr) return Fail(E_GIF_ERR_NOT_ENOUGH_MEM);
  const int put = EGifPutScreenDesc(gif_, width_, height_, kBitsPerPixel, 0, map);
  GifFreeMapObject(map);
  if (put != GIF_OK) return Fail(gif_->Error);
  // Looping for ever: the application extension browsers read for it.
  static const GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForEver[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kApplication, kApplication) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoopForEver, kLoopForEver) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    return Fail(gif_->Error);
  }
  started_ = true;
  return true;
}

bool GifWriter::Frame(const AnimationFrame& frame) {
  if (!started_ && !Start()) return false;
  AnimationFrame written = frame;
  if (frame.first) {
    written.changed = {0, 0, frame.width, frame.height};
  } else if (frame.changed.empty()) {
    // Nothing changed: one transparent pixel keeps the frame's time.
    written.changed = {0, 0, 1, 1};
  }
  // An unchanged frame's one pixel is transparent whatever it holds.
  const int transparent = frame.changed.empty() && !frame.first ? (written.pixels[0] & kNowBits)
                                                                : TransparentIndex(written);

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = DelayOf(frame.index, fps_);
  control.TransparentColor = transparent;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  const ChangedRect& c = written.changed;
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
          GIF_OK ||
      EGifPutImageDesc(gif_, c.left, c.top, c.width, c.height, false, nullptr) != GIF_OK) {
    return Fail(gif_->Error);
  }
  line_.resize(static_cast<size_t>(c.width));
  for (int y = c.top; y < c.top + c.height; ++y) {
    RowIndices(written, y, transparent, line_.data());
    if (EGifPutLine(gif_, line_.data(), c.width) != GIF_OK) return Fail(gif_->Error);
  }
  return true;
}

bool GifWriter::Finish() {
  if (!started_ && !Start()) return false;
  int error = 0;
  GifFileType* gif = gif_;
  gif_ = nullptr;
  if (EGifCloseFile(gif, &error) != GIF_OK) return Fail(error);
  return std::fflush(out_) == 0 || Fail(E_GIF_ERR_WRITE_FAILED);
}

}  // namespace still

/*
 * Decodes a GIF held in memory with giflib and rebuilds the picture a viewer would show after a
 * given frame. DecodeGif feeds the bytes to giflib through a read callback, then copies size,
 * global palette and frames into plain structs, so the result outlives giflib's own data. Shown
 * works on that copy alone, painting frames in order onto one canvas of palette indices.
 */
#include "gif_frames.h"

#include <gif_lib.h>

#include <cstring>

namespace testing_support {

namespace {

struct Reading {
  const std::string& bytes;
  size_t at = 0;
};

// Asking for more than is left gives a short count, 0 at the end, so giflib sees truncated data as
// a failed read.
int Read(GifFileType* gif, GifByteType* into, int wanted) {
  auto* reading = static_cast<Reading*>(gif->UserData);
  const size_t left = reading->bytes.size() - reading->at;
  const size_t n = std::min(left, static_cast<size_t>(wanted));
  std::memcpy(into, reading->bytes.data() + reading->at, n);
  reading->at += n;
  return static_cast<int>(n);
}

// The loop count sits in the sub-block after the application block, low byte first: bytes 1, 0, 0
// mean count 0, which is endless, while 1, 3, 0 would mean 3 and give false.
bool IsLoopForEver(const SavedImage& image) {
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& app = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
        std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
        data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

DecodedGif DecodeGif(const std::string& bytes) {
  DecodedGif decoded;
  Reading reading{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reading, Read, &error);
  if (gif == nullptr) {
    decoded.error = GifErrorString(error);
    return decoded;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    decoded.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return decoded;
  }
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  if (gif->SColorMap != nullptr) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType c = gif->SColorMap->Colors[i];
      decoded.palette.push_back(static_cast<uint32_t>(c.Red << 16 | c.Green << 8 | c.Blue));
    }
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    if (i == 0) decoded.loops_for_ever = IsLoopForEver(image);
    GifFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    GraphicsControlBlock control{};
    // A frame without a control block keeps the defaults, transparent -1 and delay 0.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      frame.transparent = control.TransparentColor;
      frame.delay = control.DelayTime;
    }
    // Copied here because DGifCloseFile frees the raster.
    frame.indices.assign(image.RasterBits,
                         image.RasterBits + static_cast<size_t>(frame.width) * frame.height);
    decoded.frames.push_back(std::move(frame));
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

std::vector<uint8_t> Shown(const DecodedGif& gif, size_t last) {
  std::vector<uint8_t> picture(static_cast<size_t>(gif.width) * gif.height, 0);
  for (size_t f = 0; f <= last && f < gif.frames.size(); ++f) {
    const GifFrame& frame = gif.frames[f];
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const uint8_t index = frame.indices[static_cast<size_t>(y) * frame.width + x];
        // With transparent at -1 no index matches, so every pixel is painted.
        if (index == frame.transparent) continue;
        // On a canvas 10 wide, pixel (1, 0) of a frame at left 2, top 3 lands at 3 * 10 + 2 + 1 =
        // 33.
        picture[static_cast<size_t>(frame.top + y) * gif.width + frame.left + x] = index;
      }
    }
  }
  return picture;
}

}  // namespace testing_support

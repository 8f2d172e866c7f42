#include "png_writer.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <functional>

#include "attractors/palette.h"

namespace common {

namespace {

// Pixels above which a picture counts as large: 2048 x 2048.
constexpr int64_t kLargePicture = int64_t{1} << 22;

// libpng reports a failure by calling this, which must not return: the
// message is kept and the write unwinds to its setjmp.
struct ErrorSink {
  char message[200] = "";
};

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  std::snprintf(sink->message, sizeof sink->message, "%s", message);
  std::longjmp(png_jmpbuf(png), 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

std::array<png_color, attractors::kCgaPalette.size()> PaletteEntries() {
  std::array<png_color, attractors::kCgaPalette.size()> entries{};
  for (size_t i = 0; i < entries.size(); ++i) {
    const attractors::Rgb c = attractors::kCgaPalette[i];
    entries[i] = {static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                  static_cast<png_byte>(c)};
  }
  return entries;
}

// Two pixels a byte, the first in the high nibble.
void PackRow(const uint8_t* pixels, int width, png_byte* packed) {
  const int pairs = width / 2;
  for (int i = 0; i < pairs; ++i) {
    packed[i] = static_cast<png_byte>((pixels[2 * i] << 4) | (pixels[2 * i + 1] & 0x0F));
  }
  if (width % 2 != 0) packed[pairs] = static_cast<png_byte>(pixels[width - 1] << 4);
}

// What kind of PNG, and where its rows come from.
struct Layout {
  int width;
  int height;
  bool palette;  // 4-bit palette indices, or 8-bit RGB
  const std::function<void(int, png_byte*)>& row;
};

// Everything between libpng's setjmp and its end: only plain values live
// here, so nothing is skipped when a failure jumps back.
bool WriteRows(png_structp png, png_infop info, const Layout& layout, std::vector<png_text>& texts,
               png_byte* row_bytes) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width),
               static_cast<png_uint_32>(layout.height), layout.palette ? 4 : 8,
               layout.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  const auto entries = PaletteEntries();
  if (layout.palette) png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (!texts.empty()) png_set_text(png, info, texts.data(), static_cast<int>(texts.size()));
  if (layout.palette) {
    // No filter: on palette indices the differences of neighbours mean
    // nothing, and every filter tried made these pictures larger and slower.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // A large picture is mostly long runs of black: zlib's run-length
    // matching writes it four to six times as fast as its default search,
    // and smaller (measured on sparse and dense scenes from 3840x2160 to
    // 16384x16384). Smaller pictures keep the default, so their files stay
    // as they were.
    if (static_cast<int64_t>(layout.width) * layout.height > kLargePicture) {
      png_set_compression_strategy(png, Z_RLE);
    }
  }
  png_write_info(png, info);
  for (int row = 0; row < layout.height; ++row) {
    layout.row(row, row_bytes);
    png_write_row(png, row_bytes);
  }
  png_write_end(png, info);
  return true;
}

bool WritePng(std::FILE* out, const Layout& layout, const std::vector<PngText>& texts,
              std::string& error) {
  ErrorSink sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnPngError, OnPngWarning);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_text> chunks(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
    chunks[i].key = const_cast<char*>(texts[i].keyword.c_str());
    chunks[i].text = const_cast<char*>(texts[i].text.c_str());
    chunks[i].text_length = texts[i].text.size();
  }
  std::vector<png_byte> row_bytes(static_cast<size_t>(layout.width) * 3 + 1);
  png_init_io(png, out);
  const bool written = WriteRows(png, info, layout, chunks, row_bytes.data());
  png_destroy_write_struct(&png, &info);
  if (!written) error = sink.message;
  return written;
}

}  // namespace

bool WritePalettePng(std::FILE* out, const IndexRows& rows, const std::vector<PngText>& texts,
                     std::string& error) {
  const std::function<void(int, png_byte*)> packed = [&rows](int row, png_byte* bytes) {
    PackRow(rows.pixels + row * rows.pitch, rows.width, bytes);
  };
  return WritePng(out, {rows.width, rows.height, true, packed}, texts, error);
}

bool WriteRgbPng(std::FILE* out, int width, int height, const RgbRows& rows,
                 const std::vector<PngText>& texts, std::string& error) {
  return WritePng(out, {width, height, false, rows}, texts, error);
}

}  // namespace common

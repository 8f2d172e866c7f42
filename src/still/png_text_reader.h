#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "png_writer.h"

namespace still {

// The longest text chunk that is read (its keyword, the zero after it and its
// text); a longer one is passed over. A note attractor-still writes is never
// longer.
inline constexpr uint32_t kLongestPngText = 1 << 20;

// A text chunk that was found but not read, and why.
struct UnreadPngText {
  enum class Why { kDamaged, kCompressed, kTooLong };
  Why why;
  std::string keyword;  // as far as it could be read
};

// What a PNG's text chunks are.
struct PngTexts {
  std::vector<PngText> texts;         // the tEXt chunks, in file order
  std::vector<UnreadPngText> unread;  // tEXt chunks not read, zTXt and iTXt chunks
};

// Bytes from a descriptor, after some that were read from it before.
class ByteReader {
 public:
  ByteReader(int fd, std::string already) : fd_(fd), pending_(std::move(already)) {}
  // Exactly `size` bytes; false at the end, or when a read fails (failure()).
  bool Read(char* data, size_t size);
  // Passes over `size` bytes, by seeking where the descriptor can.
  bool Skip(uint64_t size);
  // The errno of the read that failed; 0 when the end came first.
  int failure() const { return failure_; }

 private:
  int fd_;
  std::string pending_;
  size_t at_ = 0;
  int failure_ = 0;
};

inline constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The text chunks of the PNG file at `path`, wherever they stand, read
// without decoding its pixels (a large picture's chunks are found by seeking
// past its image data). False with the reason in `error` when the file cannot
// be read or is not a PNG.
bool ReadPngTexts(const std::string& path, PngTexts& texts, std::string& error);

// The same from `in`, its signature already read: a pipe's bytes are read
// through, and nothing is sought.
bool ReadPngTextsAfterSignature(ByteReader& in, PngTexts& texts, std::string& error);

}  // namespace still

/*
 * Collects a PNG's text chunks by walking from chunk to chunk, without decoding the image.
 * ReadPngTexts opens the file and checks its signature, then passes the ByteReader on to
 * ReadPngTextsAfterSignature, which also serves callers that have read the signature themselves.
 * Each branch of that loop must consume a chunk's data and its four CRC bytes exactly, because the
 * next head is read from wherever the last one stopped.
 */
#include "png_text_reader.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace still {

namespace {

// Bytes 00 00 01 02 give 258. The widening to uint32_t keeps a first byte of 0x80 or more from
// being shifted into the sign of an int.
uint32_t BigEndian(const unsigned char* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

// A keyword is 1 to 79 bytes; this many are enough to read one.
constexpr uint32_t kKeywordPart = 80;

// Without a zero byte the whole of the data is returned.
std::string KeywordOf(const std::string& data) { return data.substr(0, data.find('\0')); }

std::string CutShort(const ByteReader& in) {
  return in.failure() != 0 ? std::strerror(in.failure()) : "a PNG file cut short";
}

}  // namespace

bool ByteReader::Read(char* data, size_t size) {
  const size_t from_pending = std::min(size, pending_.size() - at_);
  std::memcpy(data, pending_.data() + at_, from_pending);
  at_ += from_pending;
  // A pipe may deliver fewer bytes than asked for, so reading goes on until the size is met.
  for (size_t done = from_pending; done < size;) {
    const ssize_t got = read(fd_, data + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      failure_ = got < 0 ? errno : 0;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

bool ByteReader::Skip(uint64_t size) {
  // The descriptor already stands past the pending bytes, so they are used up first: with 10
  // pending, a skip of 12 moves it by only 2.
  const size_t from_pending = static_cast<size_t>(std::min<uint64_t>(size, pending_.size() - at_));
  at_ += from_pending;
  size -= from_pending;
  if (size == 0) return true;
  // Seeking past a file's end succeeds too, so a file cut short shows only at the next Read.
  if (lseek(fd_, static_cast<off_t>(size), SEEK_CUR) >= 0) return true;
  char buffer[1 << 16];
  while (size > 0) {
    const size_t part = static_cast<size_t>(std::min<uint64_t>(size, sizeof buffer));
    if (!Read(buffer, part)) return false;
    size -= part;
  }
  return true;
}

bool ReadPngTexts(const std::string& path, PngTexts& texts, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  ByteReader in(fd, "");
  char signature[sizeof kPngSignature];
  bool read = false;
  if (!in.Read(signature, sizeof signature) ||
      std::memcmp(signature, kPngSignature, sizeof signature) != 0) {
    error = in.failure() != 0 ? std::strerror(in.failure()) : "not a PNG file";
  } else {
    read = ReadPngTextsAfterSignature(in, texts, error);
  }
  close(fd);
  return read;
}

bool ReadPngTextsAfterSignature(ByteReader& in, PngTexts& texts, std::string& error) {
  texts = {};
  for (;;) {
    // Each chunk: its length, its type, its data, a CRC of type and data.
    std::array<unsigned char, 8> head{};
    if (!in.Read(reinterpret_cast<char*>(head.data()), head.size())) {
      error = CutShort(in);
      return false;
    }
    const uint32_t length = BigEndian(head.data());
    const std::string type(reinterpret_cast<const char*>(head.data() + 4), 4);
    // The one successful way out; IEND's CRC and whatever follows it stay unread.
    if (type == "IEND") return true;
    const bool text = type == "tEXt";
    const bool compressed = type == "zTXt" || type == "iTXt";
    if (!text && !compressed) {
      // Added in 64 bits, since a length near the 32-bit limit would wrap round.
      if (!in.Skip(uint64_t{length} + 4)) {
        error = CutShort(in);
        return false;
      }
      continue;
    }
    if (compressed || length > kLongestPngText) {
      // Not read: only its keyword, to say what it was.
      std::string part(std::min(length, kKeywordPart), '\0');
      // A chunk of 200 bytes has 80 read and 124 skipped, the CRC included; one of 30 has all 30
      // read and 4 skipped.
      if (!in.Read(part.data(), part.size()) || !in.Skip(uint64_t{length} - part.size() + 4)) {
        error = CutShort(in);
        return false;
      }
      texts.unread.push_back(
          {compressed ? UnreadPngText::Why::kCompressed : UnreadPngText::Why::kTooLong,
           KeywordOf(part)});
      continue;
    }
    std::string data(length, '\0');
    unsigned char crc[4];
    if (!in.Read(data.data(), length) || !in.Read(reinterpret_cast<char*>(crc), 4)) {
      error = CutShort(in);
      return false;
    }
    // The CRC covers the type and the data but not the length, so it starts at the head's fifth
    // byte.
    uLong sum = crc32(0, head.data() + 4, 4);
    sum = crc32(sum, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(length));
    const size_t nul = data.find('\0');
    // A damaged chunk or one without its keyword's end says nothing.
    if (sum != BigEndian(crc) || nul == std::string::npos) {
      texts.unread.push_back({UnreadPngText::Why::kDamaged, KeywordOf(data)});
      continue;
    }
    // Split at the first zero byte; later ones stay in the text.
    texts.texts.push_back({data.substr(0, nul), data.substr(nul + 1)});
  }
}

}  // namespace still

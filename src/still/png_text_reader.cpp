#include "png_text_reader.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace still {

namespace {

constexpr std::array<unsigned char, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// A text chunk longer than this is not one of ours and is not kept.
constexpr uint32_t kLongestText = 1 << 16;

uint32_t BigEndian(const unsigned char* b) {
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3];
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool ReadPngTexts(const std::string& path, std::vector<PngText>& texts, std::string& error) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  std::FILE* f = file.get();
  std::array<unsigned char, 8> head{};
  if (std::fread(head.data(), 1, head.size(), f) != head.size() || head != kSignature) {
    error = "not a PNG file";
    return false;
  }
  texts.clear();
  for (;;) {
    // Each chunk: its length, its type, its data, a CRC of type and data.
    if (std::fread(head.data(), 1, head.size(), f) != head.size()) {
      error = "a PNG file cut short";
      return false;
    }
    const uint32_t length = BigEndian(head.data());
    const std::string type(reinterpret_cast<const char*>(head.data() + 4), 4);
    if (type == "IEND") return true;
    if (type != "tEXt" || length > kLongestText) {
      if (std::fseek(f, static_cast<long>(length) + 4, SEEK_CUR) != 0) {
        error = "a PNG file cut short";
        return false;
      }
      continue;
    }
    std::string data(length, '\0');
    unsigned char crc[4];
    if (std::fread(data.data(), 1, length, f) != length || std::fread(crc, 1, 4, f) != 4) {
      error = "a PNG file cut short";
      return false;
    }
    uLong sum = crc32(0, head.data() + 4, 4);
    sum = crc32(sum, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(length));
    const size_t nul = data.find('\0');
    // A damaged chunk or one without its keyword's end says nothing.
    if (sum != BigEndian(crc) || nul == std::string::npos) continue;
    texts.push_back({data.substr(0, nul), data.substr(nul + 1)});
  }
}

}  // namespace still

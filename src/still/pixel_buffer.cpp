#include "pixel_buffer.h"

#include <sys/mman.h>

#include <cstring>
#include <new>

namespace still {

PixelBuffer::PixelBuffer(size_t bytes) : size_(bytes) {
  // mmap takes no zero length; a one-byte mapping costs a page and nothing else.
  mapped_ = bytes == 0 ? 1 : bytes;
  void* memory = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  bytes_ = static_cast<uint8_t*>(memory);
}

PixelBuffer::~PixelBuffer() { munmap(bytes_, mapped_); }

void PixelBuffer::Clear() {
  if (mapped_ >= kLarge && madvise(bytes_, mapped_, MADV_DONTNEED) == 0) return;
  std::memset(bytes_, 0, size_);
}

}  // namespace still

#pragma once

#include <cstddef>
#include <cstdint>

namespace still {

// A surface's memory, straight from the kernel: it comes black (zero), and
// the pages nothing writes stay unallocated, so a mostly black picture costs
// little more memory than its lit pages. Throws std::bad_alloc when the
// memory cannot be had.
//
// No transparent huge pages: measured at 16384x9216 (30 million points) they
// made flows faster (LORENZ2 1.47 s -> 0.93 s) but sparse maps slower (E2
// 0.60 s -> 1.19 s, TP8 1.50 s -> 2.08 s), the kernel compacting memory for
// each 2 MiB page the orbit reaches.
class PixelBuffer {
 public:
  explicit PixelBuffer(size_t bytes);
  ~PixelBuffer();
  PixelBuffer(const PixelBuffer&) = delete;
  PixelBuffer& operator=(const PixelBuffer&) = delete;

  uint8_t* data() const { return bytes_; }
  size_t size() const { return size_; }

  // Every byte zero again. A large buffer gives its pages back instead of
  // writing them: they read as zero until written.
  void Clear();

  // From this size on, clearing gives the pages back.
  static constexpr size_t kLarge = size_t{4} << 20;

 private:
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;
};

}  // namespace still

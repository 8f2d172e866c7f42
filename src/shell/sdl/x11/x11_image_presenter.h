#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shell {

// Puts pictures of 0x00RRGGBB pixels into an X11 window through an image
// of the window's own pixel format (30-bit deep colour, say), for windows
// whose format SDL's window surface does not know. The picture is converted
// to the window's colour masks tile by tile as it is put.
class XImagePresenter {
 public:
  // Null (with `error`) when `window` is not an X11 one, or its visual is not
  // a true-colour one of 32-bit pixels.
  static std::unique_ptr<XImagePresenter> Create(SDL_Window* window, std::string& error);
  ~XImagePresenter();
  XImagePresenter(const XImagePresenter&) = delete;
  XImagePresenter& operator=(const XImagePresenter&) = delete;

  // The window's size now.
  bool PixelSize(int& width, int& height);
  // Puts the rectangles `changed` of `pixels` (`width` to a row) into the
  // window.
  void Present(const uint32_t* pixels, int width, const std::vector<SDL_Rect>& changed);

 private:
  struct Channel {
    int shift;  // of the mask's lowest bit
    int bits;   // in the mask
  };
  XImagePresenter() = default;
  uint32_t Convert(uint32_t rgb) const;

  void* display_ = nullptr;  // Display*, kept out of this header
  unsigned long window_ = 0;
  void* gc_ = nullptr;      // GC
  void* visual_ = nullptr;  // Visual*
  int depth_ = 0;
  Channel red_{}, green_{}, blue_{};
  std::vector<uint32_t> tile_;
};

}  // namespace shell

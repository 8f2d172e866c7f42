#pragma once

// What the show does through Xlib itself, beside SDL: watching a window that
// another program made, its own error handlers, and hints SDL has no call for.
// Every function is a no-op (or false) when the window is not an X11 one.

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace shell {

// Clears another program's window (0: the root window of the screen that
// DISPLAY names) to black at once, through a connection of its own, before
// SDL is up. Returns the window's id; 0 (and `error`) when the display cannot
// be opened, has no such window, or the window is input-only.
uint32_t ClearHostWindowEarly(uint32_t window, std::string& error);
// Closes that connection, once SDL has its own (or has failed to make it).
void CloseEarlyConnection();

// Selects structure and exposure events on a window that belongs to another
// program, through SDL's own connection, and has SDL hand the raw X events
// to the event queue. SDL selects nothing on a foreign window, and the show
// must select nothing else: keys and the pointer belong to the host.
void WatchHostWindow(SDL_Window* window);

// True when `message` says that `window` (a watched host window) was
// destroyed.
bool HostWindowDestroyed(const SDL_SysWMmsg* message, SDL_Window* window);

// False once the X11 window behind `window` no longer exists.
bool HostWindowExists(SDL_Window* window);

// Installs the show's own Xlib error handlers, in place of Xlib's and SDL's
// (which print and exit 1). An X error is only recorded; a broken connection
// is one line of ours on stderr and status 1, at once.
void InstallXErrorHandlers();

// True when X errors were recorded since the last call; prints nothing.
bool XErrorsArrived();
// Prints one line on stderr for each X error recorded and forgets them.
void ReportXErrors();

// Sleeps until the X server has something for the show, one of the show's
// signals arrives, or `timeout` nanoseconds have passed: on X11, far cheaper
// than SDL's own wait, which asks the server for its events at every wake.
// kNotX11, without a sleep, when `window` is not an X11 one.
enum class XInputWait { kNotX11, kNothing, kEvents };
XInputWait WaitForXInput(SDL_Window* window, int64_t timeout);

// Maps `window` without giving it the focus (SDL's own showing of a window
// on a bare X server moves the focus to it); false when it is not an X11
// window.
bool MapWithoutFocus(SDL_Window* window);

// The X11 id of `window`; 0 when it is not an X11 window.
uint32_t X11WindowId(SDL_Window* window);

// Asks the window manager not to give `window` the focus when it is mapped.
void AskNoFocusOnMap(SDL_Window* window);

// Asks the window manager to show `window` full screen, above everything
// else, when it maps it (_NET_WM_STATE, set before the window is mapped).
void AskFullScreenOnMap(SDL_Window* window);

// True, with the window's depth, when `window` is an X11 one without true
// colour of 15 bits or more: a colour map's colours, or 8-bit true colour.
bool X11WindowLacksTrueColour(SDL_Window* window, int& depth);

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

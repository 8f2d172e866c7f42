#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include "screenshot.h"

namespace window_test {

// The default screen's picture, or that of X screen `screen`.
Screenshot TakeScreenshot(Display* display);
Screenshot TakeScreenshot(Display* display, int screen);

// The top-level window whose _NET_WM_PID is `pid`, or None.
Window FindWindowOfProcess(Display* display, pid_t pid);

// The root window's children, sorted.
std::vector<Window> TopLevelWindows(Display* display);

// The top-level windows that the X clients of process `pid` made, as the
// server knows them (a host may set _NET_WM_PID on its own window to the pid
// of the program it runs in it; this asks the server who made each window).
std::vector<Window> TopLevelWindowsMadeBy(Display* display, pid_t pid);

// Asks `window` to close, as a window manager's close button does
// (WM_DELETE_WINDOW).
void RequestClose(Display* display, Window window);

// Presses and releases the key of `keysym` through XTest.
void TapKey(Display* display, unsigned long keysym);

}  // namespace window_test

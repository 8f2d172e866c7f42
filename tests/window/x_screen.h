#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include "screenshot.h"

namespace window_test {

// The root window's picture.
Screenshot TakeScreenshot(Display* display);

// The top-level window whose _NET_WM_PID is `pid`, or None.
Window FindWindowOfProcess(Display* display, pid_t pid);

// Presses and releases the key of `keysym` through XTest.
void TapKey(Display* display, unsigned long keysym);

}  // namespace window_test

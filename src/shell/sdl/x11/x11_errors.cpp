#include "x11_errors.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "common/quoted.h"
#include "x11_xlib.h"

namespace shell {

namespace {

// X errors as the handler saw them; it may not talk to the server, so they
// are described later, from the pump.
struct RecordedError {
  unsigned char error_code;
  unsigned char request_code;
  unsigned char minor_code;
  XID resource;
};
std::array<RecordedError, 16> recorded;
size_t recorded_count = 0;  // may exceed the array: the rest are counted only
Display* error_display = nullptr;
XID expected_missing = 0;  // a window whose absence is being probed

int RecordXError(Display* display, XErrorEvent* event) {
  if (expected_missing != 0 && event->resourceid == expected_missing) return 0;
  if (recorded_count < recorded.size()) {
    recorded[recorded_count] = {event->error_code, event->request_code, event->minor_code,
                                event->resourceid};
  }
  ++recorded_count;
  error_display = display;
  return 0;
}

// Xlib calls this when the connection breaks and ends the process when it
// returns; it must not return, and may only write and leave.
[[noreturn]] int ReportLostConnection(Display* display) {
  char line[512];
  const int length =
      std::snprintf(line, sizeof line, "attractor-show: lost the connection to the display %s\n",
                    DisplayString(display));
  if (length > 0) {
    const ssize_t written = write(STDERR_FILENO, line,
                                  static_cast<size_t>(length) < sizeof line ? length : sizeof line);
    (void)written;
  }
  _exit(1);
}

}  // namespace

bool WindowAttributesQuietly(Display* display, Window window, XWindowAttributes& attributes) {
  expected_missing = window;
  const Status found = XGetWindowAttributes(display, window, &attributes);
  expected_missing = 0;
  return found != 0;
}

void InstallXErrorHandlers() {
  XSetErrorHandler(RecordXError);
  XSetIOErrorHandler(ReportLostConnection);
}

bool XErrorsArrived() { return recorded_count != 0; }

namespace {

// The kinds of X error said so far: a request that fails keeps failing at
// every frame, and one line of each kind is enough.
std::array<RecordedError, 16> said;
size_t said_count = 0;
bool said_too_many = false;

bool SaidBefore(const RecordedError& e) {
  for (size_t i = 0; i < said_count; ++i) {
    if (said[i].error_code == e.error_code && said[i].request_code == e.request_code &&
        said[i].minor_code == e.minor_code)
      return true;
  }
  return false;
}

}  // namespace

void ReportXErrors() {
  const size_t described = recorded_count < recorded.size() ? recorded_count : recorded.size();
  bool unsaid = recorded_count > described;
  for (size_t i = 0; i < described; ++i) {
    const RecordedError& e = recorded[i];
    if (SaidBefore(e)) continue;
    if (said_count == said.size()) {
      unsaid = true;
      continue;
    }
    said[said_count++] = e;
    char text[160] = "";
    XGetErrorText(error_display, e.error_code, text, sizeof text);
    std::fprintf(stderr,
                 "attractor-show: X error: %s (request %u.%u, resource 0x%lx); the show goes on "
                 "and says no more of this kind\n",
                 common::Printable(text).c_str(), e.request_code, e.minor_code,
                 static_cast<unsigned long>(e.resource));
  }
  if (unsaid && !said_too_many) {
    said_too_many = true;
    std::fprintf(stderr, "attractor-show: more X errors; the show goes on and says no more\n");
  }
  recorded_count = 0;
}

}  // namespace shell

// How the show ends, and does not, beyond the keys and the focus: stop
// signals, the display going away, drivers that show nothing; and its own
// normal window.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
// clang-format on
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/show_run.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

// Xlib's default handler ends the process on a protocol error, so one request about a window that
// has just gone would end the whole test program. Xlib ignores the returned value.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Gives an empty string both for a window without a name and for a null value. The property counts
// its bytes in `nitems`, and Xlib allocates them, so they are copied out before XFree.
std::string WindowName(Display* x, Window w) {
  XTextProperty name;
  if (!XGetWMName(x, w, &name) || name.value == nullptr) return "";
  std::string text(reinterpret_cast<const char*>(name.value), name.nitems);
  XFree(name.value);
  return text;
}

// A show of its own on a server of its own (which some tests end).
class ShowEndingTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can count on a running
  // server. The error handler is global to the process and stays set after the test.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Start(error)) << error;
    XSetErrorHandler(IgnoreXErrors);
  }

  Display* X() { return server_.Connection(); }

  // The show with `args`, up with its window (when it makes one) and drawing.
  void StartDrawing(const std::vector<std::string>& args) {
    // One lit pixel on the screen is enough to count as drawing. A fatal failure in a helper
    // returns only from that helper, which is why callers wrap this in ASSERT_NO_FATAL_FAILURE.
    StartShowUntilLit(show_, server_.DisplayName(), args, {},
                      [&] { return TakeScreenshot(X()).LitCount() > 0; });
  }

  // Declared before `show_`, so it is destroyed after it: the show's process object goes while its
  // server still exists.
  XvfbServer server_;
  std::unique_ptr<ChildProcess> show_;
};

TEST_F(ShowEndingTest, SighupEndsTheFullScreenShowWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(StartDrawing({}));
  show_->Signal(SIGHUP);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGHUP");
  // `None` is a plain integer macro; the cast gives both sides of the comparison the type Window.
  EXPECT_EQ(FindWindowOfProcess(X(), show_->Pid()), static_cast<Window>(None))
      << "the window outlived the show";
  EXPECT_EQ(show_->Stderr(), "");
}

TEST_F(ShowEndingTest, SigpipeAndSigusr1LeaveItRunning) {
  ASSERT_NO_FATAL_FAILURE(StartDrawing({}));
  // The default action of both signals ends a process, so surviving them takes deliberate
  // handling. The SIGTERM afterwards shows that the show still obeys a stop signal.
  show_->Signal(SIGPIPE);
  show_->Signal(SIGUSR1);
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(300))) << show_->Stderr();
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "SIGTERM");
}

// Started with standard error (and input, and output) closed, the show
// draws as ever and a stop signal ends it: its own files and connections
// never take descriptors 0-2, so its messages go nowhere rather than into the
// X connection.
struct ClosedStreamsCase {
  const char* name;
  // Shell syntax: `2>&-` closes descriptor 2. A newly opened file takes the lowest free number, so
  // after `0<&- 2>&-` a plain open would get 0 and the one after it 2.
  const char* redirections;
  std::vector<std::string> args;
};

// GoogleTest calls this to print a parameter, giving the case's name in messages instead of a dump
// of its bytes.
void PrintTo(const ClosedStreamsCase& c, std::ostream* out) { *out << c.name; }

// The base is already a Test, so the parameter comes from WithParamInterface; TestWithParam would
// bring in a second Test base.
class ClosedStreamsTest : public ShowEndingTest,
                          public ::testing::WithParamInterface<ClosedStreamsCase> {};

TEST_P(ClosedStreamsTest, ItDrawsAndEndsOnSigterm) {
  const ClosedStreamsCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartShowRedirected(show_, server_.DisplayName(), c.args, c.redirections,
                                              {"ATTRACTOR_SHOW_STATS=1"}));
  // The wait also stops when the show exits, so an early end fails the next assertion without
  // using up the 5 s.
  WaitUntil([&] { return TakeScreenshot(X()).LitCount() > 0 || !show_->Running(); },
            milliseconds(5000));
  ASSERT_TRUE(show_->Running()) << "the show ended at its start";
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(2000), "SIGTERM");
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ClosedStreamsTest,
    ::testing::Values(ClosedStreamsCase{"ErrorWindow", "2>&-", {"--window", "--seconds", "1"}},
                      ClosedStreamsCase{
                          "InputAndErrorLog", "0<&- 2>&-", {"--window", "--log", "-"}},
                      ClosedStreamsCase{"AllThreeFullScreen", "0<&- 1>&- 2>&-", {"--log", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LostDisplayCase {
  const char* name;
  std::vector<std::string> args;
};

void PrintTo(const LostDisplayCase& c, std::ostream* out) { *out << c.name; }

class LostDisplayTest : public ShowEndingTest,
                        public ::testing::WithParamInterface<LostDisplayCase> {};

TEST_P(LostDisplayTest, OneLineOfOursAndStatusOne) {
  ASSERT_NO_FATAL_FAILURE(StartDrawing(GetParam().args));
  // Taken while the server is still up, for the message expected below. After the kill nothing
  // here may use X(): Xlib ends the calling process when its connection is lost.
  const std::string display = server_.DisplayName();
  server_.Kill();
  const milliseconds took = ExpectEndsWithStatus(*show_, 1, milliseconds(1000), "the lost display");
  std::printf("display gone to exit: %lld ms\n", static_cast<long long>(took.count()));
  // The whole of standard error is compared, so an extra line from Xlib or SDL about the lost
  // connection fails the test too.
  EXPECT_EQ(show_->Stderr(),
            "attractor-show: lost the connection to the display " + display + "\n");
}

INSTANTIATE_TEST_SUITE_P(Targets, LostDisplayTest,
                         ::testing::Values(LostDisplayCase{"FullScreen", {}},
                                           LostDisplayCase{"Window", {"--window"}},
                                           LostDisplayCase{"Root", {"--root"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Drivers that cannot show anything are refused at once, naming them.
struct DriverCase {
  const char* name;
  std::vector<std::string> environment;
  std::vector<std::string> unset;
  const char* says;
};

void PrintTo(const DriverCase& c, std::ostream* out) { *out << c.name; }

// Not built on ShowEndingTest: the refusal has to come without any display, so no server is
// started.
class VideoDriverTest : public ::testing::TestWithParam<DriverCase> {};

TEST_P(VideoDriverTest, RefusedOnOneLineWithStatusOne) {
  ChildProcess show;
  std::string error;
  // Keeps the session running the tests from choosing a display or driver. Each case also sets
  // SDL_VIDEODRIVER in its environment, so this relies on the settings winning over the removals.
  std::vector<std::string> unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                                    "XSCREENSAVER_WINDOW", "WAYLAND_SOCKET"};
  unset.insert(unset.end(), GetParam().unset.begin(), GetParam().unset.end());
  ASSERT_TRUE(show.Start({ATTRACTOR_SHOW}, unset, GetParam().environment, error)) << error;
  const std::optional<int> status = show.WaitForExit(milliseconds(3000));
  ASSERT_TRUE(status.has_value()) << "still running after 3 s, showing nothing";
  // The raw wait status is tested with WIFEXITED first, so that death by a signal cannot pass for
  // an exit with status 1.
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << DescribeWaitStatus(*status);
  const std::string text = show.Stderr();
  EXPECT_TRUE(text.starts_with("attractor-show: ")) << text;
  EXPECT_NE(text.find(GetParam().says), std::string::npos) << text;
  // The first newline must be the last character: "ab\n" has it at 2, which is 3 - 1, while
  // "a\nb\n" has it at 1, not 3. Empty text would pass here, as npos equals 0 - 1, but the prefix
  // check above fails on it.
  EXPECT_EQ(text.find('\n'), text.size() - 1) << "not one line: " << text;
}

// In DummyAfterX11 the x11 driver has no DISPLAY to open, which leaves dummy as the fallback, and
// that must be refused as well. The Wayland messages name wayland-0 because that is the default
// once WAYLAND_DISPLAY is unset.
INSTANTIATE_TEST_SUITE_P(
    Drivers, VideoDriverTest,
    ::testing::Values(
        DriverCase{"Dummy", {"SDL_VIDEODRIVER=dummy"}, {}, "'dummy' shows nothing"},
        DriverCase{"Offscreen", {"SDL_VIDEODRIVER=offscreen"}, {}, "'offscreen' shows nothing"},
        DriverCase{"Evdev", {"SDL_VIDEODRIVER=evdev"}, {}, "'evdev' shows nothing"},
        DriverCase{"DummyAfterX11", {"SDL_VIDEODRIVER=x11,dummy"}, {}, "'dummy' shows nothing"},
        // libwayland would complain in a line of its own.
        DriverCase{"WaylandWithoutRuntimeDir",
                   {"SDL_VIDEODRIVER=wayland"},
                   {"XDG_RUNTIME_DIR"},
                   "cannot open the Wayland display 'wayland-0' (XDG_RUNTIME_DIR is not set)"},
        DriverCase{"WaylandWithoutSocket",
                   {"SDL_VIDEODRIVER=wayland", "XDG_RUNTIME_DIR=/nonexistent"},
                   {},
                   "cannot open the Wayland display 'wayland-0' (no socket "
                   "'/nonexistent/wayland-0')"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowEndingTest, FullScreenWindowIsTitled) {
  ASSERT_NO_FATAL_FAILURE(StartDrawing({}));
  const Window window = FindWindowOfProcess(X(), show_->Pid());
  ASSERT_NE(window, static_cast<Window>(None));
  EXPECT_EQ(WindowName(X(), window), "attractor-show");
}

TEST_F(ShowEndingTest, NormalWindowIsTitledResizableAndOutlivesFocusLoss) {
  ASSERT_NO_FATAL_FAILURE(StartDrawing({"--window"}));
  const Window window = FindWindowOfProcess(X(), show_->Pid());
  ASSERT_NE(window, static_cast<Window>(None));
  EXPECT_EQ(WindowName(X(), window), "attractor-show");
  // Comparing with a one-element list checks both that there is a single top-level window and that
  // it is the one found above.
  EXPECT_EQ(TopLevelWindowsMadeBy(X(), show_->Pid()), std::vector<Window>{window})
      << "not one window of the show's own";
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(X(), window, &a));
  EXPECT_EQ(a.width, 800);
  EXPECT_EQ(a.height, 600);
  EXPECT_FALSE(a.override_redirect);
  XSizeHints hints = {};
  long supplied = 0;
  // Without a maximum size hint nothing limits resizing, so there is nothing to check. A window is
  // fixed only when both dimensions are pinned, as with 800x600 for minimum and maximum alike.
  if (XGetWMNormalHints(X(), window, &hints, &supplied) && (hints.flags & PMaxSize) != 0) {
    EXPECT_FALSE(hints.max_width == hints.min_width && hints.max_height == hints.min_height)
        << "the window cannot be resized";
  }

  const Window other = XCreateSimpleWindow(X(), DefaultRootWindow(X()), 900, 700, 64, 64, 0, 0, 0);
  // Selected before mapping, or the MapNotify could be missed. The wait matters because focusing a
  // window that is not yet viewable is a BadMatch error, which the handler would swallow, leaving
  // the focus where it was.
  XSelectInput(X(), other, StructureNotifyMask);
  XMapWindow(X(), other);
  XEvent event;
  ASSERT_TRUE(WaitUntil([&] { return XCheckTypedWindowEvent(X(), other, MapNotify, &event); },
                        milliseconds(2000)));
  XSetInputFocus(X(), other, RevertToPointerRoot, CurrentTime);
  // Makes the server handle the focus change before the 300 ms begin.
  XSync(X(), False);
  EXPECT_TRUE(show_->StaysRunningFor(milliseconds(300))) << "focus loss ended the window";

  // Key presses go to the focused window, so the show needs the focus back before Escape can reach
  // it.
  XSetInputFocus(X(), window, RevertToPointerRoot, CurrentTime);
  XSync(X(), False);
  TapKey(X(), XK_Escape);
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "Escape");
}

TEST_F(ShowEndingTest, ClosingTheNormalWindowEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartDrawing({"--window"}));
  const Window window = FindWindowOfProcess(X(), show_->Pid());
  ASSERT_NE(window, static_cast<Window>(None));
  RequestClose(X(), window);
  // A close request is an ordinary end with status 0, unlike the lost display's status 1.
  ExpectEndsWithStatus(*show_, 0, milliseconds(1000), "a close request");
}

}  // namespace
}  // namespace window_test

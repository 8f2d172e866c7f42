// Every way the show's frames reach an X11 window, each where the show takes
// it: the statistics name it, the picture covers the window, and after the
// window grows and changes shape the picture drawn so far is still there, the
// whole window is the show's and the scene draws on.

// GoogleTest before Xlib: Xlib's None and Bool macros break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <chrono>
#include <csignal>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/show_run.h"
#include "support/x_screen.h"
#include "support/xvfb_server.h"

namespace window_test {
namespace {

using std::chrono::milliseconds;

int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

enum class PathTarget { kHostWindow, kOwnWindow };

struct PathCase {
  const char* name;
  const char* screen;
  std::vector<std::string> server_options;
  PathTarget target;
  // As the statistics name it, up to the ';' after it.
  const char* path;
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

const PathCase kPathCases[] = {
    {"SharedMemory",
     "640x480x24",
     {},
     PathTarget::kHostWindow,
     "window surface, MIT-SHM without waiting"},
    {"WindowSurface",
     "640x480x24",
     {"-extension", "MIT-SHM"},
     PathTarget::kHostWindow,
     "window surface"},
    // 16-bit pixels: the show's own, converted into SDL's window surface.
    {"ConvertedSurface", "640x480x16", {}, PathTarget::kHostWindow, "window surface"},
    // 30-bit deep colour: SDL's window surface does not know the format.
    {"XImage", "640x480x30", {}, PathTarget::kHostWindow, "X image"},
    // A screen large enough for the show's own window, grown.
    {"StreamingTexture", "1600x1200x30", {}, PathTarget::kOwnWindow, "streaming texture"},
};

// One scene whose orbit stays on the surface, drawing for as long as the
// test runs.
const std::vector<std::string> kSteadyScene = {"--scenes", "Hop3",      "--seed",
                                               "3",        "--seconds", "3600"};

class PresentPathTest : public ::testing::TestWithParam<PathCase> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Start(error, {GetParam().screen}, GetParam().server_options)) << error;
    // A window of the show's that SDL makes anew may be gone by the time
    // the test asks about it.
    XSetErrorHandler(IgnoreXErrors);
    // The screen's pixels as the server holds them, whatever their depth (a
    // screenshot keeps their low 24 bits): pure blue of the screen's own
    // format is none of the show's colours, and never black.
    host_pixel_ = DefaultVisual(X(), DefaultScreen(X()))->blue_mask & 0xFFFFFF;
  }

  Display* X() { return server_.Connection(); }

  // Pixels of `area` that are neither black nor the host window's own.
  int PointsInArea(const Rect& area) {
    return PointsIn(TakeScreenshot(X()).Crop(area.x, area.y, area.width, area.height), host_pixel_);
  }

  // Starts the show in its window: the window, where it is, once the show
  // has drawn there.
  void Start(Window& window, Rect& area) {
    std::vector<std::string> args = kSteadyScene;
    const std::vector<std::string> environment = {"ATTRACTOR_SHOW_STATS=1"};
    switch (GetParam().target) {
      case PathTarget::kHostWindow: {
        area = {60, 40, 400, 300};
        window = XCreateSimpleWindow(X(), DefaultRootWindow(X()), area.x, area.y, area.width,
                                     area.height, 0, 0, host_pixel_);
        XMapWindow(X(), window);
        XSync(X(), False);
        args.insert(args.begin(), {"--window-id", HexId(window)});
        ASSERT_NO_FATAL_FAILURE(StartShowUntilLit(show_, server_.DisplayName(), args, environment,
                                                  [&] { return PointsInArea(area) > 0; }));
        return;
      }
      case PathTarget::kOwnWindow: {
        args.insert(args.begin(), "--window");
        ASSERT_NO_FATAL_FAILURE(StartShow(show_, server_.DisplayName(), args, environment));
        // SDL may make the window anew for its renderer: the show's window is
        // the one on the screen that it draws in.
        const auto drawn_in = [&] {
          for (Window w : TopLevelWindowsMadeBy(X(), show_->Pid())) {
            XWindowAttributes a;
            if (XGetWindowAttributes(X(), w, &a) == 0 || a.map_state != IsViewable) continue;
            window = w;
            area = {a.x, a.y, a.width, a.height};
            if (PointsInArea(area) > 0) return true;
          }
          return false;
        };
        ASSERT_TRUE(WaitUntil(drawn_in, milliseconds(3000)))
            << "no window of the show drawn in within 3 s; stderr: " << show_->Stderr();
        return;
      }
    }
  }

  XvfbServer server_;
  unsigned long host_pixel_ = 0;
  std::unique_ptr<ChildProcess> show_;
};

TEST_P(PresentPathTest, NamedAndFollowsTheWindowsNewSize) {
  Window window = None;
  Rect area;
  ASSERT_NO_FATAL_FAILURE(Start(window, area));
  // Wider and less tall: both the scale and the middle move.
  const Rect resized = {area.x, area.y, area.width * 7 / 5, area.height * 4 / 5};
  XResizeWindow(X(), window, resized.width, resized.height);
  XSync(X(), False);
  // The server fills what the window gained with the host's pixel; the show
  // covers it all with its picture at the new size.
  int points = 0;
  int host_left = 0;
  EXPECT_TRUE(WaitUntil(
      [&] {
        const Screenshot shot =
            TakeScreenshot(X()).Crop(resized.x, resized.y, resized.width, resized.height);
        host_left = shot.CountOf(static_cast<uint32_t>(host_pixel_));
        points = PointsIn(shot, host_pixel_);
        return host_left == 0 && points > 0;
      },
      milliseconds(2000)))
      << "2 s after the resize to " << resized.width << "x" << resized.height << ": " << host_left
      << " pixels still the window's own, " << points << " lit; stderr: " << show_->Stderr();
  const int kept = points;
  EXPECT_TRUE(
      WaitUntil([&] { return (points = PointsInArea(resized)) > kept; }, milliseconds(2000)))
      << "no point drawn after the resize: " << points << " points, " << kept << " at first";
  show_->Signal(SIGTERM);
  ExpectEndsWithStatus(*show_, 0, milliseconds(2000), "SIGTERM");
  const std::string said = show_->Stderr();
  EXPECT_NE(said.find(std::string("frames through the ") + GetParam().path + ";"),
            std::string::npos)
      << said;
}

INSTANTIATE_TEST_SUITE_P(Paths, PresentPathTest, ::testing::ValuesIn(kPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace window_test

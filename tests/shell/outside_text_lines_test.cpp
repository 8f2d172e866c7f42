// The show's lines that repeat text from outside (an output's name from the
// user or the compositor, SDL's error): each stays one line, and a newline
// or an escape in that text is shown escaped, never sent to the terminal.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/sdl/sdl_present_path.h"
#include "shell/wayland/layer_backend.h"

namespace shell {
namespace {

std::vector<wayland_layer::OutputInfo> Outputs(const std::vector<std::string>& names) {
  std::vector<wayland_layer::OutputInfo> outputs;
  for (const std::string& name : names) outputs.push_back({.name = name});
  return outputs;
}

std::string SdlSays(const char* error) {
  SDL_SetError("%s", error);
  return "attractor-show: cannot create the window: " + SdlErrorOr("SDL did not say why");
}

TEST(OutsideTextLines, ShowANewlineOrAnEscapeInTheirTextEscapedOnOneLine) {
  struct Case {
    const char* name;
    std::string line;
    std::string shows;  // the outside text, as the line shows it
  };
  const Case cases[] = {
      {"an output asked for", NoOutputLine("DP\n1", Outputs({"HEADLESS-1"})), "$'DP\\n1'"},
      {"an output the compositor has", NoOutputLine("DP-9", Outputs({"A\x1B[2J", "HEADLESS-2"})),
       "$'A\\E[2J'"},
      {"an output that is not covered",
       NotCoveredLine("HEAD\x1B]0;owned\a", "cannot make a layer surface"),
       "$'HEAD\\E]0;owned\\a'"},
      {"the reason it is not covered", NotCoveredLine("HEADLESS-3", "no\x1B[31m room"),
       "$'no\\E[31m room'"},
      {"SDL's error", SdlSays("no video\x1B[2J"), "$'no video\\E[2J'"},
      {"SDL's error over lines", SdlSays("no\nvideo\n"), "no video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.line.find('\n'), std::string::npos) << c.line;
    EXPECT_EQ(c.line.find('\x1B'), std::string::npos) << c.line;
    EXPECT_EQ(c.line.find('\a'), std::string::npos) << c.line;
    EXPECT_NE(c.line.find(c.shows), std::string::npos) << c.line;
  }
}

TEST(OutsideTextLines, PlainNamesAreShownAsTheyAre) {
  EXPECT_EQ(NoOutputLine("DP-9", Outputs({"HEADLESS-1", "HEADLESS-2"})),
            "attractor-show: no output named 'DP-9' (the compositor has HEADLESS-1, HEADLESS-2)");
  EXPECT_EQ(NoOutputLine("DP-9", {}),
            "attractor-show: no output named 'DP-9' (the compositor has none)");
  EXPECT_EQ(NotCoveredLine("HDMI-A-1", "cannot make a layer surface on 'HDMI-A-1'"),
            "attractor-show: 'HDMI-A-1' is not covered: cannot make a layer surface on "
            "'HDMI-A-1'");
  EXPECT_EQ(SdlSays(""), "attractor-show: cannot create the window: SDL did not say why");
}

}  // namespace
}  // namespace shell

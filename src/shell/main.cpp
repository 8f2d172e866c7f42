// attractor-show: strange attractors, one point at a time, until Escape.

#include <cstdio>
#include <string>
#include <utility>

#include "frm1.h"
#include "sdl_platform.h"
#include "sdl_present_path.h"
#include "sdl_signals.h"
#include "sdl_window.h"

int main() {
  shell::InstallStopSignalHandlers();
  std::string error;
  SDL_Window* window = shell::CreateShowWindow(error);
  if (window == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  shell::PresentPath present;
  if (!shell::ChoosePresentPath(window, present, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    SDL_Quit();
    return 1;
  }
  shell::SdlPlatform platform(window, std::move(present));
  shell::ShowFrm1 frm(platform.Canvas(), platform);
  platform.Attach(frm);
  platform.StartTimer();
  frm.Load();
  platform.ShowAndAwaitFocus();
  frm.GotFocus();
  // The scene loop ends only through EndShow, which does not come back.
  frm.EndShow();
}

// wayland-test-window: an ordinary small window for the focus to go to.
//
//   wayland-test-window TITLE
//
// Writes "shown" on fd 3 once the window is up; ends on a close request or
// SIGTERM.

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wayland-test-window TITLE\n");
    return 2;
  }
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
      (window = SDL_CreateWindow(argv[1], SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320,
                                 240, 0)) == nullptr ||
      (renderer = SDL_CreateRenderer(window, -1, 0)) == nullptr) {
    std::fprintf(stderr, "wayland-test-window: %s\n", SDL_GetError());
    return 1;
  }
  // Grey: neither the show's colours nor the test's background.
  SDL_SetRenderDrawColor(renderer, 0x80, 0x80, 0x80, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  if (write(3, "shown\n", 6) != 6) std::perror("fd 3");
  SDL_Event event;
  while (SDL_WaitEvent(&event) == 1 && event.type != SDL_QUIT) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    }
  }
  SDL_Quit();
  return 0;
}

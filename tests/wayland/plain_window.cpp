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
  // SDL turns SIGTERM into SDL_QUIT when it next looks at its events; a
  // signal that comes between that look and its wait on the connection would
  // go unseen until some other event, so it never waits long.
  SDL_Event event;
  for (;;) {
    if (SDL_WaitEventTimeout(&event, 100) == 0) continue;
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      SDL_RenderClear(renderer);
      SDL_RenderPresent(renderer);
    }
  }
  SDL_Quit();
  return 0;
}

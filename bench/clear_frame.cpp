// clear_frame: the reference a frame of the game is measured against. An SDL2 window with an OpenGL ES 3.0
// context made as the game makes its own (engine/platform/sdl_platform.cpp), each frame cleared once and
// presented, with no vsync and at most one frame queued behind the one on screen, as the game does.
// Prints the whole process's CPU time per frame (every thread: the GL driver's too) and the wall time
// per frame, over the frames after a warm-up.
//
//   SDL_VIDEODRIVER=offscreen clear_frame [--window-size WxH] [--frames N] [--warmup N]
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  int width = 540, height = 960, frames = 300, warmup = 30;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--window-size")) {
      if (std::sscanf(argv[i + 1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "clear_frame: expected --window-size WIDTHxHEIGHT\n");
        return 2;
      }
    } else if (!std::strcmp(argv[i], "--frames")) {
      frames = std::max(1, std::atoi(argv[i + 1]));
    } else if (!std::strcmp(argv[i], "--warmup")) {
      warmup = std::max(0, std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "clear_frame: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "clear_frame: no video: %s\n", SDL_GetError());
    return 3;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("clear_frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "clear_frame: no OpenGL ES 3.0 context: %s\n", SDL_GetError());
    return 3;
  }
  SDL_GL_SetSwapInterval(0);
  GLsync previous = nullptr;
  double cpuStart = 0, wallStart = 0;
  for (int frame = 0; frame < warmup + frames; ++frame) {
    if (frame == warmup) {
      cpuStart = ProcessCpuSeconds();
      wallStart = WallSeconds();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glViewport(0, 0, width, height);
    glClearColor(0.55f, 0.62f, 0.78f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    if (previous) {
      glClientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
      glDeleteSync(previous);
    }
    previous = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  }
  const double cpu = (ProcessCpuSeconds() - cpuStart) / frames * 1e3;
  const double wall = (WallSeconds() - wallStart) / frames * 1e3;
  std::printf("clear_frame %dx%d: %.3f ms CPU per frame (whole process), %.3f ms wall, %d frames, %s\n", width, height,
              cpu, wall, frames, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  if (previous) glDeleteSync(previous);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

#pragma once

// The web's main loop: a page cannot block in a loop of its own, so the browser drives the frames.
// RunFramesFromBrowser hands `frame` to the browser's animation frames (emscripten_set_main_loop) and
// returns at once, so main() returns while the game goes on: whatever the frames use must outlive main
// (on the heap). When `frame` returns false the loop stops and `done` runs once, in that same frame.
// Only on the web (__EMSCRIPTEN__); the desktop runs Engine::Run.

#include <functional>

namespace engine {

void RunFramesFromBrowser(std::function<bool()> frame, std::function<void()> done);

}  // namespace engine

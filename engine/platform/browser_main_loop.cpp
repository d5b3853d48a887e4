#include "engine/platform/browser_main_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <memory>
#include <utility>

namespace engine {

namespace {

struct BrowserLoop {
  std::function<bool()> frame;
  std::function<void()> done;
};

void RunOneFrame(void* arg) {
  auto* loop = static_cast<BrowserLoop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  const std::unique_ptr<BrowserLoop> ended(loop);
  ended->done();
}

}  // namespace

void RunFramesFromBrowser(std::function<bool()> frame, std::function<void()> done) {
  auto* loop = new BrowserLoop{std::move(frame), std::move(done)};
  // 0 frames a second: on the browser's animation frames (the display's rate, none while hidden);
  // no simulated infinite loop, so the caller's stack unwinds as usual.
  emscripten_set_main_loop_arg(RunOneFrame, loop, 0, /*simulate_infinite_loop=*/0);
}

}  // namespace engine

#endif  // __EMSCRIPTEN__

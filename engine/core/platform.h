// Platform: the window, input and drawing backend the engine runs on.
//
// The engine calls, each frame: PollEvents at the very start (feed Input, raise app pause/resume with
// Engine::RaiseApplicationPause, possibly Engine::RequestQuit), Render in the drawing stage, and Present
// at the end of the frame after the end-of-frame routines (so they can still read the frame's pixels).
// The headless platform does nothing, and everything else runs the same way without it.
#pragma once

#include <memory>

namespace engine {

class Engine;

class Platform {  // window, input and drawing backend; the headless one does nothing
 public:
  virtual ~Platform() = default;
  virtual void PollEvents(Engine& engine) = 0;  // feeds Input, raises pause/resume, may RequestQuit
  virtual void Render(Engine& engine) = 0;      // draws the frame (the "drawing" stage)
  virtual void Present(Engine& engine) = 0;     // swaps buffers at the end of the frame
  virtual bool IsHeadless() const = 0;
};

std::unique_ptr<Platform> MakeHeadlessPlatform();

}  // namespace engine

// Platform: the window, input and drawing backend the engine runs on.
//
// The engine calls, each frame: PollEvents at the very start (feed Input, raise app pause/resume with
// Engine::RaiseApplicationPause, possibly Engine::RequestQuit), ShouldDraw once the frame's logic and
// layout are done (false: nothing of this frame is drawn or presented, Engine::IsFrameDrawn), Render in
// the drawing stage, and Present at the end of the frame after the end-of-frame routines (so they can
// still read the frame's pixels). Between frames of Engine::Run it calls WaitWhileInactive, where a
// platform whose app is in the background sleeps until something brings it back, instead of letting
// frames run. The headless platform does nothing, and everything else runs the same way without it.
//
// Files handed to the game while it runs (dropped onto the window; on a phone, "open with") wait in
// the platform's dropped-file queue until the game takes them, once a frame.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>

namespace engine {

class Engine;

class Platform {  // window, input and drawing backend; the headless one does nothing
 public:
  virtual ~Platform() = default;
  virtual void PollEvents(Engine& engine) = 0;  // feeds Input, raises pause/resume, may RequestQuit
  virtual void Render(Engine& engine) = 0;      // draws the frame (the "drawing" stage)
  virtual void Present(Engine& engine) = 0;     // swaps buffers at the end of the frame
  virtual bool IsHeadless() const = 0;
  // After the frame's layout (FrameStage::PreRender): whether this frame is drawn and presented.
  virtual bool ShouldDraw(Engine& /*engine*/) { return true; }
  // Between frames: blocks while the app is inactive (paused in the background) until an event may
  // bring it back or a quit is asked for. True when it waited (the time waited is no frame's time).
  virtual bool WaitWhileInactive(Engine& /*engine*/) { return false; }
  // Whether frames are held to the display's rate (true by default). Loading with nothing to watch
  // animate turns it off so that its frames do not wait for the display; turn it back on before
  // anything moves or asks the player something.
  virtual void SetPaced(bool /*paced*/) {}

  // The oldest file handed to the game and not taken yet, or nullopt. Taking removes it.
  std::optional<std::filesystem::path> TakeDroppedFile();
  // Queues a file handed to the game (a drop's first file; a phone's "open with").
  void QueueDroppedFile(std::filesystem::path file);

 private:
  std::deque<std::filesystem::path> droppedFiles_;
};

std::unique_ptr<Platform> MakeHeadlessPlatform();

}  // namespace engine

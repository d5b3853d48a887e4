// SdlPlatform: the windowed platform. An SDL2 window with an OpenGL ES 3.0 context, input fed from SDL's
// events, and the RenderWorld drawn into the window each frame.
//
// Window: portrait 540 x 960 by default, resizable, fitted to 90 % of the usable display height and
// placed where the player last left it when `placementFile` is given (engine/platform/window_placement.h);
// F11 and Alt+Enter toggle full screen. Losing focus or being minimised raises OnApplicationPause(true)
// once; coming back raises OnApplicationPause(false) (Engine::RaiseApplicationPause: components, then the
// engine's pause event). While paused the game is in the background as on a phone: no frames run
// (WaitWhileInactive sleeps in SDL's event wait until the window comes back, is uncovered or resized,
// or a quit is asked for), and a frame that runs meanwhile for such an event draws only when the
// window must be repainted (uncovered, resized). Closing the window pauses (when not paused already)
// and then requests the engine to quit. The screensaver is allowed (SDL blocks it by default). Mouse and touch are one
// pointer (SDL turns the first finger into mouse events); positions go to Input in drawable pixels with the origin at
// the bottom-left. Escape and the Android back key are Key::Back.
//
// A frame whose picture would be the one on screen already is not drawn nor presented (render on
// demand, engine/platform/still_frame.h): a menu nobody touches costs no drawing. Once the picture has
// stayed still for half a second, frames come every 50 ms instead of every period, or at once on an event.
//
// With a SafeArea preset (`--safe-area`), what the simulated phone's notch and home bar would cover is
// painted black over each frame, so the interface can be checked against it.
//
// `RequestScreenshot(path, frame)` writes what the window shows at the end of that frame (the engine's
// frame count, from 1) as a PNG, read back just before the buffers are swapped; that frame is drawn
// even when it is still.
//
// Frames: presented with vsync where the driver offers it, and held at `maxFps` (the display's refresh
// rate by default, 60 when unknown) by a FramePacer when vsync does not do it (engine/platform/frame_pacer.h).
// Hidden windows (tests, benchmarks) are not paced, nor frames while SetPaced(false) (the start-up's loading).
//
// With `overdrawView` the window gets a stencil buffer and each frame shows how many times its pixels
// were written instead of the picture, with the average logged whenever it changes
// (engine/render/overdraw_view.h).
//
// `Create` reports what failed: no video (no display), no window, or no GL ES 3 context.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/platform.h"
#include "engine/core/result.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/window_placement.h"
#include "engine/render/overdraw_view.h"

struct SDL_Window;

namespace engine {

struct WindowDesc {
  std::string title = "Prismora";
  std::string placementFile{};  // where the window's place and size are remembered; empty: nowhere
  int width = 540;
  int height = 960;
  bool resizable = true;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;          // no window on screen (tests, benchmarks)
  int maxFps = 0;               // frames per second at most; 0: the display's refresh rate (60 when unknown)
  bool paceFromStart = false;   // pace the frames from the first one, even where vsync seems to hold
  bool fitToDisplay = false;    // shrink the size to 90 % of the usable display height, or use the stored placement
  bool overdrawView = false;    // show and log the pixels written per screen pixel instead of the picture
  bool drawEveryFrame = false;  // draw still frames too (render on demand off: for comparisons)
};

class SdlPlatform : public Platform {
 public:
  // The window and its context, or what failed (no video device, no window, no OpenGL ES 3.0 context).
  static Result<std::unique_ptr<SdlPlatform>> Create(const WindowDesc& desc);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  void PollEvents(Engine& engine) override;
  void Render(Engine& engine) override;
  void Present(Engine& engine) override;
  bool IsHeadless() const override { return false; }
  SDL_Window* Window() const { return window_; }
  bool ShouldDraw(Engine& engine) override;
  bool WaitWhileInactive(Engine& engine) override;
  // Off: no vsync and no pacer until it is on again (then the pacer starts anew). Windows paced from
  // the start (`paceFromStart`, recordings) and hidden ones ignore it.
  void SetPaced(bool paced) override;
  bool IsPaced() const { return paced_; }

  // Writes the window's picture to `path` at the end of frame `frame` (Clock::FrameCount, 1 = the first).
  void RequestScreenshot(std::string path, int64_t frame);
  // True once the requested screenshot was written; false before or when writing failed.
  bool ScreenshotWritten() const { return screenshotWritten_; }
  // Frames drawn and presented so far (still and paused frames are not).
  int64_t FramesPresented() const { return framesPresented_; }

  glm::ivec2 DrawableSize() const;
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;
  // The GL_RENDERER string of the context ("llvmpipe ...").
  std::string RendererName() const;
  // The frame rate the window is held at (the cap of its pacer).
  double FrameRate() const { return frameRate_; }
  // Stores the window's place and size out of full screen (in full screen: those it had before) in
  // `placementFile` (also done when the platform is destroyed).
  void SavePlacement();

 private:
  SdlPlatform() = default;
  void UpdateScreenSize(Engine& engine);
  // Remembers the window's place and size while it is not full screen (F11 goes back to them, and
  // they are what SavePlacement stores).
  void NoteWindowedPlace();
  void SetPaused(Engine& engine, bool paused);
#ifdef __EMSCRIPTEN__
  // The page's visibility, taken at once (a hidden page runs no frames to read SDL's events in): the
  // game pauses before the page goes to the background, as a phone's app does. Also gives the
  // game the page's safe-area insets (engine/platform/browser_safe_area.h).
  void FollowPageVisibility(Engine& engine);
  Engine* visibilityEngine_ = nullptr;
#endif
  // Paints the parts of the frame a simulated phone's cut-outs cover (SafeArea's preset) black.
  void DrawSimulatedCutOuts(Engine& engine);
  glm::vec2 ToScreen(int windowX, int windowY) const;
  void WriteScreenshot();
  // Waits until the driver has drawn the frame before the one just presented, so that at most one
  // frame is queued behind the one on screen. Drivers that do not block in the swap (llvmpipe under the
  // offscreen or a virtual X server) otherwise take frames as fast as the game makes them and draw them
  // later: the first call that must wait for the GPU (a texture upload) then waits for all of them.
  void LimitFramesInFlight();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<FramePacer> pacer_;       // null for hidden windows
  std::unique_ptr<OverdrawView> overdraw_;  // null unless WindowDesc::overdrawView
  double loggedOverdraw_ = -1;
  bool paced_ = true;
  bool vsync_ = false;           // the swap interval of 1 was accepted
  bool paceFromStart_ = false;   // WindowDesc::paceFromStart
  bool drawEveryFrame_ = false;  // WindowDesc::drawEveryFrame
  double frameRate_ = 60;
  std::filesystem::path placementFile_;
  WindowRect lastSaved_;
  WindowRect windowed_;  // the last place and size out of full screen
  void* context_ = nullptr;
  bool paused_ = false;
  std::optional<uint64_t> shownPicture_;  // fingerprint of the frame on screen (StillFrame); none: unknown
  // A drop of several files (between SDL_DROPBEGIN and SDL_DROPCOMPLETE) hands on its first file only.
  bool dropOpen_ = false;
  bool dropTaken_ = false;
  bool repaintWanted_ = false;  // the window was uncovered, resized or came back: draw the next frame
  int stillFrames_ = 0;         // frames in a row not drawn because the picture stayed the same
  // After this many still frames in a row the frames run at most every kIdleFrameMilliseconds (an event
  // brings the next one at once): game logic that changes the picture later still shows within that.
  static constexpr int kStillFramesBeforeIdling = 30;
  static constexpr int kIdleFrameMilliseconds = 50;
  // While unpaced (SetPaced(false)), how long a frame that drew nothing waits for an event at most.
  static constexpr int kUnpacedStillFrameMilliseconds = 1;
  // While paused, how long one event wait lasts before the stop signals are looked at again.
  static constexpr int kPausedWaitMilliseconds = 250;
  std::string screenshotPath_;
  int64_t screenshotFrame_ = -1;
  bool screenshotWritten_ = false;
  int64_t framesPresented_ = 0;
  void* previousFrameFence_ = nullptr;  // GLsync set after the last swap; null before the first
  // A fence that has not passed after this long is given up on (a hung driver must not hang the game).
  static constexpr uint64_t kFrameFenceTimeoutNs = 1'000'000'000;
};

// Shows a modal message box with an OK button (before or without a window); false when SDL cannot show
// one (no display).
bool ShowMessageBox(const std::string& title, const std::string& text);

}  // namespace engine

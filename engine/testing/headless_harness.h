// HeadlessHarness: runs the engine frame by frame on a fixed clock, with injected input.
//
//   engine::HeadlessHarness harness;                       // 1/60 s frames, 1080 x 1920 screen
//   harness.RegisterScene("Main", BuildMain);
//   harness.LoadScene("Main");                             // at once (between frames)
//   harness.StepSeconds(2);                                // 120 frames
//   harness.Drag({540, 900}, {740, 900}, 10);              // down, 10 moves, up: 12 frames
//   harness.PressKey(engine::Key::Back);
//
// Injected pointer and key events are queued and delivered, in order, in the event stage of the next
// frame stepped (positions in screen pixels, origin bottom-left, like Input). The helpers that span
// frames (Tap, Drag, PressKey) step those frames themselves. Pause/Resume deliver OnApplicationPause at
// once, between frames, as a platform does.
//
// The engine's data folders (engine/platform/data_folders.h) are set to a fresh temporary folder that goes
// with the harness, so nothing a test stores (preferences, settings, notifications) reaches the
// player's real folders; `DataRoot()` names it.
//
// Optionally an inner platform (an offscreen renderer for screenshot tests) draws the frames; its
// events are polled before the injected ones.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/testing/temp_dir.h"

namespace engine {

struct HarnessOptions {
  double fixedDelta = 1.0 / 60.0;     // seconds per frame
  glm::ivec2 screenSize{1080, 1920};  // pixels
  std::unique_ptr<Platform> inner{};  // optional real backend for drawing; null: headless
};

class HeadlessHarness {
 public:
  HeadlessHarness();
  explicit HeadlessHarness(HarnessOptions options);
  ~HeadlessHarness();
  HeadlessHarness(const HeadlessHarness&) = delete;
  HeadlessHarness& operator=(const HeadlessHarness&) = delete;

  Engine& GetEngine() { return *engine_; }
  Input& GetInput() { return engine_->GetInput(); }
  double FixedDelta() const { return fixedDelta_; }
  // The folder the engine's data and cache folders are under (DataRoot()/data, DataRoot()/cache).
  const std::filesystem::path& DataRoot() const { return dataRoot_->Path(); }

  void RegisterScene(std::string name, SceneBuilder builder) {
    engine_->RegisterScene(std::move(name), std::move(builder));
  }
  bool LoadScene(std::string_view name) { return engine_->LoadScene(name); }

  // ---- stepping ----
  void StepFrame() { engine_->Step(fixedDelta_); }
  void StepFrames(int count);
  // Steps as many frames as it takes for `seconds` of unscaled time to pass (rounded up).
  void StepSeconds(double seconds);
  // Steps until `condition` holds after a frame, at most `maxFrames` frames; returns whether it held.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames);

  // ---- input, delivered in the next frame ----
  void PointerDown(glm::vec2 position);
  void PointerMove(glm::vec2 position);
  void PointerUp(glm::vec2 position);
  // Down in one frame, up in the next (steps 2 frames).
  void Tap(glm::vec2 position);
  // Down at `from` (one frame), `moves` frames of moves evenly to `to`, up at `to` (one frame).
  void Drag(glm::vec2 from, glm::vec2 to, int moves);
  void KeyDown(Key key);
  void KeyUp(Key key);
  // Down in one frame, up in the next (steps 2 frames).
  void PressKey(Key key);

  // ---- app state ----
  void Pause() { engine_->RaiseApplicationPause(true); }
  void Resume() { engine_->RaiseApplicationPause(false); }

 private:
  class ScriptedPlatform;
  ScriptedPlatform* platform_ = nullptr;  // owned by the engine
  double fixedDelta_;
  std::unique_ptr<testing::TempDir> dataRoot_;  // declared before the engine: removed after it
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine

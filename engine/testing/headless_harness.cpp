/*
 * Drives an Engine one fixed-length frame at a time, with pointer and key events supplied by the
 * caller. The input methods only append to a queue in a platform object that the engine owns; the
 * engine's next poll hands that queue to Input in order and empties it. Tap, Drag and PressKey
 * step the engine between their events, so a press and its release land in different frames. An
 * optional inner platform is polled first and does the drawing.
 */
#include "engine/testing/headless_harness.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/platform/data_folders.h"

namespace engine {

// Feeds queued events into Input when the engine polls; forwards drawing to the inner platform.
class HeadlessHarness::ScriptedPlatform final : public Platform {
 public:
  struct KeyEvent {
    Key key;
    bool down;
  };
  using Event = std::variant<PointerEvent, KeyEvent>;

  explicit ScriptedPlatform(std::unique_ptr<Platform> inner) : inner_(std::move(inner)) {}

  void Queue(Event event) { queue_.push_back(event); }

  void PollEvents(Engine& engine) override {
    if (inner_) {
      inner_->PollEvents(engine);
      // Files dropped onto the inner platform's window wait where the game looks: here.
      while (std::optional<std::filesystem::path> file = inner_->TakeDroppedFile()) QueueDroppedFile(std::move(*file));
    }
    Input& input = engine.GetInput();
    for (const Event& event : queue_) {
      if (const auto* pointer = std::get_if<PointerEvent>(&event)) {
        input.PushPointer(*pointer);
      } else {
        const auto& key = std::get<KeyEvent>(event);
        input.SetKey(key.key, key.down);
      }
    }
    // Emptied after delivery, otherwise the same presses would be fed to Input again on the next
    // poll.
    queue_.clear();
  }
  void Render(Engine& engine) override {
    if (inner_) inner_->Render(engine);
  }
  void Present(Engine& engine) override {
    if (inner_) inner_->Present(engine);
  }
  bool IsHeadless() const override { return !inner_ || inner_->IsHeadless(); }

 private:
  std::unique_ptr<Platform> inner_;
  std::vector<Event> queue_;
};

HeadlessHarness::HeadlessHarness() : HeadlessHarness(HarnessOptions{}) {}

HeadlessHarness::HeadlessHarness(HarnessOptions options) : fixedDelta_(options.fixedDelta) {
  auto platform = std::make_unique<ScriptedPlatform>(std::move(options.inner));
  // The raw pointer is taken before ownership moves into the engine below, because the input
  // methods still need to reach the queue.
  platform_ = platform.get();
  engine_ = std::make_unique<Engine>(EngineDesc{.platform = std::move(platform), .clock = Clock::Fixed(fixedDelta_)});
  engine_->GetInput().SetScreenSize(options.screenSize);
  dataRoot_ = std::make_unique<testing::TempDir>("prismora-harness");
  engine_->Service<DataFolders>().SetRoot(dataRoot_->Path());
}

HeadlessHarness::~HeadlessHarness() = default;

void HeadlessHarness::StepFrames(int count) {
  for (int i = 0; i < count; ++i) StepFrame();
}

// Rounds up to whole frames: at 1/60 s per frame, 0.02 s is 1.2 frames and so steps 2.
void HeadlessHarness::StepSeconds(double seconds) {
  if (seconds <= 0) return;
  // A frame that would overshoot by less than a microsecond (rounding) is not needed.
  StepFrames(static_cast<int>(std::ceil(seconds / fixedDelta_ - 1e-6)));
}

// The condition is first tested after a step, so one that already holds still costs a frame. With
// maxFrames of 0 it is not tested at all and the result is false.
bool HeadlessHarness::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    StepFrame();
    if (condition()) return true;
  }
  return false;
}

void HeadlessHarness::PointerDown(glm::vec2 position) { platform_->Queue(PointerEvent{PointerEvent::Down, position}); }
void HeadlessHarness::PointerMove(glm::vec2 position) { platform_->Queue(PointerEvent{PointerEvent::Move, position}); }
void HeadlessHarness::PointerUp(glm::vec2 position) { platform_->Queue(PointerEvent{PointerEvent::Up, position}); }

void HeadlessHarness::Tap(glm::vec2 position) {
  PointerDown(position);
  StepFrame();
  PointerUp(position);
  StepFrame();
}

void HeadlessHarness::Drag(glm::vec2 from, glm::vec2 to, int moves) {
  PointerDown(from);
  StepFrame();
  for (int i = 1; i <= moves; ++i) {
    // Counting from 1 makes the last move land on the end point: x from 540 to 740 in 10 moves
    // gives 560, 580 and so on up to 740.
    PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
    StepFrame();
  }
  PointerUp(to);
  StepFrame();
}

void HeadlessHarness::KeyDown(Key key) { platform_->Queue(ScriptedPlatform::KeyEvent{key, true}); }
void HeadlessHarness::KeyUp(Key key) { platform_->Queue(ScriptedPlatform::KeyEvent{key, false}); }

void HeadlessHarness::PressKey(Key key) {
  KeyDown(key);
  StepFrame();
  KeyUp(key);
  StepFrame();
}

}  // namespace engine

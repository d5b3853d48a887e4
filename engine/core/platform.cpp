/*
 * Keeps the first-in, first-out queue of files handed to the game, and supplies a platform whose
 * event, drawing and present calls do nothing.
 */
#include "engine/core/platform.h"

#include <utility>

namespace engine {

namespace {

class HeadlessPlatform final : public Platform {
 public:
  void PollEvents(Engine&) override {}
  void Render(Engine&) override {}
  void Present(Engine&) override {}
  bool IsHeadless() const override { return true; }
};

}  // namespace

std::optional<std::filesystem::path> Platform::TakeDroppedFile() {
  if (droppedFiles_.empty()) return std::nullopt;
  // The path is moved out first because pop_front destroys the element it came from.
  std::filesystem::path file = std::move(droppedFiles_.front());
  droppedFiles_.pop_front();
  return file;
}

void Platform::QueueDroppedFile(std::filesystem::path file) { droppedFiles_.push_back(std::move(file)); }

std::unique_ptr<Platform> MakeHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }

}  // namespace engine

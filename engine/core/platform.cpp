/*
 * Supplies a platform whose event, drawing and present hooks do nothing, created through a factory
 * that returns it as a Platform.
 */
#include "engine/core/platform.h"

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

std::unique_ptr<Platform> MakeHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }

}  // namespace engine

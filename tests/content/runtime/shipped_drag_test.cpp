// The shipped drag settings, as a player feels them: a swipe across the screen turns a shipped puzzle
// about half a revolution (docs/puzzles.md, "Dragging").
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "content/config_manager.h"
#include "content/server_manager.h"
#include "content_runtime_support.h"
#include "engine/render/camera.h"
#include "puzzle/prismora.h"
#include "puzzle/shipped_puzzle.h"
#include "shipped_content_support.h"

namespace {

// Degrees the puzzle turns for a horizontal swipe from 5 % to 95 % of the screen's width in `frames`
// frames, coasting included. The camera is the puzzle screen's: orthographic, 4.5 units half-height.
float SwipeDegrees(int frames) {
  engine::testing::TempDir data("prismora-drag");
  runtime_test::ContentRun run(data.Path());
  game::ServerManager::SetOffline(true);
  game::ConfigManager& config = game::ConfigManager::Instance();
  EXPECT_TRUE(run.Run(config, config.InitializeRoutine()));

  engine::Engine& engine = run.GetEngine();
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({0, 0, -10});
  engine::Camera& view = camera.AddComponent<engine::Camera>();
  view.SetOrthographic(true);
  view.SetOrthographicSize(4.5f);

  const shipped_test::OpenedPuzzle opened = shipped_test::OpenShippedPuzzle(engine, "pack_0/fox");
  game::Prismora* puzzle = opened.prismora;
  if (!puzzle || !puzzle->Init(opened.shipped->info, 0, 0, false, 0)) return 0;
  run.Harness().StepSeconds(2.5);  // it appears

  engine::Transform& transform = puzzle->GetTransform();
  float turned = 0;
  glm::quat previous = transform.Rotation();
  const auto measure = [&] {
    const glm::quat now = transform.Rotation();
    turned += glm::degrees(glm::angle(now * glm::inverse(previous)));
    previous = now;
  };
  const float width = 1080, middle = 960;
  run.Harness().PointerDown({0.05f * width, middle});
  run.Harness().StepFrame();
  measure();
  for (int i = 1; i <= frames; ++i) {
    run.Harness().PointerMove({(0.05f + 0.9f * static_cast<float>(i) / static_cast<float>(frames)) * width, middle});
    run.Harness().StepFrame();
    measure();
  }
  run.Harness().PointerUp({0.95f * width, middle});
  for (int i = 0; i < 240; ++i) {
    run.Harness().StepFrame();
    measure();
  }
  return turned;
}

TEST(ShippedDrag, ASwipeAcrossTheScreenTurnsAboutHalfARevolution) {
  // Two thirds of a second and a full second: the swipes of a player turning the puzzle round.
  for (const int frames : {40, 60}) {
    const float degrees = SwipeDegrees(frames);
    EXPECT_GT(degrees, 150.0f) << frames << " frames";
    EXPECT_LT(degrees, 230.0f) << frames << " frames";
  }
}

}  // namespace

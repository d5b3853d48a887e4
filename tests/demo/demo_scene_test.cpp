// The triangle demo driven headless: its objects, its picking box and the drag that turns it.
#include <gtest/gtest.h>

#include "demo/triangle_demo.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/testing/headless_harness.h"

namespace {

TEST(TriangleDemo, BuildsItsCamerasAndTrianglesAndTurnsWhenDragged) {
  engine::Shader::SetSearchPaths({PRISMORA_SOURCE_DIR "/assets/shaders"});
  engine::HeadlessHarness harness;
  engine::demo::RegisterTriangleDemo(harness.GetEngine());
  ASSERT_TRUE(harness.LoadScene(engine::demo::kTriangleDemoScene));
  engine::Engine& engine = harness.GetEngine();
  engine::GameObject* root = engine.Find("Triangles");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetTransform().ChildCount(), static_cast<size_t>(engine::demo::kTriangleCount));
  ASSERT_NE(engine::Camera::Main(engine), nullptr);
  harness.StepFrame();

  // Both cameras' draw lists: the gradient alone for the background, every triangle in one batch.
  engine::RenderWorld& world = engine.Service<engine::RenderWorld>();
  world.RenderFrame();
  EXPECT_EQ(world.FrameStats().cameras, 2);
  EXPECT_EQ(world.FrameStats().drawCalls, 2);
  EXPECT_EQ(world.FrameStats().batchedRenderers, engine::demo::kTriangleCount + 1);

  const glm::quat before = root->GetTransform().Rotation();
  harness.Drag({540, 960}, {740, 960}, 10);  // to the right across the middle of the screen
  const glm::quat after = root->GetTransform().Rotation();
  EXPECT_GT(std::abs(glm::dot(before, after) - 1.0f), 1e-4f) << "the drag turned the triangles";
  // Dragging right turns about the world y axis only.
  const glm::vec3 forward = after * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
  EXPECT_LT(forward.x, 0.0f);
  // Released, it coasts to a stop.
  harness.StepFrames(400);
  const glm::quat settled = root->GetTransform().Rotation();
  harness.StepFrame();
  EXPECT_NEAR(std::abs(glm::dot(settled, root->GetTransform().Rotation())), 1.0f, 1e-6f);
  engine::Shader::SetSearchPaths({});
}

}  // namespace

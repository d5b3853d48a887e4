// What an Outline adds to the draw list: one grown quad for a plain shape, four offset copies for text.
#include "engine/ui/outline.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace {

TEST(Outline, APlainShapeAndItsOutlineAreOneGrownQuad) {
  engine::HeadlessHarness harness;  // 1080 x 1920: canvas scale 1
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = ui_test::MakeCanvas(engine);
  engine::Image& tile = ui_test::MakeImage(engine, "Tile", &canvas.GetTransform(), {200, 100});
  tile.SetShape(engine::ImageShape::RoundedRectangle);
  tile.SetCornerRadius(30);
  tile.SetColor({1, 1, 1, 0.5f});
  tile.GetGameObject().AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
  auto& outline = tile.GetGameObject().AddComponent<engine::Outline>();
  outline.SetEffectColor({0, 0, 1, 0.8f});
  outline.SetEffectDistance({3, -6});
  harness.StepFrame();

  const engine::UiDrawList& list = engine::UiSystem::Of(engine).DrawList();
  ASSERT_EQ(list.QuadCount(), 1u);
  const engine::UiVertex& corner = list.vertices[0];  // lower left
  EXPECT_NEAR(corner.position.x, 540 - 100 - 3, 1e-3f);
  EXPECT_NEAR(corner.position.y, 960 - 50 - 6, 1e-3f);
  EXPECT_EQ(corner.shape, glm::vec4(100, 50, 30, static_cast<float>(engine::UiShapeMode::OutlinedShape)));
  EXPECT_EQ(corner.local, glm::vec2(-103, -56));
  EXPECT_EQ(corner.outlineOffset, glm::vec2(3, 6));
  // Outline alpha x the graphic's alpha (UseGraphicAlpha) x the group's; the shape's x the group's.
  EXPECT_EQ(corner.outlineColor, (engine::Color32{0, 0, 255, 51}));
  EXPECT_EQ(corner.color.a, 64);

  // Fully transparent, the shape still shows its outline when the outline ignores the graphic's alpha;
  // with both transparent nothing is drawn.
  tile.SetAlpha(0.0f);
  outline.SetUseGraphicAlpha(false);
  harness.StepFrame();
  EXPECT_EQ(list.QuadCount(), 1u);
  outline.SetUseGraphicAlpha(true);
  harness.StepFrame();
  EXPECT_EQ(list.QuadCount(), 0u);
}

TEST(Outline, TextIsDrawnFourMoreTimesBehind) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = ui_test::MakeCanvas(engine);
  engine::RectTransform& rect =
      ui_test::MakeRect(engine, "Label", &canvas.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 200});
  auto& text = rect.GetGameObject().AddComponent<engine::Text>();
  text.SetText("Hello");
  harness.StepFrame();
  const engine::UiDrawList& list = engine::UiSystem::Of(engine).DrawList();
  const size_t glyphs = list.QuadCount();
  ASSERT_GT(glyphs, 0u);
  rect.GetGameObject().AddComponent<engine::Outline>().SetEffectDistance({2, -2});
  harness.StepFrame();
  ASSERT_EQ(list.QuadCount(), glyphs * 5);
  // The copies come first, in the outline colour; the text's own glyphs last.
  EXPECT_EQ(list.vertices[0].color, (engine::Color32{0, 0, 0, 128}));
  EXPECT_EQ(list.vertices[0].shape.w, static_cast<float>(engine::UiShapeMode::Glyph));
  EXPECT_NE(list.vertices.back().color, list.vertices[0].color);
}

}  // namespace

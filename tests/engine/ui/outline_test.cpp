// What an Outline adds to the draw list: the grown shape for a plain one, four offset copies for text.
#include "engine/ui/outline.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace {

// The outlined shape covers itself grown by the distance, once: a plain middle (the shape over the
// outline, composed on the CPU) and a shaped frame, with no quad over another.
TEST(Outline, APlainShapeAndItsOutlineCoverTheGrownShapeOnce) {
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
  ASSERT_GT(list.QuadCount(), 1u);
  float area = 0;
  glm::vec2 lo{1e9f}, hi{-1e9f};
  int plain = 0;
  for (size_t q = 0; q < list.QuadCount(); ++q) {
    const engine::UiVertex* v = &list.vertices[q * 4];
    lo = glm::min(lo, v[0].position);
    hi = glm::max(hi, v[2].position);
    area += (v[2].position.x - v[0].position.x) * (v[2].position.y - v[0].position.y);
    if (v[0].shape.w == static_cast<float>(engine::UiShapeMode::Textured)) {
      ++plain;
      // 0.25 shape alpha over 1 - (1 - 0.2)^4 of blue.
      EXPECT_EQ(v[0].color, (engine::Color32{92, 92, 255, 177}));
      continue;
    }
    EXPECT_EQ(v[0].shape, glm::vec4(100, 50, 30, static_cast<float>(engine::UiShapeMode::OutlinedShape)));
    EXPECT_EQ(v[0].outlineOffset, glm::vec2(3, 6));
    // Outline alpha x the graphic's alpha (UseGraphicAlpha) x the group's; the shape's x the group's.
    EXPECT_EQ(v[0].outlineColor, (engine::Color32{0, 0, 255, 51}));
    EXPECT_EQ(v[0].color.a, 64);
  }
  EXPECT_EQ(plain, 3);
  EXPECT_EQ(lo, glm::vec2(540 - 100 - 3, 960 - 50 - 6));
  EXPECT_EQ(hi, glm::vec2(540 + 100 + 3, 960 + 50 + 6));
  EXPECT_NEAR(area, 206.0f * 112.0f, 0.01f);
  EXPECT_EQ(list.vertices[0].local, list.vertices[0].position - glm::vec2(540, 960));

  // Fully transparent, the shape still shows its outline when the outline ignores the graphic's alpha;
  // with both transparent nothing is drawn.
  tile.SetAlpha(0.0f);
  outline.SetUseGraphicAlpha(false);
  harness.StepFrame();
  EXPECT_GT(list.QuadCount(), 0u);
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

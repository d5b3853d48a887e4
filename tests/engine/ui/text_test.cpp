/*
 * Checks the way from UTF-8 text to drawn glyphs: decoding, the glyph atlas, line breaking,
 * preferred sizes and the placing of quads. Label() puts a text of font size 40 in the middle of a
 * canvas. Line counts and preferred sizes are read straight after a change, while the quads and
 * the draw list are examined after a frame.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/glyph_atlas.h"
#include "ui_test_support.h"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeRect;

TEST(Utf8, DecodesLatinCyrillicAndReplacesBrokenBytes) {
  EXPECT_EQ(engine::DecodeUtf8("Ёж a"), (std::u32string{U'Ё', U'ж', U' ', U'a'}));
  // 0xD0 opens a two-byte sequence that ends here, and 0xFF cannot occur in UTF-8. Both give one
  // U+FFFD, and the line below shows that decoding goes on with the next byte.
  EXPECT_EQ(engine::DecodeUtf8("\xD0"), std::u32string{U'\uFFFD'});
  EXPECT_EQ(engine::DecodeUtf8("a\xFFz"), (std::u32string{U'a', U'\uFFFD', U'z'}));
}

class TextTest : public testing::Test {
 protected:
  engine::Text& Label(const std::string& text, glm::vec2 size) {
    engine::Engine& engine = harness_.GetEngine();
    // Made on the first call and then shared, so that two labels of one test are drawn by the same
    // canvas.
    if (!canvas_) canvas_ = &MakeCanvas(engine);
    auto& rect = MakeRect(engine, "Label", &canvas_->GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, size);
    auto& label = rect.GetGameObject().AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(40);
    return label;
  }

  engine::HeadlessHarness harness_;
  engine::Canvas* canvas_ = nullptr;
};

TEST_F(TextTest, ShippedFontHasLatinAndCyrillicGlyphs) {
  engine::GlyphAtlas& atlas = engine::UiSystem::Of(harness_.GetEngine()).Atlas();
  // In UTF-32 one element is one code point, so the loop asks for whole characters, not for bytes
  // of the Cyrillic letters.
  for (char32_t c : std::u32string(U"HedgehogЁжиквтумане")) {
    const engine::Glyph& glyph = atlas.GetGlyph(engine::GlyphAtlas::DefaultFont(), 40, c);
    EXPECT_TRUE(glyph.valid) << static_cast<uint32_t>(c);
    EXPECT_GE(glyph.page, 0) << static_cast<uint32_t>(c);
    EXPECT_GT(glyph.width, 0);
    EXPECT_GT(glyph.advance, 0);
  }
  const engine::Glyph& space = atlas.GetGlyph(engine::GlyphAtlas::DefaultFont(), 40, U' ');
  EXPECT_TRUE(space.valid);
  EXPECT_EQ(space.page, -1);  // nothing to draw, just an advance
}

TEST_F(TextTest, WrapsAtWordsAndBreaksLinesAtNewlines) {
  engine::Text& label = Label("Ёжик в тумане", {1000, 100});
  EXPECT_EQ(label.LineCount(), 1);
  const float oneLine = label.PreferredHeight();
  const float width = label.PreferredWidth();
  EXPECT_GT(width, 100);

  // Taking 0.6 of the measured width forces a second line whatever the font's exact metrics are.
  label.GetRectTransform().SetSizeDelta({width * 0.6f, 100});
  EXPECT_EQ(label.LineCount(), 2);  // "Ёжик в" / "тумане"
  EXPECT_NEAR(label.PreferredHeight(), 2 * oneLine, 0.01f);
  label.SetWrap(false);
  EXPECT_EQ(label.LineCount(), 1);
  label.SetText("Hedgehog\nЁжик");
  EXPECT_EQ(label.LineCount(), 2);
  // A single word longer than the line is broken between letters.
  label.SetWrap(true);
  label.SetText("Hedgehoghedgehoghedgehog");
  label.GetRectTransform().SetSizeDelta({150, 100});
  EXPECT_GE(label.LineCount(), 3);
}

TEST_F(TextTest, AlignmentPlacesTheGlyphsInTheRectangle) {
  engine::Text& left = Label("Hedgehog", {800, 200});
  engine::Text& right = Label("Hedgehog", {800, 200});
  right.SetAlignment(engine::TextAnchor::LowerRight);
  left.SetColor({0.1f, 0.2f, 0.3f, 1});
  harness_.StepFrame();
  std::vector<engine::UiQuad> leftQuads, rightQuads;
  engine::UiSystem& ui = engine::UiSystem::Of(harness_.GetEngine());
  left.CollectQuads(ui, 1, leftQuads);
  right.CollectQuads(ui, 1, rightQuads);
  // One quad for each of the eight letters. The test must stop here otherwise, since front() and
  // back() of an empty vector are undefined.
  ASSERT_EQ(leftQuads.size(), 8u);
  ASSERT_EQ(rightQuads.size(), 8u);
  // Quads are relative to the rectangle's centre, so its 800 x 200 runs from -400 to 400 and from
  // -100 to 100. The 6 leaves room for the gap between a glyph and its edge.
  EXPECT_NEAR(leftQuads.front().rect.x, -400, 6);  // the rectangle's left edge
  EXPECT_NEAR(rightQuads.back().rect.x + rightQuads.back().rect.width, 400, 6);
  EXPECT_LT(rightQuads.front().rect.y, -60);  // near the bottom
  EXPECT_GT(leftQuads.front().rect.y + leftQuads.front().rect.height, 60);
  EXPECT_EQ(leftQuads.front().mode, engine::UiShapeMode::Glyph);
  EXPECT_EQ(leftQuads.front().color, (engine::Color{0.1f, 0.2f, 0.3f, 1}));
  // Both labels and the shapes share the atlas page: one draw command.
  EXPECT_EQ(ui.DrawList().commands.size(), 1u);
  EXPECT_EQ(ui.DrawList().QuadCount(), 16u);
}

}  // namespace

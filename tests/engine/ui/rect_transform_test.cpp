/*
 * Checks how rectangles anchored under a canvas turn into places on the screen, and how those
 * places respond when the layout is changed. The tests build a small tree in a headless engine,
 * step a frame so that the layout runs, then compare world rectangles, measured from the
 * lower-left corner with y upwards. A parameterised table covers several screen sizes, while the
 * single tests use the default 1080 x 1920 screen, where one canvas unit is one pixel. Some
 * values, such as the anchored position after a local move, are deliberately read before another
 * step.
 */
#include <gtest/gtest.h>

#include "engine/ui/rect_mask.h"
#include "ui_test_support.h"

namespace {

using engine::UiRect;
using ui_test::MakeCanvas;
using ui_test::MakeRect;
using ui_test::WorldRect;

// The four checks are non-fatal, so one failure still reports the other sides; `what` tells apart
// the rectangles compared within one test. The tolerance absorbs float rounding from scaling and
// anchoring.
void ExpectRect(const UiRect& actual, const UiRect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
  EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
  EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

// The expected rectangles are in screen pixels, whereas the sizes in the notes beside them are
// canvas units: at scale 0.5 the 200 high panel is 100 high.
struct ScreenCase {
  glm::ivec2 screen;
  float match;
  float scale;
  UiRect panel;   // top-stretched panel, 200 high, 20 in from each side, 10 below the top
  UiRect button;  // 100 x 50 pinned to the lower-right corner, 20 in
};

class CanvasLayoutTable : public testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasLayoutTable, AnchorsAndSizesFollowTheScreen) {
  const ScreenCase& c = GetParam();
  engine::HeadlessHarness harness({.screenSize = c.screen});
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  canvas.SetMatchWidthOrHeight(c.match);
  // Across stretched anchors the size delta is added to the anchor span, so -40 leaves 20 free on
  // each side. The pivot on the top edge makes -10 the gap above the panel.
  auto& panel = MakeRect(engine, "Panel", &canvas.GetTransform(), {0, 1}, {1, 1}, {-40, 200}, {0, -10}, {0.5f, 1});
  auto& button = MakeRect(engine, "Button", &canvas.GetTransform(), {1, 0}, {1, 0}, {100, 50}, {-20, 20}, {1, 0});
  harness.StepFrame();
  EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-4f);
  ExpectRect(WorldRect(panel), c.panel, "panel");
  ExpectRect(WorldRect(button), c.button, "button");
  // The layout values themselves are untouched by the screen.
  EXPECT_EQ(panel.AnchoredPosition(), glm::vec2(0, -10));
  EXPECT_EQ(panel.SizeDelta(), glm::vec2(-40, 200));
}

// Match 0 scales by width and 1 by height: 1080 / 1920 gives 0.5625, so the panel's top gap and
// height take (10 + 200) * 0.5625 = 118.125 px, putting its bottom at 961.875. At 0.5 the two
// ratios blend geometrically, sqrt(1.7778 * 0.5625) = 1, where a plain average would give about
// 1.17.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasLayoutTable,
    testing::Values(
        ScreenCase{{1080, 1920}, 0, 1, {20, 1710, 1040, 200}, {960, 20, 100, 50}},
        ScreenCase{{540, 960}, 0, 0.5f, {10, 855, 520, 100}, {480, 10, 50, 25}},
        ScreenCase{{1080, 2400}, 0, 1, {20, 2190, 1040, 200}, {960, 20, 100, 50}},
        ScreenCase{{1920, 1080}, 1, 0.5625f, {11.25f, 961.875f, 1897.5f, 112.5f}, {1852.5f, 11.25f, 56.25f, 28.125f}},
        ScreenCase{{1920, 1080}, 0.5f, 1, {20, 870, 1880, 200}, {1800, 20, 100, 50}}));

TEST(RectTransform, PlacingAnObjectAgainKeepsWhatItsComponentsLinkedToIt) {
  // Placing a list a second time (its caller's own layout) once made a new RectTransform: the list's
  // mask and image were no longer linked, and everything under it drew unclipped.
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  engine::GameObject& list = engine.CreateObject("List", &canvas.GetTransform());
  engine::RectTransform& first = engine::RectTransform::Place(list, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto& image = list.AddComponent<engine::Image>();
  auto& mask = list.AddComponent<engine::RectMask>();
  engine::RectTransform& again = engine::RectTransform::Place(list, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300}, {0, 0});
  // Compares addresses: the second call must return the same component, since the links checked
  // next live on it.
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.UiLinks().mask, &mask);
  EXPECT_EQ(again.UiLinks().graphic, &image);
  harness.StepFrame();
  // Centred on (540, 960), a 400 x 300 rectangle starts at (340, 810), so the second placement's
  // values replaced the full stretch.
  ExpectRect(WorldRect(again), {340, 810, 400, 300}, "placed anew");
}

TEST(RectTransform, AnchorChangesReLayoutOnTheNextFrame) {
  // The safe-area fitter sets anchors each frame; children must follow at once.
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  auto& safeArea = MakeRect(engine, "SafeArea", &canvas.GetTransform(), {0, 0}, {1, 1}, {0, 0});
  auto& bar = MakeRect(engine, "TopBar", &safeArea, {0, 1}, {1, 1}, {0, 100}, {0, 0}, {0.5f, 1});
  harness.StepFrame();
  ExpectRect(WorldRect(bar), {0, 1820, 1080, 100}, "before");

  safeArea.SetAnchors({0, 0.05f}, {1, 0.9f});  // 96 px bottom inset, 192 px top inset
  harness.StepFrame();
  ExpectRect(WorldRect(safeArea), {0, 96, 1080, 1632}, "safe area");
  // The bar hangs from the safe area's top, now 0.9 * 1920 = 1728, so its bottom is at 1628
  // although only its parent was changed.
  ExpectRect(WorldRect(bar), {0, 1628, 1080, 100}, "after");
  // Offsets are measured from the anchors, so moving the anchors leaves them at zero.
  EXPECT_EQ(safeArea.OffsetMin(), glm::vec2(0, 0));
  EXPECT_EQ(safeArea.OffsetMax(), glm::vec2(0, 0));
}

TEST(RectTransform, LocalPositionWritesMoveTheAnchoredPositionAndSurviveResizes) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  auto& parent = MakeRect(engine, "Parent", &canvas.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
  auto& child = MakeRect(engine, "Child", &parent, {0, 0}, {0, 0}, {50, 50}, {10, 10});
  harness.StepFrame();
  EXPECT_EQ(glm::vec2(child.LocalPosition()), glm::vec2(-190, -190));  // lower-left corner of the parent + (10, 10)

  child.SetLocalPosition({-100, -100, 0});  // what a position tween does
  // Read without a step, so the write itself must update the anchored position: -100 less the
  // parent's corner at -200 gives 100.
  EXPECT_EQ(child.AnchoredPosition(), glm::vec2(100, 100));

  parent.SetSizeDelta({600, 600});
  harness.StepFrame();
  EXPECT_EQ(child.AnchoredPosition(), glm::vec2(100, 100));
  // The grown parent's corner lies at -300 from its centre; the kept anchored position of 100 puts
  // the child at -200.
  EXPECT_EQ(glm::vec2(child.LocalPosition()), glm::vec2(-200, -200));
}

TEST(RectTransform, InstantiateUnderAnotherParentKeepsTheLocalLayout) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  auto& small = MakeRect(engine, "Small", &canvas.GetTransform(), {0, 0}, {0, 0}, {200, 200}, {100, 100});
  auto& large = MakeRect(engine, "Large", &canvas.GetTransform(), {0, 0}, {1, 1}, {0, 0});
  auto& panel = MakeRect(engine, "Panel", &small, {0, 0}, {1, 0}, {-20, 50}, {0, 40}, {0.5f, 0});
  harness.StepFrame();
  ExpectRect(WorldRect(panel), {10, 40, 180, 50}, "template");

  engine::GameObject& copy = engine.Instantiate(panel.GetGameObject(), &large);
  // The copy is handed back as a game object, so its rectangle has to be looked up; the assertion
  // ends the test before a null result is dereferenced.
  auto* copyRect = engine::RectTransform::From(&copy.GetTransform());
  ASSERT_NE(copyRect, nullptr);
  harness.StepFrame();
  EXPECT_EQ(copyRect->AnchoredPosition(), glm::vec2(0, 40));
  // The same -20 size delta now applies to a 1080 wide parent instead of a 200 wide one: 1060
  // wide, still 10 in from the left.
  ExpectRect(WorldRect(*copyRect), {10, 40, 1060, 50}, "copy");
}

TEST(RectTransform, ReparentingWithWorldPositionStaysKeepsTheWorldPlace) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  auto& a = MakeRect(engine, "A", &canvas.GetTransform(), {0, 0}, {0, 0}, {100, 100}, {100, 100});
  auto& b = MakeRect(engine, "B", &canvas.GetTransform(), {1, 1}, {1, 1}, {100, 100}, {-100, -100});
  auto& item = MakeRect(engine, "Item", &a, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 20}, {5, 5});
  harness.StepFrame();
  const UiRect before = WorldRect(item);
  // The world rectangle was copied before this call. Item's centre is at (105, 105) and B's at
  // (980, 1820), so keeping the place needs a new local position of (-875, -1715).
  item.SetParent(&b, true);
  harness.StepFrame();
  ExpectRect(WorldRect(item), before, "world kept");
}

TEST(RectTransform, OffsetsAndSizeWithCurrentAnchors) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  auto& rect = MakeRect(engine, "Stretch", &canvas.GetTransform(), {0, 0}, {1, 1}, {0, 0});
  rect.SetOffsetMin({30, 40});
  rect.SetOffsetMax({-10, -20});
  harness.StepFrame();
  // The lower-left offset moves that corner in to (30, 40) and the upper-right one moves its
  // corner to (1070, 1900), which leaves 1040 x 1860.
  ExpectRect(WorldRect(rect), {30, 40, 1040, 1860}, "offsets");
  rect.SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, 500);
  EXPECT_NEAR(rect.Size().y, 500, 1e-3f);
  // The anchors span the full 1920 height, so a height of 500 is stored as a delta of -1420; both
  // values are read without stepping a frame.
  EXPECT_NEAR(rect.SizeDelta().y, 500 - 1920, 1e-3f);
}

}  // namespace

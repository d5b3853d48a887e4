/*
 * Checks where layout groups put their children and how a ContentSizeFitter sizes its content, by
 * stepping a frame and comparing world rectangles. A table of cases runs through one parameterised
 * test, which builds a vertical or horizontal group from each row and converts the results to
 * offsets from the group's upper-left corner. Two further tests cover children that take no place
 * and nested groups, where the rows' heights must reach the content above them. Positions are read
 * only after a frame has been stepped, since the layout is worked out there.
 */
#include "engine/ui/layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui_test_support.h"

namespace {

using engine::UiRect;
using ui_test::MakeCanvas;
using ui_test::MakeRect;
using ui_test::WorldRect;

// Child rectangles relative to the group's upper-left corner: x to the right, y DOWN to the child's top.
struct Placed {
  float x, y, width, height;
};

// One row of the table. The control and expand flags are each applied to both width and height.
struct GroupCase {
  const char* name;
  bool vertical;
  glm::vec2 groupSize;
  // Given as left, right, top, bottom. With {10, 20, 30, 40} the first child of an upper-left
  // group lands at (10, 30), and the next at y = 30 + 50 + spacing 5 = 85.
  engine::RectOffset padding;
  float spacing;
  // Places the whole block along the group's direction and each child across it. Lower right in a
  // 400 x 400 group: heights 50 + 40 leave 310 above, and widths 100 and 80 start at x = 300 and
  // 320.
  engine::TextAnchor alignment;
  bool control;
  // Shares spare room among the children's slots. Without control a child keeps its size inside
  // its slot; with control it fills it.
  bool expand;
  std::vector<glm::vec2> childSizes;
  // Matched to childSizes by index, so both lists need the same length.
  std::vector<Placed> expected;
};

class LayoutGroupTable : public testing::TestWithParam<GroupCase> {};

TEST_P(LayoutGroupTable, PlacesChildren) {
  const GroupCase& c = GetParam();
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  auto& group = MakeRect(engine, "Group", &canvas.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, c.groupSize);
  // The base class carries all the settings, so the code after the branch serves both directions.
  engine::LayoutGroup* layout = nullptr;
  if (c.vertical) {
    layout = &group.GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
  } else {
    layout = &group.GetGameObject().AddComponent<engine::HorizontalLayoutGroup>();
  }
  layout->SetPadding(c.padding);
  layout->SetSpacing(c.spacing);
  layout->SetChildAlignment(c.alignment);
  layout->SetChildControlWidth(c.control);
  layout->SetChildControlHeight(c.control);
  layout->SetChildForceExpandWidth(c.expand);
  layout->SetChildForceExpandHeight(c.expand);
  std::vector<engine::RectTransform*> children;
  for (size_t i = 0; i < c.childSizes.size(); ++i) {
    auto& child = MakeRect(engine, "Child" + std::to_string(i), &group, {0.5f, 0.5f}, {0.5f, 0.5f}, c.childSizes[i]);
    // The size goes into the element's preferred size as well as the rect, so the same data works
    // whether the group controls its children or leaves their sizes alone.
    child.GetGameObject().AddComponent<engine::LayoutElement>().SetPreferredWidth(c.childSizes[i].x);
    child.GetComponent<engine::LayoutElement>()->SetPreferredHeight(c.childSizes[i].y);
    children.push_back(&child);
  }
  harness.StepFrame();
  const UiRect g = WorldRect(group);
  for (size_t i = 0; i < children.size(); ++i) {
    const UiRect r = WorldRect(*children[i]);
    // World y grows upwards and a rect's y is its bottom edge, so the distance down is the group's
    // top minus the child's top. A 400-high group centred at 960 has its top at 1160; a child
    // whose top is at 1130 gets y = 30.
    const Placed placed{r.x - g.x, (g.y + g.height) - (r.y + r.height), r.width, r.height};
    EXPECT_NEAR(placed.x, c.expected[i].x, 0.01f) << c.name << " child " << i;
    EXPECT_NEAR(placed.y, c.expected[i].y, 0.01f) << c.name << " child " << i;
    EXPECT_NEAR(placed.width, c.expected[i].width, 0.01f) << c.name << " child " << i;
    EXPECT_NEAR(placed.height, c.expected[i].height, 0.01f) << c.name << " child " << i;
  }
}

using engine::TextAnchor;
// Worked numbers: in the middle-centre case, 400 - 30 - 40 leaves 330 for a block of 95, so it
// starts at 30 + 117.5 = 147.5; across, 10 + (370 - 100) / 2 = 145. The centred row is 300 + 52 +
// 300 = 652 wide, leaving 124 on each side of 900. With expansion each slot is (900 - 52) / 2 =
// 424 wide, so the second child starts at 476 with or without control; only the controlled one is
// stretched to 424 x 300.
INSTANTIATE_TEST_SUITE_P(
    Groups, LayoutGroupTable,
    testing::Values(GroupCase{"vertical upper-left",
                              true,
                              {400, 400},
                              {10, 20, 30, 40},
                              5,
                              TextAnchor::UpperLeft,
                              false,
                              false,
                              {{100, 50}, {80, 40}},
                              {{10, 30, 100, 50}, {10, 85, 80, 40}}},
                    GroupCase{"vertical middle-centre",
                              true,
                              {400, 400},
                              {10, 20, 30, 40},
                              5,
                              TextAnchor::MiddleCenter,
                              false,
                              false,
                              {{100, 50}, {80, 40}},
                              {{145, 147.5f, 100, 50}, {155, 202.5f, 80, 40}}},
                    // The gallery's row: spacing 52, children neither controlled nor force-expanded.
                    GroupCase{"gallery row",
                              false,
                              {900, 300},
                              {},
                              52,
                              TextAnchor::UpperLeft,
                              false,
                              false,
                              {{300, 300}, {300, 300}},
                              {{0, 0, 300, 300}, {352, 0, 300, 300}}},
                    GroupCase{"row, centred",
                              false,
                              {900, 300},
                              {},
                              52,
                              TextAnchor::UpperCenter,
                              false,
                              false,
                              {{300, 300}, {300, 300}},
                              {{124, 0, 300, 300}, {476, 0, 300, 300}}},
                    GroupCase{"row, expand without control",
                              false,
                              {900, 300},
                              {},
                              52,
                              TextAnchor::UpperLeft,
                              false,
                              true,
                              {{300, 200}, {300, 200}},
                              {{0, 0, 300, 200}, {476, 0, 300, 200}}},
                    GroupCase{"row, expand with control",
                              false,
                              {900, 300},
                              {},
                              52,
                              TextAnchor::UpperLeft,
                              true,
                              true,
                              {{300, 200}, {300, 200}},
                              {{0, 0, 424, 300}, {476, 0, 424, 300}}},
                    GroupCase{"vertical, control without expand",
                              true,
                              {400, 400},
                              {},
                              0,
                              TextAnchor::LowerRight,
                              true,
                              false,
                              {{100, 50}, {80, 40}},
                              {{300, 310, 100, 50}, {320, 360, 80, 40}}}));

TEST(LayoutGroup, InactiveAndIgnoredChildrenTakeNoPlace) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  auto& group = MakeRect(engine, "Group", &canvas.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
  auto& layout = group.GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
  // Otherwise the spare 200 of height would be shared out and B would not touch A.
  layout.SetChildForceExpandHeight(false);
  auto& a = MakeRect(engine, "A", &group, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  auto& hidden = MakeRect(engine, "Hidden", &group, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  // The offset (7, 7) must survive the frame, which shows that the group did not move this child.
  auto& ignored = MakeRect(engine, "Ignored", &group, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {7, 7});
  auto& b = MakeRect(engine, "B", &group, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
  // Hidden and Ignored both sit between A and B in sibling order, so a place kept for either would
  // push B down.
  hidden.GetGameObject().SetActive(false);
  ignored.GetGameObject().AddComponent<engine::LayoutElement>().SetIgnoreLayout(true);
  harness.StepFrame();
  // Both sides are A's top edge: one box above A's bottom, two above B's.
  EXPECT_NEAR(WorldRect(a).y + 100, WorldRect(b).y + 200, 0.01f);  // b directly below a
  EXPECT_EQ(ignored.AnchoredPosition(), glm::vec2(7, 7));
  // Index 1 asks for the height: just A and B, 2 x 100.
  EXPECT_NEAR(layout.PreferredSize(1), 200, 0.01f);
}

TEST(ContentSizeFitter, ScrollContentOfRowsGrowsToItsPreferredHeight) {
  // The gallery's shape: a vertical content that fits its rows, rows of two buttons in horizontal groups.
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  // Pinned to the canvas top with its pivot there, so the fitted height extends downwards from
  // 1920.
  auto& content = MakeRect(engine, "Content", &canvas.GetTransform(), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  auto& vertical = content.GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
  vertical.SetSpacing(20);
  vertical.SetPadding({0, 0, 10, 10});
  // Gives each row its preferred height, which comes from the 320-high buttons inside it; the row
  // itself is never given a size.
  vertical.SetChildControlHeight(true);
  vertical.SetChildForceExpandHeight(false);
  vertical.SetChildAlignment(TextAnchor::UpperCenter);
  content.GetGameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  std::vector<engine::RectTransform*> rows;
  for (int r = 0; r < 3; ++r) {
    engine::GameObject& rowObject = engine.CreateObject("Row");
    auto& row = rowObject.AddComponent<engine::HorizontalLayoutGroup>();
    row.SetSpacing(52);
    row.SetChildForceExpandWidth(false);
    row.SetChildForceExpandHeight(false);
    rowObject.GetTransform().SetParent(&content, false);
    for (int i = 0; i < 2; ++i)
      MakeRect(engine, "Button", &rowObject.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 320});
    // The cast is unchecked: it relies on the row's transform being a RectTransform at this point,
    // after the layout group was added.
    rows.push_back(static_cast<engine::RectTransform*>(&rowObject.GetTransform()));
  }
  // One frame must settle both levels, the rows from their buttons and the content from its rows.
  harness.StepFrame();
  // Padding, three rows, two gaps, padding: 1020 in all.
  EXPECT_NEAR(content.Size().y, 10 + 3 * 320 + 2 * 20 + 10, 0.01f);
  EXPECT_NEAR(rows[0]->Size().y, 320, 0.01f);
  const UiRect first = WorldRect(*rows[0]);
  const UiRect third = WorldRect(*rows[2]);
  EXPECT_NEAR(first.y + first.height, 1920 - 10, 0.01f);
  // From the first row's bottom to the third row's top lie a gap, the whole second row and another
  // gap: 360.
  EXPECT_NEAR(first.y - (third.y + third.height), 2 * 20 + 320, 0.01f);

  // A row moved to sibling position 1 (the nested-pack insertion) lays out in that place next frame.
  rows[2]->SetSiblingIndex(1);
  harness.StepFrame();
  EXPECT_NEAR(WorldRect(*rows[2]).y, WorldRect(*rows[0]).y - 340, 0.01f);
}

}  // namespace

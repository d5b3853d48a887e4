// The layout pass lays out only what changed. Each change below is made to two copies of one interface:
// one is laid out by the ordinary (tracked) pass, the other by a pass over everything, as if nothing were
// tracked. After every step both must hold exactly the same rectangles, or a change was not marked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeRect;

// A gallery-like tree: a fitted vertical list of three rows, each a horizontal group of items with
// preferred sizes; the first item of each row carries a label, every item a stretched badge.
struct Gallery {
  // Each copy of the interface owns an engine of its own, so the two that are compared share no
  // canvas or objects. The raw pointers below point at objects inside this engine.
  engine::HeadlessHarness harness;
  engine::Canvas* canvas = nullptr;
  engine::RectTransform* list = nullptr;
  std::vector<engine::RectTransform*> rows;
  // Indexed by the row an item was created in and by order of creation, not by where it is now.
  // The item moved from row 1 to row 0 stays at items[1][1], and the destroyed one keeps its slot
  // at items[2][0], so no later step may use that slot.
  std::vector<std::vector<engine::RectTransform*>> items;

  engine::Engine& GetEngine() { return harness.GetEngine(); }

  Gallery() {
    engine::Engine& engine = GetEngine();
    canvas = &MakeCanvas(engine);
    list = &MakeRect(engine, "List", &canvas->GetTransform(), {0, 1}, {1, 1}, {-40, 0}, {0, -20}, {0.5f, 1});
    auto& vertical = list->GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
    vertical.SetSpacing(10);
    vertical.SetChildControlHeight(true);
    // Controlled but not force-expanded, the rows get their preferred heights and no share of
    // spare space. The fitter takes the list's height from them, so a change in one item can
    // travel up through its row to the list and then move the other rows.
    vertical.SetChildForceExpandHeight(false);
    vertical.SetPadding({5, 5, 8, 8});
    list->GetGameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    for (int r = 0; r < 3; ++r) {
      auto& row = MakeRect(engine, "Row" + std::to_string(r), list, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 100});
      auto& horizontal = row.GetGameObject().AddComponent<engine::HorizontalLayoutGroup>();
      horizontal.SetSpacing(20);
      horizontal.SetChildControlWidth(true);
      horizontal.SetChildControlHeight(true);
      horizontal.SetChildForceExpandWidth(false);
      horizontal.SetChildAlignment(engine::TextAnchor::MiddleCenter);
      rows.push_back(&row);
      items.emplace_back();
      for (int i = 0; i < 3; ++i) items.back().push_back(&AddItem(row, 120.0f + 30.0f * static_cast<float>(i)));
    }
    for (int r = 0; r < 3; ++r) {
      Element(r, 0).SetPreferredWidth(-1);  // the label's width counts
      auto& label = items[r][0]->GetGameObject().AddComponent<engine::Text>();
      label.SetText("Row " + std::to_string(r));
      label.SetFontSize(40);
    }
  }

  // Serves the constructor and the step that adds an item later. It does not record the item: the
  // caller must put the result into items.
  engine::RectTransform& AddItem(engine::RectTransform& row, float width) {
    engine::Engine& engine = GetEngine();
    auto& item = MakeRect(engine, "Item", &row, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 50});
    auto& element = item.GetGameObject().AddComponent<engine::LayoutElement>();
    element.SetPreferredWidth(width);
    element.SetPreferredHeight(80);
    // Stretched over the item and 10 smaller both ways, so its rectangle depends on the size the
    // row's group gives the item: 110 x 70 in an item of 120 x 80.
    MakeRect(engine, "Badge", &item, {0, 0}, {1, 1}, {-10, -10});
    return item;
  }

  // There is no null check: the slot must hold a live item made by AddItem, which adds the
  // LayoutElement.
  engine::LayoutElement& Element(int row, int item) { return *items[row][item]->GetComponent<engine::LayoutElement>(); }

  // Every element's layout values, depth-first.
  std::vector<float> Snapshot() const {
    std::vector<float> out;
    // A lambda cannot name itself, so it is passed to itself in order to recurse. A transform that
    // is not a RectTransform adds no values, but its children are still visited.
    auto visit = [&out](auto& self, const engine::Transform& t) -> void {
      if (const engine::RectTransform* rect = engine::RectTransform::From(&t)) {
        const engine::UiRect r = rect->GetRect();
        // Fourteen floats per rectangle, the layout inputs next to the results. They carry no
        // names, so when a comparison fails, the index divided by 14 tells which rectangle
        // differs, counted depth-first.
        for (float v : {rect->LocalPosition().x, rect->LocalPosition().y, rect->SizeDelta().x, rect->SizeDelta().y,
                        rect->AnchorMin().x, rect->AnchorMin().y, rect->AnchorMax().x, rect->AnchorMax().y,
                        rect->Pivot().x, rect->Pivot().y, r.x, r.y, r.width, r.height}) {
          out.push_back(v);
        }
      }
      for (const engine::Transform* child : t.Children()) self(self, *child);
    };
    visit(visit, canvas->GetTransform());
    return out;
  }
};

struct Step {
  const char* what;
  std::function<void(Gallery&)> change;
  bool moves = true;  // the change shows in the rectangles (some only matter to later steps)
};

TEST(LayoutTracking, EveryChangeIsLaidOutAsAFullPassWould) {
  // The steps build on each other and run in this order on the same two galleries, so moving or
  // removing one can change what later ones do. The item moved and resized by hand in row 1, for
  // example, needs that row's group disabled by the step before, or the group would put it back.
  const std::vector<Step> steps = {
      {"nothing", [](Gallery&) {}, false},
      {"a label's text", [](Gallery& g) { g.items[0][0]->GetComponent<engine::Text>()->SetText("A much longer row"); }},
      {"a label's font size", [](Gallery& g) { g.items[1][0]->GetComponent<engine::Text>()->SetFontSize(64); }},
      {"a preferred width", [](Gallery& g) { g.Element(1, 2).SetPreferredWidth(300); }},
      {"a preferred height", [](Gallery& g) { g.Element(2, 1).SetPreferredHeight(200); }},
      {"a row's spacing", [](Gallery& g) { g.rows[0]->GetComponent<engine::HorizontalLayoutGroup>()->SetSpacing(45); }},
      {"the list's padding", [](Gallery& g) { g.list->GetComponent<engine::VerticalLayoutGroup>()->SetPadding({}); }},
      {"an item hidden", [](Gallery& g) { g.items[0][1]->GetGameObject().SetActive(false); }},
      {"the item shown again", [](Gallery& g) { g.items[0][1]->GetGameObject().SetActive(true); }},
      {"an item added", [](Gallery& g) { g.items[2].push_back(&g.AddItem(*g.rows[2], 90)); }},
      {"an item due for destruction", [](Gallery& g) { engine::Destroy(g.items[2][0]->GetGameObject()); }},
      {"an item moved to another row", [](Gallery& g) { g.items[1][1]->SetParent(g.rows[0], false); }},
      {"an item moved first", [](Gallery& g) { g.items[1][2]->SetAsFirstSibling(); }},
      {"an item moved by hand (its group puts it back)",
       [](Gallery& g) {
         g.items[0][2]->SetAnchoredPosition({500, -3});
       },
       false},
      {"an item left out of the layout", [](Gallery& g) { g.Element(0, 0).SetIgnoreLayout(true); }},
      {"its element disabled (its size stays)", [](Gallery& g) { g.Element(2, 2).SetEnabled(false); }, false},
      {"a row's group disabled",
       [](Gallery& g) { g.rows[1]->GetComponent<engine::HorizontalLayoutGroup>()->SetEnabled(false); }, false},
      {"an item of that row moved and resized",
       [](Gallery& g) {
         g.items[1][0]->SetAnchoredPosition({-200, 10});
         g.items[1][0]->SetSizeDelta({333, 44});
       }},
      {"the group enabled again",
       [](Gallery& g) { g.rows[1]->GetComponent<engine::HorizontalLayoutGroup>()->SetEnabled(true); }},
      {"a pivot",
       [](Gallery& g) {
         g.rows[2]->SetPivot({0, 1});
       }},
      {"a badge's anchors",
       [](Gallery& g) {
         engine::RectTransform::From(g.items[0][2]->GetChild(0))->SetAnchors({0, 0}, {0.5f, 1});
       }},
      {"the fitter off and the list resized",
       [](Gallery& g) {
         // The fitter is turned off in the same step, because while it fits the height it would
         // replace the 900 written below with the preferred height.
         g.list->GetComponent<engine::ContentSizeFitter>()->SetVerticalFit(
             engine::ContentSizeFitter::FitMode::Unconstrained);
         g.list->SetSizeDelta({-100, 900});
       }},
      {"a row stretched across the list",
       [](Gallery& g) {
         g.rows[0]->SetAnchors({0, 0}, {1, 1});
       }},
      {"the screen turned",
       [](Gallery& g) {
         g.GetEngine().GetInput().SetScreenSize({1920, 1080});
       }},
      {"a row's group removed",
       [](Gallery& g) { engine::DestroyImmediate(*g.rows[2]->GetComponent<engine::HorizontalLayoutGroup>()); }, false},
      {"an item of that row resized",
       [](Gallery& g) {
         g.items[2][1]->SetSizeDelta({10, 10});
       }},
      {"an item changed under a disabled canvas, then the canvas enabled",
       [](Gallery& g) {
         g.canvas->SetEnabled(false);
         // A pass while the canvas is disabled, so that the width below changes between two
         // passes. The pass after the canvas is enabled must still pick that change up.
         engine::UiSystem::Of(g.GetEngine()).UpdateLayout();
         g.Element(0, 2).SetPreferredWidth(10);
         g.canvas->SetEnabled(true);
       }},
  };

  Gallery tracked;
  Gallery full;
  for (Gallery* g : {&tracked, &full}) engine::UiSystem::Of(g->GetEngine()).UpdateLayout();
  std::vector<float> before = tracked.Snapshot();
  for (const Step& step : steps) {
    for (Gallery* g : {&tracked, &full}) {
      step.change(*g);
      // Has to come after the change and before the pass. The tracked copy gets no such mark, so
      // its pass relies on what the change itself marked.
      if (g == &full) g->canvas->GetRectTransform().MarkSubtreeDirty();
      engine::UiSystem::Of(g->GetEngine()).UpdateLayout();
    }
    const std::vector<float> after = tracked.Snapshot();
    // Compared without a tolerance: both copies go through the same changes, so even a small
    // difference in a float counts as a failure.
    EXPECT_EQ(after, full.Snapshot()) << "after " << step.what;
    // Two copies that both ignored a change would still agree with each other, so a step that
    // should show must also differ from the snapshot taken before it.
    if (step.moves) {
      EXPECT_NE(after, before) << step.what << " changed nothing to check";
    }
    before = after;
  }
}

// A layout child moved by hand, by its local or its world position, is put back by its group at the next
// pass (the write marks the group).
TEST(LayoutTracking, AGroupPutsBackAChildMovedByHandAtTheNextPass) {
  Gallery g;
  engine::UiSystem& ui = engine::UiSystem::Of(g.GetEngine());
  ui.UpdateLayout();
  // Read after a pass, so this is the place the group chose, to which both writes below must
  // return.
  const glm::vec3 placed = g.items[0][1]->LocalPosition();
  g.items[0][1]->SetLocalPosition(placed + glm::vec3(100, 50, 0));
  ui.UpdateLayout();
  EXPECT_EQ(g.items[0][1]->LocalPosition(), placed);
  // Starts from the restored place, so this write checks the world setter by itself: if it did not
  // mark the group, the shift would remain.
  g.items[0][1]->GetTransform().SetPosition(g.items[0][1]->Position() + glm::vec3(7, 7, 0));
  ui.UpdateLayout();
  EXPECT_EQ(g.items[0][1]->LocalPosition(), placed) << "a world position write too";
}

}  // namespace

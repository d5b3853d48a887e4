// The gallery's rows for the window's shape: tiles per row and their size for a table of windows, every
// tile inside the pack view and the list, the nested card half way down, and a turn of the screen that
// lays the rows out again and keeps the scroll position's share.
#include "ui/gallery_grid.h"

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/ui/canvas.h"
#include "gallery_support.h"
#include "ui/nested_pack.h"

namespace {

using gallery_test::GalleryFixture;

// Checks the gallery's layout by measuring it: a window's pixels become a list size in canvas
// units, the gallery is resized to it, and the row objects and tile corners are read back from the
// live tree. `columns` and `tile` are the expected tiles per row and tile width. Packs must be
// added before `BuildGallery`, and frames must run after each resize before anything is measured.
// Comparisons of positions and widths allow half a unit for rounding.
struct GalleryWindow {
  const char* name;
  glm::vec2 pixels;
  int columns;
  float tile;
};

// The list's size in canvas units for a window of `pixels`, as the menu's canvas scales it.
glm::vec2 ListSizeFor(engine::Engine& engine, glm::vec2 pixels) {
  // A throwaway canvas does the scaling, so the test follows the engine's own rule rather than a
  // copy of the formula. It is destroyed at once and leaves no second canvas in the scene.
  engine::GameObject& object = engine.CreateObject("Scaler");
  engine::Canvas& canvas = object.AddComponent<engine::Canvas>();
  canvas.SetMatchWidthOrHeight(0.5f);
  const glm::vec2 units = pixels / canvas.ScaleFor(pixels);
  engine::DestroyImmediate(object);
  // The header and the play button take height only; the list keeps the canvas's full width.
  return units - glm::vec2(0, game::GalleryList::kHeader + game::GalleryList::kPlayButton);
}

// Lower-left and upper-right world corners of a rectangle.
std::pair<glm::vec3, glm::vec3> WorldSpan(const engine::Transform& transform) {
  glm::vec3 corners[4];
  static_cast<const engine::RectTransform&>(transform).GetWorldCorners(corners);
  return {corners[0], corners[2]};
}

class GalleryGridTest : public GalleryFixture {
 protected:
  void Resize(glm::vec2 size) {
    // Anchored at the centre, the list takes exactly `size` whatever its parent measures. The
    // frames after it give the gallery time to notice the change and lay out its rows.
    engine::RectTransform::Place(gallery->GetGameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, size);
    harness.StepFrames(3);
  }
  // The tiles of `pack` row by row (the rows' children, in order).
  std::vector<std::vector<game::PuzzleButtonView*>> Rows(const std::string& pack) {
    std::vector<std::vector<game::PuzzleButtonView*>> rows;
    engine::Transform& container = *View(pack).PacksContainer.Get();
    for (size_t r = 0; r < container.ChildCount(); ++r) {
      engine::Transform& row = *container.GetChild(r);
      // The container also holds the nested pack's card, so children are picked by the row name.
      // Inactive rows are passed over and do not count as part of the layout.
      if (row.GetGameObject().GetName() != game::PackViewContainer::kRowName || !row.GetGameObject().IsActiveSelf())
        continue;
      rows.emplace_back();
      for (size_t t = 0; t < row.ChildCount(); ++t)
        rows.back().push_back(row.GetChild(t)->GetGameObject().GetComponent<game::PuzzleButtonView>());
    }
    return rows;
  }
};

TEST_F(GalleryGridTest, TilesPerRowFollowTheWindowAndEveryTileLiesInsideTheView) {
  AddPack({.uid = "pack_0", .puzzles = 14, .nestedPack = "bonus"});
  AddPack({.uid = "bonus", .puzzles = 4, .needToUnlock = 3, .isNested = true});
  AddPack({.uid = "pack_1", .puzzles = 7, .needToUnlock = 2});
  BuildGallery();
  // Windows of one shape but different pixel counts expect the same layout: 540x960 and 1080x1920
  // both give two tiles of 420. The very wide 2560x1080 stays at five tiles, as 1280x720 does.
  const GalleryWindow windows[] = {
      {"540x960", {540, 960}, 2, 420},     {"1080x1920", {1080, 1920}, 2, 420}, {"1280x720", {1280, 720}, 5, 300},
      {"1920x1080", {1920, 1080}, 5, 300}, {"960x540", {960, 540}, 5, 300},     {"1024x768", {1024, 768}, 4, 300},
      {"2560x1080", {2560, 1080}, 5, 300}, {"1000x900", {1000, 900}, 3, 300},
  };
  // One gallery goes through all the sizes, so each window also tests a new layout on top of the
  // previous one.
  for (const GalleryWindow& window : windows) {
    SCOPED_TRACE(window.name);
    const glm::vec2 list = ListSizeFor(harness.GetEngine(), window.pixels);
    Resize(list);
    EXPECT_EQ(gallery->Grid().columns, window.columns);
    const auto [listMin, listMax] = WorldSpan(gallery->GetTransform());
    for (const char* pack : {"pack_0", "pack_1"}) {
      SCOPED_TRACE(pack);
      const auto [viewMin, viewMax] = WorldSpan(View(pack).GetTransform());
      EXPECT_GE(viewMin.x, listMin.x - 0.5f);
      EXPECT_LE(viewMax.x, listMax.x + 0.5f);
      const std::vector<std::vector<game::PuzzleButtonView*>> rows = Rows(pack);
      const int puzzles = static_cast<int>(Pack(pack).puzzles->Count());
      // Division rounded up: 14 puzzles in rows of 5 need (14 + 4) / 5 = 3 rows, and 7 puzzles in
      // rows of 2 need 8 / 2 = 4.
      ASSERT_EQ(static_cast<int>(rows.size()), (puzzles + window.columns - 1) / window.columns);
      // Runs on across the rows, so a tile in the wrong row or a swapped pair breaks the expected
      // name.
      int index = 0;
      for (const auto& row : rows) {
        EXPECT_LE(static_cast<int>(row.size()), window.columns);
        for (game::PuzzleButtonView* tile : row) {
          ASSERT_NE(tile, nullptr);
          EXPECT_EQ(tile->PuzzleInfo()->puzzleUID.Str(), std::string(pack) + "_" + std::to_string(index++))
              << "tiles keep their order across rows";
          const auto [tileMin, tileMax] = WorldSpan(tile->GetTransform());
          EXPECT_NEAR(tileMax.x - tileMin.x, window.tile, 0.5f);
          EXPECT_GE(tileMin.x, viewMin.x + game::GalleryGrid::kRowPadding - 0.5f);
          EXPECT_LE(tileMax.x, viewMax.x - game::GalleryGrid::kRowPadding + 0.5f);
        }
      }
    }
    // The closed bonus pack's card stands half way down pack_0's rows and fits the view.
    game::NestedPack* card = View("pack_0").NestedCard.Get();
    ASSERT_NE(card, nullptr);
    // Whole-number division gives the card's place among the rows. With 2 columns there are 7 rows
    // and the card has index 14 / 4 = 3, after three rows; with 5 columns there are 3 rows and it
    // has index 14 / 10 = 1.
    EXPECT_EQ(card->GetTransform().GetSiblingIndex(), 14 / (2 * window.columns));
    const auto [cardMin, cardMax] = WorldSpan(card->GetTransform());
    const auto [viewMin, viewMax] = WorldSpan(View("pack_0").GetTransform());
    EXPECT_GE(cardMin.x, viewMin.x - 0.5f);
    EXPECT_LE(cardMax.x, viewMax.x + 0.5f);
  }
}

TEST_F(GalleryGridTest, ATurnOfTheScreenLaysTheRowsOutAgainAndKeepsTheTileInTheMiddleInView) {
  AddPack({.uid = "pack_0", .puzzles = 30});
  AddPack({.uid = "pack_1", .puzzles = 30, .needToUnlock = 2});
  BuildGallery();
  const glm::vec2 portrait = ListSizeFor(harness.GetEngine(), {540, 960});
  const glm::vec2 landscape = ListSizeFor(harness.GetEngine(), {1280, 720});
  Resize(portrait);
  // 30 puzzles in rows of 2 make 15 rows; after the turn, rows of 5 make 6.
  ASSERT_EQ(Rows("pack_0").size(), 15u);
  const auto [viewMin, viewMax] = WorldSpan(View("pack_0").GetTransform());
  EXPECT_NEAR(viewMax.x - viewMin.x, 1000, 0.5f) << "portrait keeps the authored pack width";
  // Brings the second pack to the middle of the view. The rows of both packs change with a turn,
  // so an uncorrected scroll offset would show something else afterwards.
  scroll->SetVerticalNormalizedPosition(0.4f);
  harness.StepFrames(2);
  // The tile of pack_1 at the view's middle before each turn must be in view after it.
  const auto tileInView = [&](const game::PuzzleButtonView& tile) {
    const auto [listMin, listMax] = WorldSpan(gallery->GetTransform());
    const auto [tileMin, tileMax] = WorldSpan(tile.GetTransform());
    // Only the vertical span is compared, the direction in which the list scrolls.
    return tileMin.y >= listMin.y - 0.5f && tileMax.y <= listMax.y + 0.5f;
  };
  const auto middleTile = [&]() -> game::PuzzleButtonView* {
    const auto [listMin, listMax] = WorldSpan(gallery->GetTransform());
    const float middle = (listMin.y + listMax.y) / 2;
    for (const auto& [uid, ref] : View("pack_1").PuzzleViews) {
      const auto [tileMin, tileMax] = WorldSpan(ref->GetTransform());
      // Gives null when the middle falls between two rows or outside pack_1, which is why each
      // result is asserted before use.
      if (tileMin.y <= middle && tileMax.y >= middle) return ref.Get();
    }
    return nullptr;
  };
  // The pointer is used again after the resize, so the new layout has to move the existing tiles
  // to other rows and not make new ones.
  game::PuzzleButtonView* watched = middleTile();
  ASSERT_NE(watched, nullptr) << "a pack_1 tile at the middle of the view at 0.4";

  Resize(landscape);
  EXPECT_EQ(Rows("pack_0").size(), 6u);
  EXPECT_TRUE(tileInView(*watched)) << watched->PuzzleInfo()->puzzleUID.Str();

  // Chosen afresh, because another tile may stand at the middle once the rows have changed.
  watched = middleTile();
  ASSERT_NE(watched, nullptr);
  Resize(portrait);
  const auto rows = Rows("pack_0");
  ASSERT_EQ(rows.size(), 15u) << "back to rows of two, the landscape rows gone";
  for (const auto& row : rows) EXPECT_EQ(row.size(), 2u);
  // The width must return to 420 after the landscape layout made the tiles 300 wide.
  EXPECT_NEAR(WorldSpan(rows[0][0]->GetTransform()).second.x - WorldSpan(rows[0][0]->GetTransform()).first.x, 420,
              0.5f);
  EXPECT_TRUE(tileInView(*watched)) << watched->PuzzleInfo()->puzzleUID.Str();
}

}  // namespace

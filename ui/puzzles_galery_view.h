// PuzzlesGaleryView: the gallery, the scrolling list of packs on the menu screen.
//
// `Init` builds it at once: one pack view (ui/pack_view_container.h) per pack of the catalogue in its
// order, leaving out packs that are not available and nested packs (those show inside their parent),
// with the puzzles numbered across all shown packs. Each opened nested pack also gets a hidden view
// that only holds its buttons, so that everything that goes by pack UID (solved states, look-ups)
// reaches the nested puzzles too. `UpdateAllSolvedPuzzles` then marks every stored solve; the
// thumbnails follow lazily, as pack views come on screen.
//
// The packs' rows follow the list's shape (ui/gallery_grid.h): after each frame the view compares the
// grid for the list's size with the one in use and, when a resize or a turn of the screen changed it,
// lays every pack view out again; the tile that was at the middle of the list is brought back
// there.
//
// The menu screen calls Init once and starts UpdateAllSolvedPuzzles right after it; the main scene
// controller reports each solve (SetPuzzleSolved), which also unlocks the packs the new count opens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/template_document.h"
#include "engine/containers/ordered_dictionary.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "ui/daily_puzzle_tile.h"
#include "ui/gallery_grid.h"
#include "ui/pack_view_container.h"

namespace game {

class PuzzlesGaleryView : public engine::Component {
 public:
  std::shared_ptr<engine::TemplateDocument> PackViewContainerTemplate;  // set in the scene
  engine::Ref<engine::Transform> PacksContainer;  // set in the scene: the scrolling list's content
  // Pack UID to its view, in creation order (hidden views of opened nested packs included).
  engine::OrderedDictionary<std::string, engine::Ref<PackViewContainer>> PackViews;
  // Today's puzzle above the packs (made by Init when the game runs the puzzle of the day), or null.
  engine::Ref<DailyPuzzleTile> DailyTile;

  void Init(const PuzzleButtonClickCallback& clickCallback);
  // Routine: marks the solved puzzles of the stored progress, waiting a frame after each thumbnail made.
  engine::Routine UpdateAllSolvedPuzzles();
  void SetPuzzleSolved(std::string_view packUID, std::string_view puzzleUID, uint8_t difficulty);
  // The puzzle's running number in the gallery, -1 when unknown (nested puzzles have none).
  int GetPuzzleLevelNum(std::string_view packUID, std::string_view puzzleUID) const;
  // The button of the puzzle with the same puzzle and pack UIDs, or null.
  PuzzleButtonView* GetNextPuzzleButtonView(const PrismoraInfo& puzzleInfo) const;
  // Registers a hidden view holding the opened nested pack's buttons under its UID.
  void AddNestedPackButtonsToGallery(const std::string& packUID, const PuzzleButtonViews& views);
  // Lays the pack views out for the list's present size (nothing when the grid is unchanged).
  void FitToListShape();
  const GalleryGrid& Grid() const { return grid_; }

 protected:
  void LateUpdate() override;

 private:
  // A new copy of the pack view template as the last child of PacksContainer, or null.
  PackViewContainer* CreatePackView();
  GalleryGrid GridForList() const;

  GalleryGrid grid_;
  float lastViewUnits_ = 0;                   // the list's height at the last frame
  engine::Ref<PuzzleButtonView> middleTile_;  // after a relayout: the tile to bring back to the middle
  float settlingLength_ = -1;                 // the content's length when middleTile_ was last brought back
};

}  // namespace game

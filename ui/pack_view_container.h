// PackViewContainer: one pack in the gallery, its pack view.
//
// A view shows the pack's title with its unlock progress ("3/10", a bar and, while the pack is closed,
// how many more solved puzzles open it; the first pack shows an empty header instead), then the pack's
// puzzle buttons in rows of the gallery's grid (ui/gallery_grid.h: two to a row in portrait, more and
// smaller in landscape; ApplyGrid rebuilds the rows when the list changes shape). The buttons are numbered across the
// gallery (the running index); the pack's buttons are locked while the player has solved fewer puzzles than
// `needToUnlock`, and every solved puzzle re-checks that (UpdateAndUnlockIfNeed).
//
// A pack with a nested (bonus) pack shows the nested pack's card (ui/nested_pack.h) about half way
// down its rows, at row position (puzzles / (2 * columns)), while the nested pack is closed; once it is open the
// nested puzzles stand there instead, under the nested pack's name, as extra rows of never-locked buttons
// with a bonus sticker, numbered within the bonus pack. Their buttons are also kept in NestedPuzzleViews.
//
// The title, the explain label and the nested card's name follow a language switch at once
// (LocaleManager::OnLanguageChanged); a title missing from the table shows empty (LocaleManager::GetTitle).
//
// Thumbnails are made lazily: when the view's probe (ui/pack_view_visibility_checker.h) reports it on
// screen, a walk over its buttons makes the missing thumbnails of solved puzzles; a puzzle solved while
// the view is on screen gets its thumbnail at once. The view makes at most one thumbnail a frame, also
// when several walks run (a walk waits a frame after another one's thumbnail). A walk first hands the
// meshes its buttons still need to their bundles' worker threads; a button whose mesh is not decoded
// yet holds the walk, asking again each frame (the mesh is then next in line), so no mesh is decoded on
// the main thread for a thumbnail. A puzzle solved on screen whose mesh is not decoded yet gets a walk
// that makes its thumbnail once it is.
//
// The template "PackViewContainer" of the general interface bundle carries this component on its root.
// A copy that the gallery never initialises (no PackInfo) only holds an opened nested pack's buttons
// under that pack's UID (PuzzlesGaleryView::AddNestedPackButtonsToGallery).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/template_document.h"
#include "engine/containers/ordered_dictionary.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/color.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "settings/records/puzzle_pack_info.h"
#include "ui/gallery_grid.h"
#include "ui/puzzle_button_view.h"

namespace game {

class NestedPack;
class PackViewVisibilityChecker;
class PuzzlesGaleryView;

// Puzzle UID to its button, in creation order.
using PuzzleButtonViews = engine::OrderedDictionary<std::string, engine::Ref<PuzzleButtonView>>;

class PackViewContainer : public engine::Component {
 public:
  // Units the progress bar and the explain label leave at the pack view's sides.
  static constexpr float kProgressInset = 120.0f;
  static constexpr const char* kRowName = "Row";
  // Buttons whose running index is below this carry the first pack's name.
  static constexpr int kFirstPackButtons = 4;
  static constexpr const char* kFirstPackName = "pack_0";
  static constexpr const char* kExplainSid = "SID_COMPLETE_TO_PROGRESS";
  static constexpr const char* kNestedTitleName = "NestedTitle";  // the open bonus pack's name above its rows

  // ---- set in the template ----
  engine::Ref<engine::GameObject> TitleContainerEmpty;  // header of the first pack
  engine::Ref<engine::GameObject> TitleContainer;       // title and progress of the other packs
  engine::Ref<engine::Text> TitleLabel;                 // the pack's localized name ("SID_" + packUID)
  std::shared_ptr<engine::TemplateDocument> PuzzleButtonViewTemplate;
  engine::Ref<engine::Transform> PacksContainer;  // holds the rows (a vertical layout)
  engine::Ref<engine::Text> ProgressLabel;        // "solved/needed"
  engine::Ref<engine::Slider> ProgressSlider;
  engine::Ref<engine::Text> ProgressExplainLabel;
  engine::Ref<game::PackViewVisibilityChecker> VisibilityChecker;
  std::shared_ptr<engine::TemplateDocument> NestedTemplate;
  engine::Color OpenedColor = engine::Color::White();  // ProgressLabel's colour once the pack is open

  // ---- run-time state ----
  PuzzleButtonViews PuzzleViews;                         // the pack's buttons and, once open, the nested pack's
  std::shared_ptr<PuzzleButtonViews> NestedPuzzleViews;  // the nested pack's buttons once it is open
  std::shared_ptr<PuzzlePackInfo> PackInfo;
  bool IsVisible = false;                      // last state the probe reported
  engine::Ref<game::NestedPack> NestedCard;    // the card while the nested pack is closed
  engine::Ref<engine::Text> NestedTitleLabel;  // the open nested pack's name (a copy of TitleLabel)
  PuzzleButtonClickCallback ClickCallback;
  bool IsInitialised = false;
  engine::Ref<game::PuzzlesGaleryView> Gallery;

  // Builds the view in rows of `grid` (set ApplyGrid's grid first for another than the portrait one);
  // `index` is the gallery's running puzzle index, advanced past this pack's puzzles.
  void Init(int& index, std::shared_ptr<PuzzlePackInfo> packInfo, PuzzleButtonClickCallback clickCallback,
            game::PuzzlesGaleryView* galeryView);
  PuzzleButtonView* CreatePuzzleButtonView(const std::shared_ptr<PrismoraInfo>& puzzleInfo, int index,
                                           const std::string& packName);
  // Lays the view out for `grid`: its width, the bar's, and the buttons (the nested pack's too) in rows
  // of grid.columns, the nested card or the nested rows half way down. Nothing when already laid out so.
  void ApplyGrid(const GalleryGrid& grid);
  const GalleryGrid& Grid() const { return grid_; }
  void CreateNestedPuzzles(const std::shared_ptr<PuzzlePackInfo>& nestedPackInfo);
  void UpdateAndUnlockIfNeed();
  void UpdateProgressExplainLabel(bool isLocked, uint32_t numSolvedPuzzles);
  // Marks a button solved; true when its thumbnail was made by this call.
  bool SetPuzzleSolved(std::string_view puzzleUID, uint8_t difficulty, bool isSolved, bool isNew);
  // The running index of the puzzle's button, -1 when this view has none.
  int GetLevelIndex(std::string_view puzzleUID) const;
  void OnBecameVisibleCustom(bool isVisible);
  engine::Routine OnBecameVisibleCustomRoutine();
  // Puts the texts of the language in use on the title, the explain label and the nested card (the
  // language was switched).
  void RefreshTexts();

 protected:
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void StartProbe();
  // Title, bar and explain label for `solved` puzzles against needToUnlock.
  void ShowProgress(int solved);
  // The card's (and the nested rows') sibling position among the rows.
  int NestedRowPosition() const;
  // Puts the buttons into rows and the rows, the card and the nested title in order.
  void ArrangeRows();
  // Spreads `tiles` over `rows`, grid_.columns to a row, adding and removing rows as needed.
  void FillRows(const std::vector<engine::Ref<PuzzleButtonView>>& tiles,
                std::vector<engine::Ref<engine::Transform>>& rows);
  engine::Transform* MakeRow();
  // Adds a button under its puzzle UID; a UID already held keeps its first button (logged).
  static void AddButton(PuzzleButtonViews& views, const std::string& uid, PuzzleButtonView& button);

  GalleryGrid grid_;
  bool gridApplied_ = false;                                // the view's widths follow grid_
  std::vector<engine::Ref<PuzzleButtonView>> tiles_;        // the pack's buttons, in order
  std::vector<engine::Ref<PuzzleButtonView>> nestedTiles_;  // the open nested pack's buttons, in order
  std::vector<engine::Ref<engine::Transform>> rows_;        // rows of tiles_
  std::vector<engine::Ref<engine::Transform>> nestedRows_;  // rows of nestedTiles_
  int64_t lastThumbnailFrame_ = -1;                         // the frame of the view's last thumbnail
  std::shared_ptr<PuzzlePackInfo> openNestedPack_;          // the open nested pack
  bool hasTitle_ = false;                                   // the view shows TitleContainer (every pack but the first)
  engine::EventToken languageToken_;                        // on LocaleManager::OnLanguageChanged, once initialised
  // Solved entries without a button: the first kMissingButtonsLogged are logged, then one line for the rest.
  static constexpr int kMissingButtonsLogged = 5;
  int missingButtons_ = 0;
};

}  // namespace game

/*
 * Builds the gallery's pack views and routes solves and look-ups to them through PackViews, the
 * map by pack UID that nearly everything here works on. Init fills the map and must run before the
 * solved states are applied, since a solve whose pack has no view is only logged or skipped. Each
 * frame LateUpdate compares the list's shape with grid_; a change lays the packs out again, and
 * the following frames scroll the remembered tile back to the middle.
 */
#include "ui/puzzles_galery_view.h"

#include <cmath>
#include <glm/vec3.hpp>
#include <utility>

#include "content/daily_puzzle_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "ui/gallery_messages.h"
#include "ui/game_model.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzlesGaleryView,
                          engine::Field("PackViewContainerTemplate", &PuzzlesGaleryView::PackViewContainerTemplate),
                          engine::Field("PacksContainer", &PuzzlesGaleryView::PacksContainer));

void PuzzlesGaleryView::Init(const PuzzleButtonClickCallback& clickCallback) {
  PackViews = {};
  grid_ = GridForList();
  int index = 0;
  for (const auto& [uid, pack] : GameModel().PackInfoDict()) {
    if (!pack || pack->playCond == PuzzlePlayConditions::NOT_AVAILABLE || pack->isNested) continue;
    if (PackViews.ContainsKey(uid)) continue;
    PackViewContainer* view = CreatePackView();
    if (!view) continue;
    view->ApplyGrid(grid_);
    view->Init(index, pack, clickCallback, this);
    PackViews.Set(uid, engine::Ref<PackViewContainer>(view));
    // The nested pack gets its own entry under its own UID, pointing at the buttons that this
    // parent view made.
    if (view->NestedPuzzleViews) AddNestedPackButtonsToGallery(pack->nestedPack.Str(), *view->NestedPuzzleViews);
  }
  // Comes after the packs are built, because the tile is handed the first Text found under
  // PacksContainer, or null if there is none. An existing DailyTile is kept.
  if (DailyPuzzleManager::Exist() && PacksContainer && !DailyTile) {
    const std::vector<engine::Text*> texts =
        PacksContainer->GetGameObject().GetComponentsInChildren<engine::Text>(true);
    DailyTile = &BuildDailyPuzzleTile(GetEngine(), *PacksContainer, *this, texts.empty() ? nullptr : texts.front());
  }
}

// The routine holds shared pointers to the progress, the pack and the solve, so they stay alive
// across the frames it waits. The view is looked up again for each solve, as it may have gone
// during a wait.
engine::Routine PuzzlesGaleryView::UpdateAllSolvedPuzzles() {
  const std::shared_ptr<UserProgress> progress = GameModel().UserProgress();
  if (!progress || !progress->packs) co_return;
  // Entries are read by index: the list may grow meanwhile (a nested pack's first record).
  for (int p = 0; p < progress->packs->Count(); ++p) {
    const std::shared_ptr<PackProgress> pack = (*progress->packs)[p];
    if (!pack || !pack->puzzles) continue;
    for (int s = 0; s < pack->puzzles->Count(); ++s) {
      const std::shared_ptr<PuzzleProgress> solved = (*pack->puzzles)[s];
      if (!solved) continue;
      const engine::Ref<PackViewContainer>* found = PackViews.Find(pack->packUID.Str());
      PackViewContainer* view = found ? found->Get() : nullptr;
      if (!view) {
        engine::Log::Error(gallery_messages::ContainerMissing(pack->packUID.Str()));
        continue;
      }
      // A true result costs a frame, which spreads the work instead of doing it all in one; other
      // solves go on in the same frame.
      if (view->SetPuzzleSolved(solved->puzzleUID.Str(), solved->difficulty, true, false)) {
        co_await engine::NextFrame{};
      }
    }
  }
}

void PuzzlesGaleryView::SetPuzzleSolved(std::string_view packUID, std::string_view puzzleUID, uint8_t difficulty) {
  for (const auto& [uid, ref] : PackViews) {
    PackViewContainer* view = ref.Get();
    if (!view) continue;
    if (uid == packUID) view->SetPuzzleSolved(puzzleUID, difficulty, true, true);
    // Runs for every view, not just the solved puzzle's pack, because one more solve can open a
    // different pack.
    view->UpdateAndUnlockIfNeed();
  }
}

int PuzzlesGaleryView::GetPuzzleLevelNum(std::string_view packUID, std::string_view puzzleUID) const {
  const engine::Ref<PackViewContainer>* found = PackViews.Find(std::string(packUID));
  const PackViewContainer* view = found ? found->Get() : nullptr;
  return view ? view->GetLevelIndex(puzzleUID) : -1;
}

// Searches every view's buttons and compares both UIDs. Puzzles of an opened nested pack are found
// too, through their hidden view.
PuzzleButtonView* PuzzlesGaleryView::GetNextPuzzleButtonView(const PrismoraInfo& puzzleInfo) const {
  for (const auto& [packUID, viewRef] : PackViews) {
    const PackViewContainer* view = viewRef.Get();
    if (!view) continue;
    for (const auto& [puzzleUID, buttonRef] : view->PuzzleViews) {
      PuzzleButtonView* button = buttonRef.Get();
      const PrismoraInfo* info = button ? button->PuzzleInfo().get() : nullptr;
      if (info && info->puzzleUID == puzzleInfo.puzzleUID && info->packUID == puzzleInfo.packUID) return button;
    }
  }
  return nullptr;
}

// The first view registered under a UID stays. Init is not called on this one: it only carries
// references to buttons that live in the parent's view, and is switched off so that it shows
// nothing.
void PuzzlesGaleryView::AddNestedPackButtonsToGallery(const std::string& packUID, const PuzzleButtonViews& views) {
  if (PackViews.ContainsKey(packUID)) return;
  PackViewContainer* view = CreatePackView();
  if (!view) return;
  view->PuzzleViews = views;
  PackViews.Set(packUID, engine::Ref<PackViewContainer>(view));
  view->GetGameObject().SetActive(false);
}

GalleryGrid PuzzlesGaleryView::GridForList() const {
  const auto* rect = engine::RectTransform::From(&GetTransform());
  return rect ? GalleryGrid::For(rect->Size()) : GalleryGrid{};
}

void PuzzlesGaleryView::LateUpdate() { FitToListShape(); }

namespace {

// These three helpers cast without a check, so pass only transforms that are RectTransforms.
// Corner 0 is taken as the bottom left and corner 1 as the top left.
float WorldTop(const engine::Transform& transform) {
  glm::vec3 corners[4];
  static_cast<const engine::RectTransform&>(transform).GetWorldCorners(corners);
  return corners[1].y;
}

float WorldMiddleY(const engine::Transform& transform) {
  glm::vec3 corners[4];
  static_cast<const engine::RectTransform&>(transform).GetWorldCorners(corners);
  return (corners[0].y + corners[1].y) / 2;
}

float WorldHeight(const engine::Transform& transform) {
  glm::vec3 corners[4];
  static_cast<const engine::RectTransform&>(transform).GetWorldCorners(corners);
  return corners[1].y - corners[0].y;
}

}  // namespace

// Works in two stages over several frames. While middleTile_ is set, the scroll position is
// corrected until the content's length settles, and a new grid is not looked at before that; after
// that a changed grid picks a new tile and lays the packs out again.
void PuzzlesGaleryView::FitToListShape() {
  engine::ScrollView* scroll = GetGameObject().GetComponent<engine::ScrollView>();
  const auto* list = engine::RectTransform::From(&GetTransform());
  const engine::RectTransform* content = scroll ? scroll->Content() : nullptr;
  if (!list || !content) {
    grid_ = GridForList();
    return;
  }
  // After a relayout the tile that was at the view's middle goes back there (as far as the content's
  // ends allow); the layout may take more than a pass to settle, so again each frame until the
  // content's length holds still.
  if (PuzzleButtonView* tile = middleTile_.Get()) {
    const float length = WorldHeight(*content);
    const float view = WorldHeight(*list);
    const float hidden = length - view;
    if (hidden > 0) {
      const float below = WorldTop(*content) - WorldMiddleY(tile->GetTransform());  // the tile's middle under the top
      // Position 1 is the top of the list. With content 3000 long and a view of 1000, 2000 is
      // hidden; a tile whose middle lies 1500 down gives 1 - (1500 - 500) / 2000 = 0.5.
      scroll->SetVerticalNormalizedPosition(1.0f - (below - view / 2) / hidden);
    }
    // A relayout resets settlingLength_ to -1, which no real length equals, so the position is
    // corrected in at least two frames before the tile is let go.
    if (length != settlingLength_) {
      settlingLength_ = length;
      return;
    }
    middleTile_ = {};
  }
  const GalleryGrid grid = GridForList();
  const float viewUnits = list->Size().y;
  if (grid == grid_) {
    // Noted on each unchanged frame, so that when the grid does change the height from before the
    // resize is still at hand.
    lastViewUnits_ = viewUnits;
    return;
  }
  grid_ = grid;
  // The point that was at the view's middle before the list changed shape: the content stays put
  // against the view's top when the view is resized, so it lies half the last frame's view height
  // under the view's top.
  const float unitsToWorld = viewUnits > 0 ? WorldHeight(*list) / viewUnits : 1.0f;
  const float middle = WorldTop(*list) - (lastViewUnits_ > 0 ? lastViewUnits_ : viewUnits) * unitsToWorld / 2;
  float nearest = 0;
  middleTile_ = {};
  for (const auto& [packUID, viewRef] : PackViews) {
    const PackViewContainer* view = viewRef.Get();
    // Leaves out the hidden views of nested packs and anything else inactive, whose tiles cannot
    // be what the player was looking at.
    if (!view || !view->PackInfo || !view->GetGameObject().IsActiveInHierarchy()) continue;
    for (const auto& [puzzleUID, buttonRef] : view->PuzzleViews) {
      PuzzleButtonView* button = buttonRef.Get();
      if (!button) continue;
      const float distance = std::abs(WorldMiddleY(button->GetTransform()) - middle);
      // The first tile is taken whatever its distance; on a tie the earlier one stays.
      if (!middleTile_ || distance < nearest) {
        middleTile_ = engine::Ref<PuzzleButtonView>(button);
        nearest = distance;
      }
    }
  }
  settlingLength_ = -1;
  lastViewUnits_ = viewUnits;
  // Must follow the search above, which measures the tiles where the old layout put them.
  for (const auto& [uid, ref] : PackViews) {
    PackViewContainer* view = ref.Get();
    if (view && view->PackInfo) view->ApplyGrid(grid_);
  }
}

// Gives null when a scene reference is unset, the copy fails or the template lacks a
// PackViewContainer; callers then skip that pack.
PackViewContainer* PuzzlesGaleryView::CreatePackView() {
  if (!PackViewContainerTemplate || !PacksContainer) return nullptr;
  engine::GameObject* copy = engine::Instantiate(GetEngine(), *PackViewContainerTemplate, PacksContainer.Get());
  return copy ? copy->GetComponent<PackViewContainer>() : nullptr;
}

}  // namespace game

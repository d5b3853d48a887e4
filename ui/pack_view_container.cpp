/*
 * Builds one pack's part of the gallery and keeps its locks, progress, texts, rows and thumbnails
 * up to date. Init makes the buttons, adds the nested pack's card or its open rows, lays
 * everything out through ApplyGrid and starts the visibility probe, whose reports start the
 * thumbnail walks. Any change of buttons or grid ends in ArrangeRows, which rebuilds the rows from
 * tiles_ and nestedTiles_. PuzzleViews is the lookup by UID that solving, unlocking and the walks
 * share, and lastThumbnailFrame_ makes the walks take turns.
 */
#include "ui/pack_view_container.h"

#include <algorithm>
#include <utility>

#include "content/locale_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "ui/gallery_messages.h"
#include "ui/game_model.h"
#include "ui/nested_pack.h"
#include "ui/pack_view_visibility_checker.h"
#include "ui/puzzles_galery_view.h"

namespace game {

// The quoted names are the keys under which the template stores its values; the probe's key
// differs from its member, so renaming either side must keep the pair matched.
ENGINE_REGISTER_COMPONENT(PackViewContainer,
                          engine::Field("TitleContainerEmpty", &PackViewContainer::TitleContainerEmpty),
                          engine::Field("TitleContainer", &PackViewContainer::TitleContainer),
                          engine::Field("TitleLabel", &PackViewContainer::TitleLabel),
                          engine::Field("PuzzleButtonViewTemplate", &PackViewContainer::PuzzleButtonViewTemplate),
                          engine::Field("PacksContainer", &PackViewContainer::PacksContainer),
                          engine::Field("ProgressLabel", &PackViewContainer::ProgressLabel),
                          engine::Field("ProgressSlider", &PackViewContainer::ProgressSlider),
                          engine::Field("ProgressExplainLabel", &PackViewContainer::ProgressExplainLabel),
                          engine::Field("PackViewVisibilityChecker", &PackViewContainer::VisibilityChecker),
                          engine::Field("NestedTemplate", &PackViewContainer::NestedTemplate),
                          engine::Field("openedColor", &PackViewContainer::OpenedColor));

namespace {

void SetActive(engine::GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

int PuzzleCount(const PuzzlePackInfo& pack) { return pack.puzzles ? static_cast<int>(pack.puzzles->Count()) : 0; }

}  // namespace

// A null pack returns before IsInitialised is set, so OnEnable does not start a probe for such a
// view.
void PackViewContainer::Init(int& index, std::shared_ptr<PuzzlePackInfo> packInfo,
                             PuzzleButtonClickCallback clickCallback, game::PuzzlesGaleryView* galeryView) {
  PackInfo = std::move(packInfo);
  Gallery = galeryView;
  ClickCallback = std::move(clickCallback);
  if (!PackInfo) return;
  IGameModel& game = GameModel();
  const int solved = game.NumSolvedPuzzles();
  // With needToUnlock 10, 9 solved puzzles leave the pack locked and 10 open it; a need of 0 is
  // open from the start. The widening keeps the signed count and the unsigned need comparable.
  const bool locked = static_cast<int64_t>(solved) < static_cast<int64_t>(PackInfo->needToUnlock);
  if (engine::Slider* slider = ProgressSlider.Get()) slider->SetMaxValue(static_cast<float>(PackInfo->needToUnlock));
  // Must be read before the loop below advances the index: only a view built while the running
  // index is still 0 goes without a title.
  hasTitle_ = index != 0;
  SetActive(TitleContainer.Get(), hasTitle_);
  SetActive(TitleContainerEmpty.Get(), !hasTitle_);
  if (hasTitle_) {
    if (engine::Text* title = TitleLabel.Get())
      title->SetText(LocaleManager::Instance().GetTitle("SID_" + PackInfo->packUID.Str()));
    ShowProgress(solved);
  }
  // The token check keeps a repeated Init from subscribing twice, and the Ref makes the handler do
  // nothing once the view is gone.
  if (!languageToken_.IsValid()) {
    engine::Ref<PackViewContainer> self(this);
    languageToken_ = LocaleManager::Instance().OnLanguageChanged.Add([self] {
      if (PackViewContainer* view = self.Get()) view->RefreshTexts();
    });
  }

  PuzzleViews = {};
  tiles_.clear();
  if (PackInfo->puzzles) {
    for (int i = 0; i < static_cast<int>(PackInfo->puzzles->Count()); ++i) {
      const std::shared_ptr<PrismoraInfo>& puzzle = (*PackInfo->puzzles)[i];
      if (!puzzle) continue;
      const std::string packName = index < kFirstPackButtons ? kFirstPackName : "";
      if (PuzzleButtonView* button = CreatePuzzleButtonView(puzzle, index, packName)) {
        tiles_.emplace_back(button);
        button->SetLock(locked);
        AddButton(PuzzleViews, puzzle->puzzleUID.Str(), *button);
      }
      // A null entry takes no number, but a puzzle whose button could not be made does. Starting
      // at 4, the entries A, null, B get 4 and 5, and the next pack starts at 6.
      ++index;
    }
  }

  if (!PackInfo->nestedPack.IsNoneOrEmpty()) {
    const std::string& nestedUID = PackInfo->nestedPack.Str();
    const std::shared_ptr<PuzzlePackInfo>* found = game.PackInfoDict().Find(nestedUID);
    // An unknown UID and an entry that holds no pack are treated alike: the error is logged and
    // the view is built without a nested part.
    if (!found || !*found) {
      engine::Log::Error(gallery_messages::NestedPackNotFound(nestedUID, PackInfo->packUID.Str()));
    } else {
      const std::shared_ptr<PuzzlePackInfo>& nested = *found;
      std::shared_ptr<PackProgress> progress;
      if (const auto& userProgress = game.UserProgress()) {
        progress = userProgress->GetPackProgress(nested->packUID);
        // The new record joins the profile at once, so the card and the profile share one object.
        // Without a profile, progress stays null and the watched count is 0.
        if (!progress) {
          progress = std::make_shared<PackProgress>();
          progress->packUID = nested->packUID;
          progress->puzzles = MakeRecordList<PuzzleProgress>();
          if (!userProgress->packs) userProgress->packs = MakeRecordList<PackProgress>();
          userProgress->packs->Add(progress);
        }
      }
      const int watched = progress ? progress->adsWatched : 0;
      // With 2 of 3 ads watched the card is shown; with 3 of 3 the rows are built straight away,
      // without a card.
      if (static_cast<int64_t>(watched) < static_cast<int64_t>(nested->needToUnlock)) {
        engine::GameObject* card = NestedTemplate && PacksContainer
                                       ? engine::Instantiate(GetEngine(), *NestedTemplate, PacksContainer.Get())
                                       : nullptr;
        if (game::NestedPack* nestedCard = card ? card->GetComponent<game::NestedPack>() : nullptr) {
          NestedCard = nestedCard;
          nestedCard->Init(nested, progress, this);
        }
      } else {
        CreateNestedPuzzles(nested);
      }
    }
  }

  // ApplyGrid is given the grid it already holds and would return early; clearing the flag forces
  // it to put the new buttons into rows.
  gridApplied_ = false;
  ApplyGrid(grid_);
  // An inactive view leaves the probe to OnEnable. IsInitialised is set last, so OnEnable cannot
  // start it before the buttons exist.
  if (GetGameObject().IsActiveInHierarchy()) StartProbe();
  IsInitialised = true;
}

// Null when the container, the template or the button component is missing; callers then skip the
// puzzle. ClickCallback must already be stored, also for nested buttons that are made long after
// Init.
PuzzleButtonView* PackViewContainer::CreatePuzzleButtonView(const std::shared_ptr<PrismoraInfo>& puzzleInfo, int index,
                                                            const std::string& packName) {
  if (!PacksContainer || !PuzzleButtonViewTemplate) return nullptr;
  // Made in the rows' container; ArrangeRows puts it into its row.
  engine::GameObject* copy = engine::Instantiate(GetEngine(), *PuzzleButtonViewTemplate, PacksContainer.Get());
  PuzzleButtonView* button = copy ? copy->GetComponent<PuzzleButtonView>() : nullptr;
  if (button) button->Init(index, puzzleInfo, packName, ClickCallback);
  return button;
}

void PackViewContainer::ApplyGrid(const GalleryGrid& grid) {
  if (gridApplied_ && grid == grid_) return;
  grid_ = grid;
  gridApplied_ = true;
  const float width = grid_.PackWidth();
  if (auto* rect = engine::RectTransform::From(&GetTransform())) {
    // Only the width follows the grid; the height is kept. A pack width of 1000 makes the bar and
    // the explain label below 880 wide.
    rect->SetSizeDelta({width, rect->SizeDelta().y});
  }
  for (engine::Component* part : {static_cast<engine::Component*>(ProgressSlider.Get()),
                                  static_cast<engine::Component*>(ProgressExplainLabel.Get())}) {
    auto* rect = part ? engine::RectTransform::From(&part->GetTransform()) : nullptr;
    if (rect) rect->SetSizeDelta({width - kProgressInset, rect->SizeDelta().y});
  }
  ArrangeRows();
}

// PacksContainer must be set, which ArrangeRows checks before any row is made. Expansion is turned
// off so that a last row with fewer tiles does not spread them over the full width.
engine::Transform* PackViewContainer::MakeRow() {
  engine::GameObject& row = GetEngine().CreateObject(kRowName, nullptr);
  engine::RectTransform& rect = engine::RectTransform::Ensure(row);
  rect.SetParent(PacksContainer.Get(), false);
  auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
  layout.SetChildForceExpandWidth(false);
  layout.SetChildForceExpandHeight(false);
  return &rect;
}

void PackViewContainer::FillRows(const std::vector<engine::Ref<PuzzleButtonView>>& tiles,
                                 std::vector<engine::Ref<engine::Transform>>& rows) {
  // At least one column, because the count is a divisor below.
  const size_t columns = static_cast<size_t>(std::max(grid_.columns, 1));
  // Rounds up: 5 tiles in 2 columns need (5 + 1) / 2 = 3 rows, 4 tiles need 2, and no tiles need
  // none.
  const size_t needed = (tiles.size() + columns - 1) / columns;
  while (rows.size() < needed) rows.emplace_back(MakeRow());
  for (size_t i = 0; i < tiles.size(); ++i) {
    PuzzleButtonView* tile = tiles[i].Get();
    engine::Transform* row = rows[i / columns].Get();
    if (!tile || !row) continue;
    tile->SetSide(grid_.tile);
    engine::Transform& transform = tile->GetTransform();
    if (transform.GetParent() != row) transform.SetParent(row, false);
    // With 2 columns, tile 3 goes to row 1, place 1. Existing rows are reused, so a change of
    // columns moves only the tiles whose row changes.
    transform.SetSiblingIndex(static_cast<int>(i % columns));
  }
  // Surplus rows go only after the loop above has moved their tiles out; earlier, the tiles would
  // be destroyed along with their row. Hiding the row first takes it out of the layout whenever
  // the destruction takes effect.
  for (size_t r = needed; r < rows.size(); ++r) {
    if (engine::Transform* row = rows[r].Get()) {
      row->GetGameObject().SetActive(false);
      engine::Destroy(row->GetGameObject());
    }
  }
  rows.resize(std::min(rows.size(), needed));
  for (const engine::Ref<engine::Transform>& ref : rows) {
    engine::Transform* row = ref.Get();
    auto* layout = row ? row->GetGameObject().GetComponent<engine::HorizontalLayoutGroup>() : nullptr;
    if (layout) layout->SetSpacing(grid_.spacing);
  }
}

void PackViewContainer::ArrangeRows() {
  if (!PacksContainer) return;
  if (auto* layout = PacksContainer->GetGameObject().GetComponent<engine::VerticalLayoutGroup>()) {
    layout->SetSpacing(grid_.spacing);
  }
  FillRows(tiles_, rows_);
  FillRows(nestedTiles_, nestedRows_);
  // The pack's first rows, then the card or the nested pack's name and rows, then the pack's other rows.
  std::vector<engine::Transform*> order;
  // 10 puzzles in 2 columns make 5 rows and a split at 2: rows 0 and 1, the nested part, then rows
  // 2 to 4. The limit keeps the split inside the rows that exist.
  const size_t split = std::min(rows_.size(), static_cast<size_t>(std::max(NestedRowPosition(), 0)));
  for (size_t r = 0; r < split; ++r) order.push_back(rows_[r].Get());
  if (game::NestedPack* card = NestedCard.Get()) order.push_back(&card->GetTransform());
  if (engine::Text* title = NestedTitleLabel.Get()) order.push_back(&title->GetTransform());
  for (const engine::Ref<engine::Transform>& row : nestedRows_) order.push_back(row.Get());
  for (size_t r = split; r < rows_.size(); ++r) order.push_back(rows_[r].Get());
  int position = 0;
  for (engine::Transform* child : order) {
    // The position advances only for children still in the container, so a destroyed card or row
    // leaves no gap. Going upwards keeps the places already given.
    if (child && child->GetParent() == PacksContainer.Get()) child->SetSiblingIndex(position++);
  }
}

// Reached from Init when enough ads were watched before, or from the card when the last one is.
// The map is made before the check, so a pack without puzzles still leaves an empty map and not a
// null one.
void PackViewContainer::CreateNestedPuzzles(const std::shared_ptr<PuzzlePackInfo>& nestedPackInfo) {
  NestedPuzzleViews = std::make_shared<PuzzleButtonViews>();
  if (!nestedPackInfo || !nestedPackInfo->puzzles) return;
  // The open bonus pack keeps its name: a copy of the title label heads its rows.
  openNestedPack_ = nestedPackInfo;
  if (engine::Text* title = TitleLabel.Get(); title && PacksContainer) {
    engine::GameObject& copy = engine::Instantiate(title->GetGameObject(), PacksContainer.Get());
    copy.SetName(kNestedTitleName);
    // The copy must show even where the label it was taken from is switched off.
    copy.SetActive(true);
    NestedTitleLabel = copy.GetComponent<engine::Text>();
    if (engine::Text* label = NestedTitleLabel.Get()) {
      label->SetText(LocaleManager::Instance().GetTitle("SID_" + nestedPackInfo->packUID.Str()));
    }
  }
  for (int i = 0; i < static_cast<int>(nestedPackInfo->puzzles->Count()); ++i) {
    const std::shared_ptr<PrismoraInfo>& puzzle = (*nestedPackInfo->puzzles)[i];
    if (!puzzle) continue;
    // Index -1 and an empty pack name keep bonus buttons out of the gallery's running numbers.
    PuzzleButtonView* button = CreatePuzzleButtonView(puzzle, -1, "");
    if (!button) continue;
    nestedTiles_.emplace_back(button);
    button->SetLock(false);
    button->SetBonusIcon(true);
    button->ShowBonusNumber(i + 1);
    AddButton(*NestedPuzzleViews, puzzle->puzzleUID.Str(), *button);
    // Being in PuzzleViews too lets SetPuzzleSolved and the thumbnail walks find bonus buttons
    // like any other.
    AddButton(PuzzleViews, puzzle->puzzleUID.Str(), *button);
  }
  ArrangeRows();
}

void PackViewContainer::UpdateAndUnlockIfNeed() {
  if (!PackInfo) return;
  const int solved = GameModel().NumSolvedPuzzles();
  const bool locked = static_cast<int64_t>(solved) < static_cast<int64_t>(PackInfo->needToUnlock);
  if (PackInfo->needToUnlock != 0) ShowProgress(solved);
  for (const auto& [uid, ref] : PuzzleViews) {
    // Nested buttons opened through ads, so the solved count must not lock them again.
    if (NestedPuzzleViews && NestedPuzzleViews->ContainsKey(uid)) continue;
    if (PuzzleButtonView* button = ref.Get()) button->SetLock(locked);
  }
}

void PackViewContainer::UpdateProgressExplainLabel(bool isLocked, uint32_t numSolvedPuzzles) {
  if (isLocked) {
    if (engine::Text* explain = ProgressExplainLabel.Get()) {
      const uint32_t need = PackInfo ? PackInfo->needToUnlock : 0;
      // Needing 10 with 7 solved leaves 3. The comparison comes first because an unsigned
      // subtraction below zero would wrap to a huge number.
      const uint32_t left = need > numSolvedPuzzles ? need - numSolvedPuzzles : 0;
      explain->SetText(
          gallery_messages::FillFirstArgument(LocaleManager::Instance().Get(kExplainSid), std::to_string(left)));
    }
    return;
  }
  if (engine::Text* explain = ProgressExplainLabel.Get()) explain->GetGameObject().SetActive(false);
  if (engine::Text* progress = ProgressLabel.Get()) progress->SetColor(OpenedColor);
}

bool PackViewContainer::SetPuzzleSolved(std::string_view puzzleUID, uint8_t difficulty, bool isSolved, bool isNew) {
  const engine::Ref<PuzzleButtonView>* found = PuzzleViews.Find(std::string(puzzleUID));
  PuzzleButtonView* button = found ? found->Get() : nullptr;
  if (!button) {
    // The first few are logged; a stored record with thousands of unknown entries must not flood the log.
    const std::string pack = PackInfo ? PackInfo->packUID.Str() : "";
    // Misses 1 to 5 are logged with their UID, the 6th writes the summary line and later ones only
    // count.
    if (++missingButtons_ <= kMissingButtonsLogged) {
      engine::Log::Error(gallery_messages::SolvedButtonMissing(puzzleUID, pack));
    } else if (missingButtons_ == kMissingButtonsLogged + 1) {
      engine::Log::Error("LOADING SOLVED: more solved puzzles of " + pack +
                         " have no button in its view; they are not logged one by one");
    }
    return false;
  }
  button->SetSolved(isSolved, difficulty, isNew);
  // Off screen only the solved mark is set; the walk started by the next visible report makes the
  // thumbnail.
  if (!isSolved || !IsVisible) return false;
  if (button->CreatePuzzleObj()) {
    // Noted so that a walk resuming in this same frame waits for the next one.
    lastThumbnailFrame_ = GetEngine().GetClock().FrameCount();
    return true;
  }
  // Its mesh is still being decoded: a walk makes the thumbnail once it is there.
  if (button->IsWaitingForMesh()) StartRoutine(OnBecameVisibleCustomRoutine());
  return false;
}

// Also -1 for a nested pack's button, since those are created with that index.
int PackViewContainer::GetLevelIndex(std::string_view puzzleUID) const {
  for (const auto& [uid, ref] : PuzzleViews) {
    const PuzzleButtonView* button = ref.Get();
    if (button && button->PuzzleInfo() && button->PuzzleInfo()->puzzleUID.View() == puzzleUID) return button->Index();
  }
  return -1;
}

void PackViewContainer::OnBecameVisibleCustom(bool isVisible) {
  IsVisible = isVisible;
  // Each visible report starts a walk of its own; buttons that have nothing left to make are
  // passed without spending a frame.
  if (isVisible) StartRoutine(OnBecameVisibleCustomRoutine());
}

engine::Routine PackViewContainer::OnBecameVisibleCustomRoutine() {
  // A snapshot of the buttons: a nested pack opening during the walk adds to PuzzleViews.
  std::vector<engine::Ref<PuzzleButtonView>> buttons;
  buttons.reserve(PuzzleViews.Count());
  for (const auto& [uid, ref] : PuzzleViews) buttons.push_back(ref);
  // The meshes still to decode go to their bundles' workers at once, in walk order, so that they are
  // ready by the time the walk gets to them.
  for (const engine::Ref<PuzzleButtonView>& ref : buttons) {
    if (PuzzleButtonView* button = ref.Get()) button->PrefetchPuzzleObjMesh();
  }
  for (const engine::Ref<PuzzleButtonView>& ref : buttons) {
    // The Ref is read again after each wait, because the button may have been destroyed in the
    // meantime; the walk then goes on to the next one.
    for (PuzzleButtonView* button = ref.Get(); button; button = ref.Get()) {
      // One thumbnail a frame for the whole view, however many walks run.
      if (lastThumbnailFrame_ == GetEngine().GetClock().FrameCount()) {
        co_await engine::NextFrame{};
        continue;
      }
      if (button->CreatePuzzleObj()) {
        lastThumbnailFrame_ = GetEngine().GetClock().FrameCount();
        co_await engine::NextFrame{};
        break;
      }
      // Neither made nor waiting means there is nothing to do for this button, so the walk moves
      // on within the same frame.
      if (!button->IsWaitingForMesh()) break;
      co_await engine::NextFrame{};  // its mesh is still being decoded (now next in line): ask again
    }
  }
}

// Starts the probe for a view that was inactive during Init; the probe's own flag prevents a
// second start on later activations.
void PackViewContainer::OnEnable() {
  game::PackViewVisibilityChecker* probe = VisibilityChecker.Get();
  if (IsInitialised && probe && !probe->IsInitialised()) StartProbe();
}

void PackViewContainer::StartProbe() {
  if (game::PackViewVisibilityChecker* probe = VisibilityChecker.Get()) {
    StartRoutine(probe->Init([this](bool isVisible) { OnBecameVisibleCustom(isVisible); }));
  }
}

void PackViewContainer::ShowProgress(int solved) {
  const uint32_t need = PackInfo->needToUnlock;
  // Clamped to 0..need: 12 solved of 10 shows "10/10" with a full bar. PackInfo must be set, which
  // both the callers and Init check first.
  const uint32_t shown = std::min(static_cast<uint32_t>(std::max(solved, 0)), need);
  if (engine::Text* progress = ProgressLabel.Get()) {
    progress->SetText(std::to_string(shown) + "/" + std::to_string(need));
  }
  if (engine::Slider* slider = ProgressSlider.Get()) slider->SetValueWithoutNotify(static_cast<float>(shown));
  UpdateProgressExplainLabel(static_cast<int64_t>(solved) < static_cast<int64_t>(need), shown);
}

void PackViewContainer::RefreshTexts() {
  if (!PackInfo) return;
  // A view with the empty header has no title or progress to refresh.
  if (hasTitle_) {
    if (engine::Text* title = TitleLabel.Get()) {
      title->SetText(LocaleManager::Instance().GetTitle("SID_" + PackInfo->packUID.Str()));
    }
    ShowProgress(GameModel().NumSolvedPuzzles());
  }
  if (game::NestedPack* card = NestedCard.Get()) card->RefreshTexts();
  // The card is gone once the pack is open, so the name comes from openNestedPack_.
  if (engine::Text* nestedTitle = NestedTitleLabel.Get(); nestedTitle && openNestedPack_) {
    nestedTitle->SetText(LocaleManager::Instance().GetTitle("SID_" + openNestedPack_->packUID.Str()));
  }
}

void PackViewContainer::OnDestroy() {
  // Exist is asked first, so the view does not reach for a manager that has gone before it, as can
  // happen at shutdown.
  if (languageToken_.IsValid() && LocaleManager::Exist())
    LocaleManager::Instance().OnLanguageChanged.Remove(languageToken_);
  languageToken_ = {};
}

int PackViewContainer::NestedRowPosition() const {
  // Whole division: 7 puzzles in 2 columns give 7 / 4 = 1, so one row stands above the nested
  // part.
  return PackInfo ? PuzzleCount(*PackInfo) / (2 * std::max(grid_.columns, 1)) : 0;
}

void PackViewContainer::AddButton(PuzzleButtonViews& views, const std::string& uid, PuzzleButtonView& button) {
  // The duplicate's button stays on screen, as it is already among the tiles, but lookups by UID
  // reach the first one.
  if (views.ContainsKey(uid)) {
    engine::Log::Warning(gallery_messages::DuplicatePuzzle(uid));
    return;
  }
  views.Set(uid, engine::Ref<PuzzleButtonView>(&button));
}

}  // namespace game

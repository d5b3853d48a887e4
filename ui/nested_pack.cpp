/*
 * Runs a closed nested pack's card from its first display to its removal. Init fills the card and
 * wires its button; a click turns the button off, listens to the ad manager and asks for an ad.
 * The answer comes back through OnAdCancelled or OnFinishAds, which both stop listening first and
 * then either make the button usable again or hand the pack to the parent view and destroy the
 * card.
 */
#include "ui/nested_pack.h"

#include <string>
#include <utility>

#include "content/assets_manager.h"
#include "content/locale_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "ui/game_model.h"
#include "ui/pack_view_container.h"
#include "ui/puzzles_galery_view.h"
#include "ui/rewarded_ads.h"

namespace game {

ENGINE_REGISTER_COMPONENT(NestedPack, engine::Field("backgroundImage", &NestedPack::BackgroundImage),
                          engine::Field("mainImage", &NestedPack::MainImage),
                          engine::Field("label", &NestedPack::Label),
                          engine::Field("progressLabel", &NestedPack::ProgressLabel),
                          engine::Field("adButton", &NestedPack::AdButton));

namespace {

// A missing image, an empty name or a sprite that is not found leaves the template's picture in
// place.
void SetSpriteIfShipped(engine::Image* image, const engine::SharedString& spriteName) {
  if (!image || spriteName.IsNoneOrEmpty()) return;
  if (std::shared_ptr<engine::Sprite> sprite = AssetsManager::Instance().GetSpriteByName(spriteName.Str())) {
    image->SetSprite(std::move(sprite));
  }
}

}  // namespace

// Without a pack the card stays blank and its button gets no handler; ShowProgress reads PackInfo
// unchecked, so it must come after this test.
void NestedPack::Init(std::shared_ptr<PuzzlePackInfo> packInfo, const std::shared_ptr<PackProgress>& packProgress,
                      PackViewContainer* parentPackContainer) {
  PackInfo = std::move(packInfo);
  ParentPackContainer = parentPackContainer;
  if (!PackInfo) return;
  RefreshTexts();
  ShowProgress(packProgress ? packProgress->adsWatched : 0);
  if (engine::Button* button = AdButton.Get()) button->OnClick().Add([this] { OnAdClick(); });
  SetSpriteIfShipped(BackgroundImage.Get(), PackInfo->background);
  SetSpriteIfShipped(MainImage.Get(), PackInfo->packUID);
}

void NestedPack::RefreshTexts() {
  if (!PackInfo) return;
  if (engine::Text* name = Label.Get())
    name->SetText(LocaleManager::Instance().GetTitle("SID_" + PackInfo->packUID.Str()));
}

void NestedPack::OnAdClick() {
  SetAdButtonInteractable(false);
  SubscribeToAds(true);
  RewardedAds().ShowAd(kAdType, kAdPlacement, nullptr);
}

void NestedPack::OnAdCancelled() {
  SubscribeToAds(false);
  SetAdButtonInteractable(true);
}

// Listening ends before any early return, so no outcome leaves the card subscribed.
void NestedPack::OnFinishAds(bool isFinished, const std::shared_ptr<PrismoraInfo>& /*puzzleInfo*/) {
  engine::Log::Info(kOnFinishMessage);
  SubscribeToAds(false);
  if (!isFinished || !PackInfo) {
    SetAdButtonInteractable(true);
    return;
  }
  const int count = GameModel().SaveWatchedAds(PackInfo->packUID, 0);
  // With needToUnlock 3, a count of 2 shows "2/3" and frees the button, while 3 opens the pack.
  // Both sides are widened so that signed and unsigned values compare correctly.
  if (count >= static_cast<int64_t>(PackInfo->needToUnlock)) {
    CreateNestedPuzzles();
    return;
  }
  SetAdButtonInteractable(true);
  ShowProgress(count);
}

void NestedPack::CreateNestedPuzzles() {
  if (PackViewContainer* parent = ParentPackContainer.Get(); parent && PackInfo) {
    parent->CreateNestedPuzzles(PackInfo);
    if (game::PuzzlesGaleryView* gallery = parent->Gallery.Get(); gallery && parent->NestedPuzzleViews) {
      gallery->AddNestedPackButtonsToGallery(PackInfo->packUID.Str(), *parent->NestedPuzzleViews);
    }
  }
  // Destroyed last, because the steps above still read the card's PackInfo and parent.
  engine::Destroy(GetGameObject());
}

void NestedPack::SubscribeToAds(bool toSubscribe) {
  // The callbacks hold a Ref, not a bare pointer, so an answer that arrives after the card is gone
  // does nothing.
  engine::Ref<NestedPack> self(this);
  RewardedAds().Subscribe(
      [self](bool isFinished, const std::shared_ptr<PrismoraInfo>& puzzleInfo) {
        if (NestedPack* card = self.Get()) card->OnFinishAds(isFinished, puzzleInfo);
      },
      [self] {
        if (NestedPack* card = self.Get()) card->OnAdCancelled();
      },
      toSubscribe);
}

void NestedPack::SetAdButtonInteractable(bool interactable) {
  if (engine::Button* button = AdButton.Get()) button->SetInteractable(interactable);
}

void NestedPack::ShowProgress(int watched) {
  if (engine::Text* progress = ProgressLabel.Get()) {
    progress->SetText(std::to_string(watched) + "/" + std::to_string(PackInfo->needToUnlock));
  }
}

}  // namespace game

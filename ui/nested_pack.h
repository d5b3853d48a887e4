// NestedPack: the card that stands for a closed nested (bonus) pack in the middle of its parent pack's
// rows.
//
// The card shows the nested pack's name, its pictures and how many of the rewarded ads that open it the
// player has watched ("2/3"). Its ad button asks for one rewarded ad (placement "nested_pack"); the
// card listens to the ad manager only while its request is under way, so one watched ad is counted
// once. A finished, rewarded ad adds one to the pack's stored count (Game::SaveWatchedAds, which
// survives restarts); the ad that reaches the pack's `needToUnlock` opens it: the parent view builds
// the nested rows where the card stood, the gallery learns the new buttons and the card goes. An ad
// that could not be shown or was closed before its reward counts nothing and leaves the button usable.
//
// The template "NestedPack" of the general interface bundle carries this component on its root.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "settings/records/puzzle_pack_info.h"
#include "settings/records/user_profile.h"

namespace game {

class PackViewContainer;

class NestedPack : public engine::Component {
 public:
  static constexpr const char* kAdType = "rewarded";
  static constexpr const char* kAdPlacement = "nested_pack";
  static constexpr const char* kOnFinishMessage = "On Nested Ad Finish";

  // ---- set in the template ----
  engine::Ref<engine::Image> BackgroundImage;  // gets the sprite named by the pack's `background`
  engine::Ref<engine::Image> MainImage;        // gets the sprite named like the pack's UID
  engine::Ref<engine::Text> Label;             // the pack's localized name
  engine::Ref<engine::Text> ProgressLabel;     // watched / needed ads
  engine::Ref<engine::Button> AdButton;

  std::shared_ptr<PuzzlePackInfo> PackInfo;                  // the nested pack
  engine::Ref<game::PackViewContainer> ParentPackContainer;  // the view that holds the card

  void Init(std::shared_ptr<PuzzlePackInfo> packInfo, const std::shared_ptr<PackProgress>& packProgress,
            PackViewContainer* parentPackContainer);
  void OnAdClick();
  // The ad could not be shown.
  void OnAdCancelled();
  // The ad ended; `isFinished` is true when it was watched to its reward.
  void OnFinishAds(bool isFinished, const std::shared_ptr<PrismoraInfo>& puzzleInfo);
  // Opens the nested pack in the parent view and removes the card.
  void CreateNestedPuzzles();
  // Puts the name of the language in use on the label (an empty name when the table lacks it).
  void RefreshTexts();

 private:
  void SubscribeToAds(bool toSubscribe);
  void SetAdButtonInteractable(bool interactable);
  void ShowProgress(int watched);
};

}  // namespace game

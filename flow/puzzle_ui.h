// PuzzleUI: the puzzle screen, the interface over a puzzle being played.
//
// It holds the back button, the picture that tells the player to rotate, the offer of a hint for a
// rewarded ad, the solution-progress slider a granted hint reveals, and the result panel shown once the
// puzzle is complete. The main scene controller drives it: Init on its first frame, Show when the puzzle
// has appeared, HintForAdRoutine at the first drag (not at hard), HideUI at the solution, ShowResult at
// the end of the completion, Hide when the menu comes back.
//
// The hint offer (HintForAdRoutine): 2 s after the first drag the rotate picture fades out, 2 s later the
// offer fades in, whether or not a rewarded ad is ready, so that every player learns hints exist. A tap
// (or the H key while the offer shows) asks for the "hint" ad; when none is ready the player is told at
// once that no video is available now (the localized "SID_NO_ADS") and the offer stays. A watched ad
// grants a hint: the first makes the puzzle easier (Prismora::OnHintAdComplete) and shows the slider, and
// the offer comes back 2 s later; the second also turns the puzzle most of the way and locks the drag to
// the X axis, and no further offer is made. An ad closed early grants nothing and leaves the offer
// tappable; an ad that cannot be shown hides the offer for this puzzle.
//
// The solution (HideUI) closes everything of the hint at once: the offer (no longer tappable), a pending
// offer, the slider and a request whose ad has not started yet (AdsManager::CancelPendingRequest). An ad
// already on screen then grants nothing for the solved puzzle; its report is logged (kAdAfterSolveMessage).
// Show (the next puzzle) opens the hint again.
//
// Leaving: Back (the back button, the back key during play) lets the unfinished puzzle disappear and
// returns to the menu; ReturnToMenu (the result's go-on button, the back key on the result) does the same
// for the solved puzzle. The menu comes 0.1 s into the puzzle's disappearance.
//
// With `DevKeys` (the --dev-keys option) the H key grants a hint at once, as a watched ad would.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "services/ads_manager.h"
#include "settings/records/puzzle_pack_info.h"

namespace game {

class ResultPanel;

// How many hints were granted for the current puzzle.
enum class HintType : int { NONE = 0, FIRST = 1, SECOND = 2 };

class PuzzleUI : public engine::Component {
 public:
  // Seconds of each wait in the hint offer.
  static constexpr float SECONDS_BEFORE_HINT = 2.0f;
  // Seconds of an animated fade of the screen's parts.
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr std::string_view kAdType = "rewarded";
  static constexpr std::string_view kHintPlacement = "hint";
  static constexpr const char* kNoVideoSid = "SID_NO_ADS";
  static constexpr const char* kAdAfterSolveMessage = "The hint ad ended after the puzzle was solved: no hint granted";
  static constexpr const char* kNoVideoMessage = "No rewarded ad is ready for the hint: the player is told so";

  engine::Ref<engine::Button> BackButton;                  // set in the scene; has its own canvas group
  engine::Ref<game::ResultPanel> Result;                   // set in the scene
  engine::Ref<engine::CanvasGroup> BackgroundCanvasGroup;  // set in the scene
  engine::Ref<engine::Image> RotateHint;                   // set in the scene
  engine::Ref<engine::Button> HintAdButton;                // set in the scene
  engine::Ref<engine::CanvasGroup> HintAdCanvasGroup;      // set in the scene
  engine::Ref<engine::Slider> HintSlider;                  // set in the scene; its object carries the Hint
  HintType CurrentHintType = HintType::NONE;

  // Whether a rewarded ad can show now: the ad manager's AdIsReady (tests replace it).
  std::function<bool(std::string_view adType, std::string_view placement, bool hasInternet, bool sendAnalytic)>
      AdIsReady = [](std::string_view adType, std::string_view placement, bool hasInternet, bool sendAnalytic) {
        return AdsManager::Exist() && AdsManager::Instance().AdIsReady(adType, placement, hasInternet, sendAnalytic);
      };

  // The H key grants a hint at once, without an ad (development only; --dev-keys).
  static bool DevKeys;

  void Init();
  void Show();
  void Hide();
  void HideUI();
  void ShowResult(bool isFast);
  // Leaves the unfinished puzzle for the menu.
  void Back();
  // Leaves the solved puzzle for the menu.
  void ReturnToMenu();
  // Lets the current puzzle disappear; `backClick` (when set) runs 0.1 s into it. Without a puzzle it
  // runs at once.
  void ReturnToMenu(bool finished, std::function<void()> backClick);
  engine::Routine HintForAdRoutine(bool isSecondTime);

  // The hint offer's button and the ad's two outcomes.
  void OnHintAdClick();
  void OnFinishAds(bool isFinished, const std::shared_ptr<PrismoraInfo>& puzzleInfo);
  void OnAdCancelled();

  // Whether the offer is shown and tappable.
  bool IsHintOfferShown() const;
  // Whether the hint is closed for the puzzle on screen (from its solution until the next Show).
  bool IsHintClosed() const { return hintClosed_; }

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void SubscribeToAds(bool toSubscribe);
  void HideHintOffer();
  void SetHintSliderShown(bool shown);

  uint32_t offerGeneration_ = 0;  // advanced by Show and HideUI: an older offer stops at its next wait
  bool hintClosed_ = false;       // set by HideUI (the solution), cleared by Show
  bool subscribedToAds_ = false;
};

}  // namespace game

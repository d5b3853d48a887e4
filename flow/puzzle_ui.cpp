/*
 * Runs the puzzle screen's fades, buttons and hint offer, with three fields deciding what late
 * events may still do. offerGeneration_ moves on at Show, Hide and HideUI, so a HintForAdRoutine
 * from before finds itself outdated after its wait. hintClosed_ holds from HideUI to the next Show
 * and bars new offers and rewards. subscribedToAds_ marks that this screen has an ad request out.
 * A tap goes through OnHintAdClick to the ad manager, and the answer returns through OnFinishAds
 * or OnAdCancelled, which both unsubscribe first.
 */
#include "flow/puzzle_ui.h"

#include "content/locale_manager.h"
#include "core/interface_registry.h"
#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "flow/main_scene_controller.h"
#include "flow/result_panel.h"
#include "fx/tweening_ext.h"
#include "puzzle/drag_axis_lock.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_links.h"
#include "services/ads_panels.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzleUI, engine::Field("BackButton", &PuzzleUI::BackButton),
                          engine::Field("ResultPanel", &PuzzleUI::Result),
                          engine::Field("BackgroundCanvasGroup", &PuzzleUI::BackgroundCanvasGroup),
                          engine::Field("RotateHint", &PuzzleUI::RotateHint),
                          engine::Field("HintAdButton", &PuzzleUI::HintAdButton),
                          engine::Field("HintAdCanvasGroup", &PuzzleUI::HintAdCanvasGroup),
                          engine::Field("HintSlider", &PuzzleUI::HintSlider));

bool PuzzleUI::DevKeys = false;

namespace {

// Null both when no ICurrentPuzzle is found and when it has no puzzle, so callers check one
// pointer.
Prismora* CurrentPuzzle() {
  const ICurrentPuzzle* root = Find<ICurrentPuzzle>();
  return root ? root->CurrentPrismora() : nullptr;
}

// The main scene controller's GoToMenu; nothing when the scene has none.
void GoToMenu() {
  if (MainSceneController::Exist()) MainSceneController::Instance().GoToMenu();
}

}  // namespace

void PuzzleUI::Init() {
  // The handlers hold a Ref and look the screen up at each call, so one that outlives the screen
  // does nothing. Init adds the click handlers anew each time, so it must run once.
  engine::Ref<PuzzleUI> self(this);
  if (engine::Button* back = BackButton.Get()) {
    back->OnClick().Add([self] {
      if (PuzzleUI* screen = self.Get()) screen->Back();
    });
  }
  if (engine::Button* hint = HintAdButton.Get()) {
    hint->OnClick().Add([self] {
      if (PuzzleUI* screen = self.Get()) screen->OnHintAdClick();
    });
  }
  if (game::ResultPanel* result = Result.Get()) {
    result->SetCallback([self] {
      if (PuzzleUI* screen = self.Get()) screen->ReturnToMenu();
    });
  }
}

void PuzzleUI::Show() {
  // Outdates an offer routine still waiting for the previous puzzle.
  ++offerGeneration_;
  GetGameObject().SetActive(true);
  if (game::ResultPanel* result = Result.Get()) {
    if (engine::CanvasGroup* group = result->Group.Get()) TweeningExt::FadeOut(*group, true);
  }
  if (engine::CanvasGroup* background = BackgroundCanvasGroup.Get()) TweeningExt::FadeIn(*background, false);
  if (engine::Button* back = BackButton.Get()) {
    back->GetGameObject().SetActive(true);
    if (auto* group = back->GetComponent<engine::CanvasGroup>()) {
      // Hide deactivates the button but leaves its alpha as it was, so without this the fade-in
      // could start from an opaque button.
      group->SetAlpha(0);
      TweeningExt::FadeIn(*group, false);
    }
  }
  if (engine::Image* rotate = RotateHint.Get()) TweeningExt::FadeOut(*rotate, false, false);
  HideHintOffer();
  hintClosed_ = false;
  if (engine::Button* hint = HintAdButton.Get()) hint->SetInteractable(true);
  CurrentHintType = HintType::NONE;
  if (game::ResultPanel* result = Result.Get()) result->SetIsFastLabel(false);
}

void PuzzleUI::Hide() {
  ++offerGeneration_;
  GetGameObject().SetActive(false);
  if (engine::Button* back = BackButton.Get()) back->GetGameObject().SetActive(false);
  SetHintSliderShown(false);
  if (engine::CanvasGroup* background = BackgroundCanvasGroup.Get()) TweeningExt::FadeOut(*background, true);
}

void PuzzleUI::HideUI() {
  ++offerGeneration_;
  // Stops the routines started on this component; an offer routine run elsewhere ends by the
  // generation instead.
  StopAllRoutines();
  // The hint belongs to the puzzle in play: at its solution nothing of it may stay or start.
  hintClosed_ = true;
  HideHintOffer();
  SetHintSliderShown(false);
  if (engine::Button* hint = HintAdButton.Get()) hint->SetInteractable(false);
  // The subscription flag limits this to times when this screen has a request out.
  if (subscribedToAds_ && AdsManager::Exist()) AdsManager::Instance().CancelPendingRequest();
  if (engine::CanvasGroup* background = BackgroundCanvasGroup.Get()) TweeningExt::FadeOut(*background, false);
  if (engine::Button* back = BackButton.Get()) {
    engine::Ref<engine::Button> button(back);
    auto deactivate = [button] {
      if (engine::Button* b = button.Get()) b->GetGameObject().SetActive(false);
    };
    if (auto* group = back->GetComponent<engine::CanvasGroup>()) {
      // Ends a fade-in from Show that may still be running, so two tweens do not pull the same
      // alpha both ways.
      engine::Tween::KillTweensOf(*group);
      engine::FadeTo(*group, {.to = 0, .duration = kFadeSeconds, .onComplete = deactivate});
    } else {
      deactivate();
    }
  }
}

void PuzzleUI::ShowResult(bool isFast) {
  game::ResultPanel* result = Result.Get();
  if (!result) return;
  result->Init();
  if (engine::CanvasGroup* group = result->Group.Get()) TweeningExt::FadeIn(*group, false);
  result->SetIsFastLabel(isFast);
}

void PuzzleUI::Back() { ReturnToMenu(false, GoToMenu); }

void PuzzleUI::ReturnToMenu() { ReturnToMenu(true, GoToMenu); }

// Back passes finished as false and the result's button passes it as true; the flag goes on to
// Disappear unchanged.
void PuzzleUI::ReturnToMenu(bool finished, std::function<void()> backClick) {
  Prismora* puzzle = CurrentPuzzle();
  if (!puzzle) {
    // Nothing to let go of (it was already destroyed): go on at once rather than leave the player here.
    if (backClick) backClick();
    return;
  }
  puzzle->Disappear(finished, [backClick = std::move(backClick)] {
    if (backClick) backClick();
  });
}

// The first offer comes after two waits, 2 + 2 = 4 s, with the rotate picture fading between them;
// the second, after a granted hint, waits 2 s and skips that step. The screen may be gone or on
// another puzzle after a co_await, so members are then reached through stillOffered and not
// through this.
engine::Routine PuzzleUI::HintForAdRoutine(bool isSecondTime) {
  engine::Ref<PuzzleUI> self(this);
  const uint32_t generation = offerGeneration_;
  auto stillOffered = [self, generation] {
    PuzzleUI* screen = self.Get();
    return screen && screen->offerGeneration_ == generation ? screen : nullptr;
  };
  co_await engine::WaitForSeconds{SECONDS_BEFORE_HINT};
  if (!isSecondTime) {
    PuzzleUI* screen = stillOffered();
    if (!screen) co_return;
    if (engine::Image* rotate = screen->RotateHint.Get()) TweeningExt::FadeOut(*rotate, true, false);
    co_await engine::WaitForSeconds{SECONDS_BEFORE_HINT};
  }
  PuzzleUI* screen = stillOffered();
  if (!screen || screen->hintClosed_) co_return;
  if (engine::CanvasGroup* offer = screen->HintAdCanvasGroup.Get()) TweeningExt::FadeIn(*offer, false);
}

void PuzzleUI::OnHintAdClick() {
  // A tap while a request is already out is dropped, so a double tap asks for one ad.
  if (hintClosed_ || subscribedToAds_) return;
  if (!AdIsReady || !AdIsReady(kAdType, kHintPlacement, true, false)) {
    // The offer shows without an ad, so that hints are known; the tap says why none plays now.
    engine::Log::Info(kNoVideoMessage);
    if (LocaleManager::Exist()) AdsPanels::Current().ShowInfoPanel(LocaleManager::Instance().Get(kNoVideoSid));
    return;
  }
  if (engine::Button* hint = HintAdButton.Get()) hint->SetInteractable(false);
  // Subscribed before ShowAd, so an outcome reported during that call still arrives.
  SubscribeToAds(true);
  AdsManager::Instance().ShowAd(kAdType, kHintPlacement, nullptr);
}

void PuzzleUI::SubscribeToAds(bool toSubscribe) {
  // Repeated calls change nothing, which lets OnDestroy and both outcomes unsubscribe without
  // checking.
  if (toSubscribe == subscribedToAds_) return;
  // Unsubscribing needs no ad manager made for it (at teardown there may be none left).
  if (!toSubscribe && !AdsManager::Exist()) {
    subscribedToAds_ = false;
    return;
  }
  subscribedToAds_ = toSubscribe;
  // One expression makes both handlers, so that the removal names the same callables as the subscription.
  engine::Ref<PuzzleUI> self(this);
  AdsManager::Instance().Subscribe(
      [self](bool isFinished, const std::shared_ptr<PrismoraInfo>& puzzleInfo) {
        if (PuzzleUI* screen = self.Get()) screen->OnFinishAds(isFinished, puzzleInfo);
      },
      [self] {
        if (PuzzleUI* screen = self.Get()) screen->OnAdCancelled();
      },
      toSubscribe);
}

void PuzzleUI::OnFinishAds(bool isFinished, const std::shared_ptr<PrismoraInfo>& /*puzzleInfo*/) {
  SubscribeToAds(false);
  if (hintClosed_) {
    // The ad was on screen when the puzzle was solved: its reward is for a puzzle that no longer needs it.
    engine::Log::Info(kAdAfterSolveMessage);
    return;
  }
  if (isFinished) {
    // NONE becomes FIRST, and FIRST or SECOND becomes SECOND, so the count stops at two. It
    // advances before the steps below because they branch on the new value: only FIRST starts
    // another offer, only SECOND locks the axis.
    CurrentHintType = CurrentHintType == HintType::NONE ? HintType::FIRST : HintType::SECOND;
    SetHintSliderShown(true);
    if (Prismora* puzzle = CurrentPuzzle()) {
      puzzle->OnHintAdComplete();
      if (CurrentHintType == HintType::SECOND) puzzle->LockAxisForHint(EDragAxisLock::X);
    }
    if (CurrentHintType == HintType::FIRST) StartRoutine(HintForAdRoutine(true));
    HideHintOffer();
  }
  // Reached after an unfinished ad too: the offer is then still up and can be tapped again.
  if (engine::Button* hint = HintAdButton.Get()) hint->SetInteractable(true);
}

void PuzzleUI::OnAdCancelled() {
  SubscribeToAds(false);
  HideHintOffer();
  // A cancel that arrives after the solution must not make the button live again, so hintClosed_
  // decides.
  if (engine::Button* hint = HintAdButton.Get()) hint->SetInteractable(!hintClosed_);
}

bool PuzzleUI::IsHintOfferShown() const {
  const engine::CanvasGroup* offer = HintAdCanvasGroup.Get();
  // True from the first visible moment of a fade-in, provided the group already takes input.
  return offer && offer->GetAlpha() > 0 && offer->IsInteractable();
}

void PuzzleUI::HideHintOffer() {
  if (engine::CanvasGroup* offer = HintAdCanvasGroup.Get()) TweeningExt::FadeOut(*offer, true);
}

void PuzzleUI::SetHintSliderShown(bool shown) {
  if (engine::Slider* slider = HintSlider.Get()) slider->GetGameObject().SetActive(shown);
}

void PuzzleUI::Update() {
  if (!GetEngine().GetInput().WasKeyPressed(engine::Key::H)) return;
  Prismora* puzzle = CurrentPuzzle();
  // Keeps both key paths to an unsolved puzzle with fewer than two hints granted.
  if (!puzzle || puzzle->IsSolved || hintClosed_ || CurrentHintType == HintType::SECOND) return;
  if (DevKeys) {
    engine::Log::Info("Dev key H: a hint as after a watched ad");
    // Null is fine as the info here, because OnFinishAds does not read it.
    OnFinishAds(true, nullptr);
    return;
  }
  // The player's key for the offer on screen: the same request as a tap on it.
  const engine::Button* hint = HintAdButton.Get();
  if (IsHintOfferShown() && hint && hint->Interactable()) OnHintAdClick();
}

void PuzzleUI::OnDestroy() { SubscribeToAds(false); }

}  // namespace game

/*
 * Runs the tutorial as a chain of screens, each built around one puzzle that replaces the one
 * before. Start builds screen 0; from then on a click starts a routine that covers the view,
 * builds the screen ScreenIdx points to, moves the index on and uncovers. Guided screens hide the
 * next button and hang handlers on the puzzle's events, and the solve-end handler either brings
 * the button back or ends the tutorial. Those handlers hold a plain pointer to this component, so
 * they must come off the puzzle before the component goes.
 */
#include "flow/tutorial_start_screen.h"

#include <algorithm>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/locale_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template_document.h"
#include "engine/core/engine.h"
#include "engine/math/euler.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "flow/main_scene_controller.h"
#include "fx/reduced_motion.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "services/analytics_manager.h"
#include "ui/game_model.h"
#include "ui/loader_between.h"
#include "ui/ui_manager.h"

namespace game {

// The quoted names are the keys the template's data uses for these fields, so a renamed key needs
// the same change in the template.
ENGINE_REGISTER_COMPONENT(TutorialStartScreen, engine::Field("nextButton", &TutorialStartScreen::NextButton),
                          engine::Field("CanvasGroup", &TutorialStartScreen::Group),
                          engine::Field("TitleLabel", &TutorialStartScreen::TitleLabel),
                          engine::Field("HintLabel", &TutorialStartScreen::HintLabel),
                          engine::Field("HandAnimator", &TutorialStartScreen::HandAnimator),
                          engine::Field("PlumeAnimator", &TutorialStartScreen::PlumeAnimator),
                          engine::Field("GreenColor", &TutorialStartScreen::GreenColor),
                          engine::Field("InnerImage", &TutorialStartScreen::InnerImage),
                          engine::Field("WhiteImage", &TutorialStartScreen::WhiteImage),
                          engine::Field("ButtonGradient", &TutorialStartScreen::ButtonGradient));

namespace {

constexpr const char* kHintSid = "SID_TUTOR_HINT_";
constexpr const char* kTitleSid = "SID_TUTOR_HINT_T_";

// Without a locale manager the text id itself is shown, so a label is never left waiting for one.
std::string Localized(const std::string& sid) {
  return LocaleManager::Exist() ? LocaleManager::Instance().Get(sid) : sid;
}

// Entry `Index` of `list`, or `fallback` when there is none or it names nothing.
StrPair EntryOr(const RecordList<StrPair>& list, int index, const StrPair& fallback) {
  // A null list, a negative index and an index past the end all give the fallback; a list of 2
  // entries serves indices 0 and 1, and screen 2 gets the fallback.
  if (!list || index < 0 || index >= static_cast<int>(list->Count())) return fallback;
  const std::shared_ptr<StrPair>& entry = (*list)[static_cast<size_t>(index)];
  // One empty half rejects the whole pair, so a configured half is never mixed with a half of the
  // fallback.
  if (!entry || entry->first.IsNoneOrEmpty() || entry->second.IsNoneOrEmpty()) return fallback;
  return *entry;
}

}  // namespace

// With a null parent and no main canvas, the copy is still made, with no parent at all.
TutorialStartScreen* TutorialStartScreen::Create(engine::Engine& engine, engine::Transform* parent) {
  std::shared_ptr<engine::TemplateDocument> document = AssetsManager::Instance().GetGeneralUITemplate(kTemplateName);
  if (!document) return nullptr;
  bool underCanvas = false;
  if (!parent) {
    if (engine::Canvas* canvas = UIManager::Instance().MainCanvas()) {
      parent = &canvas->GetTransform();
      underCanvas = true;
    }
  }
  engine::GameObject* copy = engine::Instantiate(engine, *document, parent);
  if (!copy) return nullptr;
  // Straight under the canvas it goes first, beneath the loader that covers each change of screen.
  if (underCanvas) copy->GetTransform().SetAsFirstSibling();
  auto* screen = copy->GetComponent<TutorialStartScreen>();
  // The copy already exists by now, so it is destroyed here; otherwise a null result would leave a
  // stray object behind.
  if (!screen) engine::Destroy(*copy);
  return screen;
}

StrPair TutorialStartScreen::GetSelfSolvable(int index, const std::shared_ptr<TutorialSettings>& tSettings) const {
  return EntryOr(tSettings ? tSettings->selfSolvables : nullptr, index, Default);
}

StrPair TutorialStartScreen::GetTutorPuzzle(int index, const std::shared_ptr<TutorialSettings>& tSettings) const {
  return EntryOr(tSettings ? tSettings->tutorPuzzles : nullptr, index, Default);
}

// Takes 0.8 picture sizes off the half height and clamps the rest to 0..2.5. For a picture of 4, a
// half height of 6 leaves 2.8 and gives 2.5, 5 gives 1.8, and 3 leaves -0.2 and gives 0, the
// middle of the view.
float TutorialStartScreen::SelfSolvingHeight(float halfHeight, float pictureSize) {
  const float room = halfHeight - pictureSize * kSelfSolvingMargin;
  return std::clamp(room, 0.0f, kSelfSolvingHeight);
}

std::shared_ptr<TutorialSettings> TutorialStartScreen::Settings() const {
  const std::shared_ptr<GeneralSettings>& settings = ConfigManager::Instance().General;
  return settings ? settings->tutorial : nullptr;
}

void TutorialStartScreen::Start() {
  // The tutorial plays the catalogue's puzzles: without the root manager (a look at the template on its
  // own) the screen stays as authored.
  if (!GameModelExists()) return;
  if (engine::Button* next = NextButton.Get()) {
    // The click handler keeps a Ref rather than `this`, so a click that arrives after the screen
    // is destroyed does nothing.
    engine::Ref<TutorialStartScreen> self(this);
    next->OnClick().Add([self] {
      if (TutorialStartScreen* screen = self.Get()) screen->OnNextClick();
    });
  }
  ShowPlume(false);
  BuildScreen(0);
  // Screen 0 was built directly, without the loader, so the first click must build screen 1.
  ScreenIdx = 1;
}

namespace {

// The landscape placement: the next button's right edge this far from the screen's, centred a little
// below the middle; the hand keeps its authored offset from the button.
constexpr glm::vec2 kLandscapeButtonOffset{-60, -120};

}  // namespace

// Checked every frame, so a rotated or resized screen is followed without any event; the early
// return on an unchanged shape keeps this cheap.
void TutorialStartScreen::LateUpdate() { FitToScreenShape(); }

void TutorialStartScreen::FitToScreenShape() {
  auto* root = engine::RectTransform::From(&GetTransform());
  engine::Button* next = NextButton.Get();
  auto* button = next ? engine::RectTransform::From(&next->GetTransform()) : nullptr;
  engine::Animator* handAnimator = HandAnimator.Get();
  auto* hand = handAnimator ? engine::RectTransform::From(&handAnimator->GetTransform()) : nullptr;
  if (!root || !button) return;
  const auto take = [](const engine::RectTransform& rect) {
    return Placement{rect.AnchorMin(), rect.AnchorMax(), rect.Pivot(), rect.AnchoredPosition()};
  };
  const auto put = [](engine::RectTransform& rect, const Placement& place) {
    rect.SetAnchors(place.anchorMin, place.anchorMax);
    rect.SetPivot(place.pivot);
    rect.SetAnchoredPosition(place.position);
  };
  // The authored places must be read before the first `put`, since a later read would take the
  // landscape placement for the authored one and portrait could not be restored.
  if (!placementTaken_) {
    authoredButton_ = take(*button);
    if (hand) authoredHand_ = take(*hand);
    placementTaken_ = true;
  }
  const glm::vec2 size = root->GetRect().Size();
  const bool landscape = size.x > size.y;
  // Placement is written just when the shape flips. The flag starts as portrait, so a screen that
  // opens in portrait keeps the template's placement untouched. A square counts as portrait.
  if (landscape == placedForLandscape_) return;
  placedForLandscape_ = landscape;
  if (!landscape) {
    put(*button, authoredButton_);
    if (hand) put(*hand, authoredHand_);
    return;
  }
  const glm::vec2 buttonSize = button->GetRect().Size();
  // Anchor and pivot both lie at the middle of the right edge, so the button's right side stays 60
  // units from the screen's edge whatever the widths are.
  const Placement side{{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, kLandscapeButtonOffset};
  put(*button, side);
  if (hand) {
    // The authored hand sits at this offset from the button's bottom middle.
    const glm::vec2 fromButton = authoredHand_.position - authoredButton_.position;
    // From the right-middle pivot, half the width left and half the height down. A button of 400
    // by 120 gives (-60 - 200, -120 - 60) = (-260, -180).
    const glm::vec2 buttonBottomMiddle = kLandscapeButtonOffset + glm::vec2(-buttonSize.x / 2, -buttonSize.y / 2);
    put(*hand, {{1, 0.5f}, {1, 0.5f}, authoredHand_.pivot, buttonBottomMiddle + fromButton});
  }
}

void TutorialStartScreen::OnNextClick() {
  // The flag is set before the routine starts, so a second tap cannot start another change and
  // skip a screen. At index 6 nothing is left to build.
  if (changing_ || ScreenIdx >= kScreens) return;
  SetHand(false);
  changing_ = true;
  StartRoutine(ChangeScreenRoutine());
}

// Both waits can outlast the screen or the loader, so each is reached through a Ref and looked up
// again after a wait; `this` must not be used past one. With no loader the change simply happens
// uncovered.
engine::Routine TutorialStartScreen::ChangeScreenRoutine() {
  engine::Ref<TutorialStartScreen> self(this);
  engine::Ref<game::LoaderBetween> loader = UIManager::Instance().Loader;
  if (game::LoaderBetween* cover = loader.Get()) co_await cover->Show();
  TutorialStartScreen* screen = self.Get();
  if (!screen) co_return;
  screen->BuildScreen(screen->ScreenIdx);
  // ShowPlume picks its pose from ScreenIdx, so it has to run before the increment, while the
  // index still names the screen just built.
  if (screen->ScreenIdx >= kSelfSolvingScreens) screen->ShowPlume(true);
  ++screen->ScreenIdx;
  if (game::LoaderBetween* cover = loader.Get()) co_await cover->Hide();
  if (TutorialStartScreen* after = self.Get()) after->changing_ = false;
}

void TutorialStartScreen::BuildScreen(int i) {
  if (i < kSelfSolvingScreens) {
    BuildSelfSolvingScreen(i);
    return;
  }
  // The button is recoloured on the way into the first guided screen and nothing sets it back, so
  // the later screens inherit the look. Building screen 4 or 5 directly would skip it.
  if (i == kSelfSolvingScreens) {
    if (engine::GameObject* white = WhiteImage.Get()) white->SetActive(true);
    if (engine::Image* inner = InnerImage.Get()) inner->SetColor(GreenColor);
    if (engine::Image* gradient = ButtonGradient.Get()) {
      // The gradient picture goes: one flat colour, the green of the inner image, over the button.
      gradient->SetSprite(nullptr);
      gradient->SetColor(GreenColor);
    }
  }
  BuildGuidedScreen(i);
}

void TutorialStartScreen::DestroyCurrentPuzzle() {
  if (Prismora* puzzle = CurrentPrismora.Get()) engine::Destroy(puzzle->GetGameObject());
  // Cleared at once, so Unsubscribe and the other handlers see no puzzle until the next one is
  // assigned.
  CurrentPrismora = nullptr;
}

void TutorialStartScreen::SetHand(bool play) {
  engine::Animator* hand = HandAnimator.Get();
  if (!hand) return;
  hand->GetGameObject().SetActive(play);
  hand->SetEnabled(play && !ReducedMotion::IsOn);  // with reduced motion the hand points without pulsing
}

void TutorialStartScreen::SetHint(const std::string& sid) {
  if (engine::Text* hint = HintLabel.Get()) hint->SetText(Localized(sid));
}

void TutorialStartScreen::BuildSelfSolvingScreen(int i) {
  DestroyCurrentPuzzle();
  CurrentPrismora = GameModel().LoadAndCreateSelfSolvable(GetSelfSolvable(i, Settings()));
  SetHint(kHintSid + std::to_string(i));
  if (engine::Text* title = TitleLabel.Get()) {
    title->GetGameObject().SetActive(true);
    title->SetText(Localized(kTitleSid + std::to_string(i)));
  }
  if (Prismora* puzzle = CurrentPrismora.Get()) {
    const engine::Camera* camera = engine::Camera::Main();
    // Without an orthographic main camera a half height of 5 is assumed, which puts the picture of
    // 4 at height 1.8.
    const float halfHeight = camera && camera->IsOrthographic() ? camera->OrthographicSize() : 5.0f;
    puzzle->GetTransform().SetPosition({0, SelfSolvingHeight(halfHeight, 4.0f), 0});
  }
  SetHand(true);
}

void TutorialStartScreen::BuildGuidedScreen(int i) {
  DestroyCurrentPuzzle();
  if (engine::CanvasGroup* group = Group.Get()) group->SetAlpha(1);
  const StrPair pair = GetTutorPuzzle(i - kSelfSolvingScreens, Settings());
  if (MainSceneController::Exist()) MainSceneController::Instance().SetIndexAndPack(i - kSelfSolvingScreens);
  // Screens 3, 4 and 5 read list entries 0, 1 and 2, while the second argument is one higher: 1, 2
  // and 3.
  CurrentPrismora = GameModel().LoadAndCreateTutorPuzzle(pair, i - 2);
  AnalyticsManager::Instance().LevelStart(i - kSelfSolvingScreens, 0);
  Prismora* puzzle = CurrentPrismora.Get();
  if (puzzle) {
    if (auto* drag = puzzle->GetGameObject().GetComponent<DragAndRotate>()) {
      drag->OnFirstDragEvent.Add(this, &TutorialStartScreen::OnFirstDrag);
    }
  }
  if (engine::Button* next = NextButton.Get()) next->GetGameObject().SetActive(false);
  if (engine::Text* title = TitleLabel.Get()) title->GetGameObject().SetActive(false);
  if (engine::Text* hint = HintLabel.Get()) {
    glm::vec3 place = kGuidedHintPosition;
    const auto* area = engine::RectTransform::From(&GetTransform());
    auto* box = engine::RectTransform::From(&hint->GetTransform());
    if (area && box) {
      // Taken once, before the column size can overwrite it, so a guided screen built in portrait
      // after one in landscape gets the authored size back.
      if (guidedHintSize_ == glm::vec2(0.0f)) guidedHintSize_ = box->SizeDelta();
      const glm::vec2 screen = area->GetRect().Size();
      if (screen.x > screen.y) {
        // Beside the puzzle, never under its pieces.
        box->SetSizeDelta(kGuidedHintColumn);
        // The column's centre: on a screen 1920 wide, -960 + 30 + 210 = -720.
        place = {-screen.x * 0.5f + kGuidedHintInset + kGuidedHintColumn.x * 0.5f, 0, 0};
      } else {
        box->SetSizeDelta(guidedHintSize_);
        // A short screen keeps the whole hint inside it, below the centre all the same.
        const float lowest = box->GetRect().Size().y * 0.5f - screen.y * 0.5f;
        // The height is raised as far as the screen's bottom demands, but never above the centre.
        // A hint 200 high on a screen 1200 high has its lowest centre at 100 - 600 = -500, so -700
        // becomes -500; at 1920 high the limit is -860 and -700 stands.
        place.y = std::min(0.0f, std::max(place.y, lowest));
      }
    }
    hint->GetTransform().SetLocalPosition(place);
    hint->SetAlpha(0);
    // A fade out from the previous solve may still be running and would pull the alpha against the
    // new fade in.
    engine::Tween::KillTweensOf(*hint);
    engine::FadeTo(*hint, {.to = 1, .duration = kHintFadeSeconds});
  }
  SetHint(kHintSid + std::to_string(i));
  if (!puzzle) return;
  // The controller's completion (store the solve, the state RESULT), which the root manager subscribed
  // when it made the puzzle, runs before this screen's.
  puzzle->EventOnPuzzleSolve.Add(this, &TutorialStartScreen::OnPuzzleSolve);
  // The last screen gets a different end handler: it closes the tutorial instead of bringing the
  // next button back.
  if (i == kScreens - 1) {
    puzzle->EventOnPuzzleSolveEnd.Add(this, &TutorialStartScreen::OnTutorialEnd);
  } else {
    puzzle->EventOnPuzzleSolveEnd.Add(this, &TutorialStartScreen::OnPuzzleSolveEnd);
  }
}

void TutorialStartScreen::ShowPlume(bool play) {
  engine::Animator* plume = PlumeAnimator.Get();
  if (!plume) return;
  engine::Transform& place = plume->GetTransform();
  // Placed while stopped: the animation takes the pose it starts from.
  plume->SetEnabled(false);
  // Index 3 has no case here and keeps the pose the plume already has.
  if (ScreenIdx == 4) {
    place.SetLocalPosition({-10, 360, 0});
    place.SetLocalRotation(engine::Euler(0, 0, -90));
  } else if (ScreenIdx == 5) {
    place.SetLocalPosition({260, 400, 0});
    place.SetLocalRotation(engine::Euler(0, 0, -135));
  }
  plume->GetGameObject().SetActive(play);
  // With reduced motion the plume is still shown, but stands still in its pose.
  plume->SetEnabled(play && !ReducedMotion::IsOn);
}

// Hides the pointer at the first drag and takes itself off the event.
void TutorialStartScreen::OnFirstDrag() {
  if (Prismora* puzzle = CurrentPrismora.Get()) {
    if (auto* drag = puzzle->GetGameObject().GetComponent<DragAndRotate>()) {
      drag->OnFirstDragEvent.Remove(this, &TutorialStartScreen::OnFirstDrag);
    }
  }
  ShowPlume(false);
}

void TutorialStartScreen::OnPuzzleSolve(const std::shared_ptr<PrismoraInfo>& /*puzzleInfo*/, bool /*IsFast*/,
                                        uint8_t /*Difficulty*/) {
  if (Prismora* puzzle = CurrentPrismora.Get())
    puzzle->EventOnPuzzleSolve.Remove(this, &TutorialStartScreen::OnPuzzleSolve);
  if (engine::Text* hint = HintLabel.Get()) {
    // A puzzle solved within the hint's half second of fading in would otherwise have two fades
    // working on one alpha.
    engine::Tween::KillTweensOf(*hint);
    engine::FadeTo(*hint, {.to = 0, .duration = kHintFadeSeconds});
  }
}

void TutorialStartScreen::OnPuzzleSolveEnd(const std::shared_ptr<PrismoraInfo>& /*puzzleInfo*/, bool /*IsFast*/,
                                           uint8_t /*Difficulty*/) {
  // The solved puzzle stays on view; it is destroyed when the next screen is built.
  Unsubscribe();
  if (engine::Button* next = NextButton.Get()) next->GetGameObject().SetActive(true);
  SetHand(true);
}

void TutorialStartScreen::OnTutorialEnd(const std::shared_ptr<PrismoraInfo>& /*puzzleInfo*/, bool /*IsFast*/,
                                        uint8_t /*Difficulty*/) {
  Unsubscribe();
  // Raised before the destroy call, so listeners receive a screen that still exists.
  OnTutorialCompleteAction.Invoke(this);
  engine::Destroy(GetGameObject());
}

// Removes both end handlers without checking which one this screen added, so it serves every
// guided screen. It also takes the main scene controller's end handler off the puzzle, which
// matters to anyone relying on that handler afterwards.
void TutorialStartScreen::Unsubscribe() {
  Prismora* puzzle = CurrentPrismora.Get();
  if (!puzzle) return;
  puzzle->EventOnPuzzleSolve.Remove(this, &TutorialStartScreen::OnPuzzleSolve);
  puzzle->EventOnPuzzleSolveEnd.Remove(this, &TutorialStartScreen::OnPuzzleSolveEnd);
  puzzle->EventOnPuzzleSolveEnd.Remove(this, &TutorialStartScreen::OnTutorialEnd);
  if (MainSceneController::Exist()) {
    puzzle->EventOnPuzzleSolveEnd.Remove(&MainSceneController::Instance(), &MainSceneController::OnPuzzleSolveEnd);
  }
  if (auto* drag = puzzle->GetGameObject().GetComponent<DragAndRotate>()) {
    drag->OnFirstDragEvent.Remove(this, &TutorialStartScreen::OnFirstDrag);
  }
}

// The puzzle can outlive this screen, as it does after the last one, and its events would then
// call into a destroyed component.
void TutorialStartScreen::OnDestroy() { Unsubscribe(); }

}  // namespace game

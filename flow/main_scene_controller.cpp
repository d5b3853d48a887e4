/*
 * Runs the main scene as a set of coroutines that cover the screen with the loader, destroy or
 * create content beneath it and uncover it again. A load goes from LoadPuzzle through
 * LoadPuzzleRoutine to CreatePuzzleRoutine; after that the puzzle's own events call the handlers
 * here for the first drag, the solve and the end of the completion. The current state and puzzle
 * live in the game model, while the index, difficulty and save key are members that a load
 * prepares and later steps read. Objects that can vanish during a wait are held by engine::Ref and
 * looked up again afterwards.
 */
#include "flow/main_scene_controller.h"

#include <algorithm>
#include <chrono>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template_document.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "flow/menu_ui.h"
#include "flow/next_puzzle_animator.h"
#include "flow/puzzle_ui.h"
#include "flow/roll_guide.h"
#include "flow/tutorial_start_screen.h"
#include "fx/reduced_motion.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "services/analytics_manager.h"
#include "ui/choose_difficulty_panel.h"
#include "ui/game_model.h"
#include "ui/loader_between.h"
#include "ui/puzzle_button_view.h"
#include "ui/puzzles_galery_view.h"
#include "ui/ui_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MainSceneController, engine::Field("MenuUI", &MainSceneController::Menu),
                          engine::Field("PuzzleUI", &MainSceneController::PuzzleScreen),
                          engine::Field("LoaderBetween", &MainSceneController::Loader),
                          engine::Field("NextPuzzleAnimator", &MainSceneController::NextPuzzleAnimation),
                          engine::Field("PSolveVFX", &MainSceneController::PSolveVFX),
                          engine::Field("PuzzleSolvedVFX", &MainSceneController::PuzzleSolvedVFX));

namespace {

constexpr const char* kPack0 = "pack_0";

}  // namespace

engine::SharedString MainSceneController::HostPackKey(const PrismoraInfo& puzzleInfo) {
  // The search compares addresses, so it finds a puzzle only when given the very record the
  // catalogue holds; an equal copy would give the empty key.
  for (const auto& [key, pack] : GameModel().PackInfoDict()) {
    if (!pack || !pack->puzzles || key == puzzleInfo.packUID.Str()) continue;
    for (const auto& puzzle : *pack->puzzles) {
      if (puzzle.get() == &puzzleInfo) return engine::SharedString(key);
    }
  }
  return {};
}

engine::GameObject* MainSceneController::TempPuzzleRect() const { return tempPuzzleRect_.Get(); }

void MainSceneController::Start() {
  UIManager& panels = UIManager::Instance();
  panels.Loader = Loader;
  panels.Menu = Menu;
  panels.PuzzleScreen = PuzzleScreen;
  if (game::MenuUI* menu = Menu.Get()) {
    engine::Ref<MainSceneController> self(this);
    menu->Init([self](const std::shared_ptr<PrismoraInfo>& puzzleInfo, PuzzleButtonView* button) {
      if (MainSceneController* controller = self.Get()) controller->LoadPuzzleWithDifficultyCheck(puzzleInfo, button);
    });
  }
  if (game::PuzzleUI* screen = PuzzleScreen.Get()) screen->Init();
  // LoaderBetween::Show returns early when its image is already opaque and then does not activate
  // the object, so the object is switched on here, before the first routine relies on the cover.
  if (game::LoaderBetween* loader = Loader.Get()) loader->GetGameObject().SetActive(true);
  // A store that cannot be read yet is not a newcomer's: the tutorial is not forced on its player.
  if (GameModel().NumSolvedPuzzles() > 2 || !GameModel().IsProgressKnown()) {
    GoToMenu();
    SetNextPuzzleAnimator();
  } else {
    StartTutorial();
    HideMenuUI();
  }
}

void MainSceneController::GoToMenu() {
  // ShowMenuRoutine sets MENU before its first wait, so a second request during the fade ends here
  // instead of starting a second routine.
  if (GameModel().CurrentState() == GameState::MENU) return;
  StartRoutine(ShowMenuRoutine());
}

engine::Routine MainSceneController::ShowMenuRoutine() {
  GameModel().SetCurrentState(GameState::MENU);
  if (game::LoaderBetween* loader = Loader.Get()) co_await loader->Show();
  // The old puzzle and its screen go only once the loader covers them; the menu then appears under
  // the same cover. During the tutorial the menu stays hidden.
  HidePuzzleResult();
  if (!tutorialInProgress_) {
    if (game::MenuUI* menu = Menu.Get()) menu->Show();
  }
  if (game::LoaderBetween* loader = Loader.Get()) co_await loader->Hide();
}

void MainSceneController::HidePuzzleResult() {
  if (game::PuzzleUI* screen = PuzzleScreen.Get()) screen->Hide();
  IGameModel& game = GameModel();
  if (Prismora* puzzle = game.CurrentPrismora()) {
    engine::Destroy(puzzle->GetGameObject());
    // The model's pointer is cleared along with the puzzle, so that later callers of
    // CurrentPrismora find null and not a destroyed object. With no current puzzle this step is
    // skipped, which lets the method run from any state.
    game.SetCurrentPrismora(nullptr);
  }
}

void MainSceneController::HideMenuUI() {
  if (game::MenuUI* menu = Menu.Get()) menu->Hide();
}

void MainSceneController::LoadPuzzleWithDifficultyCheck(const std::shared_ptr<PrismoraInfo>& puzzleInfo,
                                                        PuzzleButtonView* button) {
  // Without a button, or with a negative difficulty on it, no question is asked and the puzzle
  // loads at the difficulty already stored in currentPuzzleDifficulty_.
  if (!button || button->Difficulty() < 0) {
    LoadPuzzle(puzzleInfo, button);
    return;
  }
  engine::Ref<MainSceneController> self(this);
  engine::Ref<PuzzleButtonView> view(button);
  // The answer comes later, when the controller or the button may be gone. A missing controller
  // drops the load; a missing button only means loading without the flight.
  UIManager::Instance().ShowChooseDifficultyPanel(button->Difficulty(), [self, view, puzzleInfo](int difficulty) {
    MainSceneController* controller = self.Get();
    if (!controller) return;
    // The clamp keeps the value in 0 to 2 before the narrowing cast: 5 becomes 2, and -1 becomes 0
    // instead of 255.
    controller->currentPuzzleDifficulty_ = static_cast<uint8_t>(std::clamp(difficulty, 0, 2));
    controller->LoadPuzzle(puzzleInfo, view.Get());
  });
}

void MainSceneController::LoadPuzzle(const std::shared_ptr<PrismoraInfo>& puzzleInfo, PuzzleButtonView* button) {
  if (!puzzleInfo) return;
  if (game::MenuUI* menu = Menu.Get()) {
    // The index is -1 when the menu has no gallery. LoadPuzzleRoutine replaces it with the
    // button's own index when the button's puzzle is unsolved.
    currentPuzzleIndex_ = menu->GetPuzzleLevelNum(puzzleInfo->packUID.Str(), puzzleInfo->puzzleUID.Str());
  }
  StartRoutine(LoadPuzzleRoutine(puzzleInfo, engine::Ref<PuzzleButtonView>(button)));
}

// The parameters are taken by value because they are kept in the coroutine's frame; references to
// the caller's arguments could dangle after the first wait.
engine::Routine MainSceneController::LoadPuzzleRoutine(std::shared_ptr<PrismoraInfo> puzzleInfo,
                                                       engine::Ref<PuzzleButtonView> button) {
  IGameModel& game = GameModel();
  if (game.CurrentState() == GameState::PUZZLE) co_return;
  if (game.CurrentState() == GameState::RESULT) {
    // Coming from a result, the loader must be opaque before the finished puzzle is destroyed, or
    // the player would see it vanish.
    if (game::LoaderBetween* loader = Loader.Get()) co_await loader->Show();
    HidePuzzleResult();
  }
  if (!AssetsManager::Instance().HasAssetBundleDownloaded(puzzleInfo->packUID.Str())) {
    // The puzzle opens by itself once its pack's art has arrived.
    engine::Ref<MainSceneController> self(this);
    // The callback enters through LoadPuzzle again, so the state and the bundle are checked afresh
    // when the download is done.
    UIManager::Instance().ShowDownloadPopupPanel(puzzleInfo->packUID.Str(), [self, puzzleInfo, button] {
      if (MainSceneController* controller = self.Get()) controller->LoadPuzzle(puzzleInfo, button.Get());
    });
    co_return;
  }
  // The button is resolved only after the possible wait above, since it may have been destroyed
  // meanwhile.
  PuzzleButtonView* view = button.Get();
  // Only a puzzle without progress under the button's pack gets the flying copy; a solved one
  // opens under the loader alone.
  if (view && !game.GetPuzzleProgress(*puzzleInfo, engine::SharedString(view->PackName()))) {
    if (engine::Transform* safeArea = UIManager::Instance().SafeArea()) {
      engine::GameObject& copy = engine::Instantiate(view->GetGameObject(), safeArea);
      // The copy has a different parent from the button, so it is placed by Position and not by
      // the button's local coordinates.
      copy.GetTransform().SetPosition(view->GetTransform().Position());
      tempPuzzleRect_ = &copy;
      view->SetHide(true);
      // Remembered so that CreatePuzzleRoutine can show the button again if the puzzle cannot be
      // made.
      flownButton_ = view;
      StartPuzzleRectAnimation(copy);
    }
    currentPuzzleIndex_ = view->Index();
  }
  // Decides where the coming solve is stored: under the name the button reports, or, for a load
  // without a button, under the pack that HostPackKey finds.
  packToSave_ = view ? engine::SharedString(view->PackName()) : HostPackKey(*puzzleInfo);
  StartRoutine(CreatePuzzleRoutine(puzzleInfo));
}

engine::Routine MainSceneController::CreatePuzzleRoutine(std::shared_ptr<PrismoraInfo> puzzleInfo) {
  IGameModel& game = GameModel();
  // Set before the first wait, so that another load asked for during the fade meets PUZZLE in
  // LoadPuzzleRoutine and is dropped.
  game.SetCurrentState(GameState::PUZZLE);
  if (game::LoaderBetween* loader = Loader.Get()) co_await loader->Show();
  // The flight ends here whether or not its tweens have finished, because the loader now covers
  // the copy.
  if (engine::GameObject* copy = tempPuzzleRect_.Get()) engine::Destroy(*copy);
  tempPuzzleRect_ = nullptr;
  Prismora* puzzle = game.LoadAndCreatePuzzle(puzzleInfo, currentPuzzleDifficulty_, false, 0);
  if (!puzzle) {
    // The bundle is there but the puzzle could not be made (the line that says why is logged where it was
    // found): back to a working menu, the button that flew shown again and usable.
    if (PuzzleButtonView* view = flownButton_.Get()) view->SetHide(false);
    flownButton_ = nullptr;
    currentPuzzleDifficulty_ = 0;
    game.SetCurrentState(GameState::LOADING);
    // The loader is still opaque at this point. ShowMenuRoutine's Show therefore returns at once
    // and its Hide does the uncovering, which is why this routine can end without calling Hide.
    GoToMenu();
    co_return;
  }
  flownButton_ = nullptr;
  SubscribeToPuzzle();
  HideMenuUI();
  AnalyticsManager::Instance().LevelStart(CurrentPuzzleIndex(), CurrentPuzzleDifficulty());
  if (game::LoaderBetween* loader = Loader.Get()) co_await loader->Hide();
}

void MainSceneController::StartPuzzleRectAnimation(engine::GameObject& copy) {
  // With reduced motion the copy stays where the button was; the loader's fade covers the change.
  if (ReducedMotion::IsOn) return;
  engine::Transform& transform = copy.GetTransform();
  const glm::vec3 start = transform.LocalPosition();
  transform.SetLocalPosition({start.x, start.y, kFlightDepth});
  // The path swings outwards before it turns to the centre: from (300, 200) the bend lies at x =
  // 100 + 300 = 400 and y = 100, and the path ends at (0, 0). The depth is the same at each point,
  // so the copy does not move in z.
  const glm::vec3 bend{start.x / 3 + start.x, start.y * 0.5f, kFlightDepth};
  engine::Tween::LocalPath(transform, {.points = {bend, glm::vec3(0, 0, kFlightDepth)},
                                       .duration = kFlightSeconds,
                                       .resolution = 10,
                                       .ease = engine::Ease::OutQuart});
  engine::Tween::LocalRotate(transform,
                             {.to = glm::vec3(0, 180, 0), .duration = kFlightSeconds, .ease = engine::Ease::OutQuart});
  engine::Tween::Scale(transform, {.to = glm::vec3(6), .duration = kFlightSeconds, .ease = engine::Ease::OutQuart});
  StartRoutine(TurnOffLabelOfPuzzleRect());
}

engine::Routine MainSceneController::TurnOffLabelOfPuzzleRect() {
  // With OutQuart, 0.3 of 1.8 seconds is a sixth of the time but about 52% of the turn. A copy
  // that starts at 0 degrees has then reached some 93 of its 180 degrees, so the label goes just
  // after the copy is edge-on.
  co_await engine::WaitForSeconds{0.3f};
  // The copy may already have been destroyed by CreatePuzzleRoutine if the loader's fade was
  // shorter than this wait.
  if (engine::GameObject* copy = tempPuzzleRect_.Get()) {
    if (auto* button = copy->GetComponent<PuzzleButtonView>()) button->HideNumberLabel();
  }
}

// Takes the puzzle from the game model, so it must run after the puzzle is created. Each handler
// added here removes itself when it first fires, so it acts once per puzzle.
void MainSceneController::SubscribeToPuzzle() {
  Prismora* puzzle = GameModel().CurrentPrismora();
  if (!puzzle) return;
  puzzle->EventOnPuzzleSolve.Add(this, &MainSceneController::OnPuzzleSolved);
  puzzle->EventOnPuzzleSolveEnd.Add(this, &MainSceneController::OnPuzzleSolveEnd);
  if (auto* drag = puzzle->GetGameObject().GetComponent<DragAndRotate>()) {
    drag->OnFirstDragEvent.Add(this, &MainSceneController::OnFirstDragEvent);
  }
}

void MainSceneController::ShowPuzzleUI() {
  game::PuzzleUI* screen = PuzzleScreen.Get();
  if (!screen) return;
  screen->Show();
  // The first puzzle that asks for a roll teaches it, over the puzzle itself.
  if (Prismora* puzzle = GameModel().CurrentPrismora()) {
    RollGuide::ShowIfNeeded(GetEngine(), *puzzle, screen->GetTransform());
  }
}

void MainSceneController::OnFirstDragEvent() {
  // At difficulty 2 the hint is not started. Otherwise its routine runs on the puzzle screen and
  // not on this controller.
  if (currentPuzzleDifficulty_ != 2) {
    if (game::PuzzleUI* screen = PuzzleScreen.Get()) screen->StartRoutine(screen->HintForAdRoutine(false));
  }
  if (Prismora* puzzle = GameModel().CurrentPrismora()) {
    if (auto* drag = puzzle->GetGameObject().GetComponent<DragAndRotate>()) {
      drag->OnFirstDragEvent.Remove(this, &MainSceneController::OnFirstDragEvent);
    }
  }
}

// The first of two steps at the end of a puzzle: the controls are hidden while the completion
// plays, and the state stays PUZZLE until OnPuzzleSolveEnd.
void MainSceneController::OnPuzzleSolved(const std::shared_ptr<PrismoraInfo>& /*puzzleInfo*/, bool /*IsFast*/,
                                         uint8_t /*Difficulty*/) {
  if (Prismora* puzzle = GameModel().CurrentPrismora()) {
    puzzle->EventOnPuzzleSolve.Remove(this, &MainSceneController::OnPuzzleSolved);
  }
  if (game::PuzzleUI* screen = PuzzleScreen.Get()) screen->HideUI();
}

void MainSceneController::OnPuzzleSolveEnd(const std::shared_ptr<PrismoraInfo>& puzzleInfo, bool isFast,
                                           uint8_t difficulty) {
  IGameModel& game = GameModel();
  game.SetCurrentState(GameState::RESULT);
  if (Prismora* puzzle = game.CurrentPrismora()) {
    puzzle->EventOnPuzzleSolveEnd.Remove(this, &MainSceneController::OnPuzzleSolveEnd);
  }
  if (game::PuzzleUI* screen = PuzzleScreen.Get()) screen->ShowResult(isFast);
  // Without a record the result is still shown, but nothing is saved or marked in the gallery.
  if (!puzzleInfo) return;
  // Saving comes before the gallery, rate-us and next-puzzle steps, because the last two ask the
  // game model about solved puzzles and must already count this one.
  game.SaveSolvedPuzzle(*puzzleInfo, difficulty, packToSave_);
  // A later load that asks no difficulty, such as the Play button's, starts from 0 and does not
  // inherit this puzzle's choice.
  currentPuzzleDifficulty_ = 0;
  if (game::MenuUI* menu = Menu.Get()) {
    if (game::PuzzlesGaleryView* gallery = menu->Gallery.Get()) {
      // An empty save key marks the puzzle in its own pack; a non-empty one marks it in "pack_0".
      const std::string pack = packToSave_.Str().empty() ? puzzleInfo->packUID.Str() : std::string(kPack0);
      gallery->SetPuzzleSolved(pack, puzzleInfo->puzzleUID.Str(), difficulty);
    }
  }
  if (VFXDisableAfterPlay* effect = PSolveVFX.Get()) effect->PlayVFX();
  ShowRateUsIfNeed();
  SetNextPuzzleAnimator();
}

void MainSceneController::ShowRateUsIfNeed() {
  const int solved = GameModel().NumSolvedPuzzles();
  ConfigManager& config = ConfigManager::Instance();
  // Both limits must be met: with a configured count of 2 the dialog still waits for 4 solves, and
  // with 6 it waits for 6.
  if (solved < 4 || config.GetRateGame()) return;
  if (solved < config.GetNumSolvedPzRateUsShowFirstTime()) return;
  const ConfigManager::DateTime last = config.GetRateGameTime();
  const auto now = std::chrono::system_clock::now();
  // The smallest time point stands for no earlier request. It is tested first because subtracting
  // it from now would overflow. After a request, 23 hours are too few and 24 are enough.
  if (last != ConfigManager::DateTime::min() &&
      now - last < std::chrono::duration<double, std::ratio<3600>>(kRateUsIntervalHours)) {
    return;
  }
  UIManager::Instance().ShowRateUsPopupPanel(kRateUsDelaySeconds);
}

void MainSceneController::SetNextPuzzleAnimator() {
  IGameModel& game = GameModel();
  std::shared_ptr<PrismoraInfo> next = game.GetNextNotSolvedPuzzle(nullptr, false, true);
  // The search is repeated with its second flag set only when the first finds nothing. If there is
  // still no puzzle, or the gallery has no button for it, the animator is not called.
  if (!next) next = game.GetNextNotSolvedPuzzle(nullptr, true, true);
  if (!next) return;
  game::MenuUI* menu = Menu.Get();
  PuzzleButtonView* button = menu ? menu->GetNextPuzzleButtonView(*next) : nullptr;
  if (button) {
    if (game::NextPuzzleAnimator* animator = NextPuzzleAnimation.Get()) animator->SetNewActive(button);
  }
}

void MainSceneController::PlayNewSolvedVFX(engine::Transform& puzzleButtonTransform) {
  NewSolvedVFX* effect = PuzzleSolvedVFX.Get();
  if (!effect) return;
  // One effect serves all buttons by moving from one to the next. While it is still playing, a
  // copy is made under the new button, so that the running one is not pulled away.
  if (effect->IsPlaying()) {
    engine::GameObject& copy = engine::Instantiate(effect->GetGameObject(), &puzzleButtonTransform);
    if (auto* copyEffect = copy.GetComponent<NewSolvedVFX>()) copyEffect->PlayVFX(true);
    return;
  }
  engine::Transform& transform = effect->GetTransform();
  transform.SetParent(&puzzleButtonTransform, false);
  transform.SetLocalPosition(glm::vec3(0));
  effect->PlayVFX(false);
}

// For puzzles started without LoadPuzzle: a load that goes through LoadPuzzleRoutine chooses its
// own save key and would overwrite this one.
void MainSceneController::SetIndexAndPack(int index) {
  packToSave_ = engine::SharedString(kPack0);
  currentPuzzleIndex_ = index;
}

void MainSceneController::StartTutorial() { StartRoutine(StartTutorialRoutine()); }

engine::Routine MainSceneController::StartTutorialRoutine() {
  // Set before the first wait, so that the back key handler already treats the tutorial as running
  // during the fade.
  tutorialInProgress_ = true;
  if (game::LoaderBetween* loader = Loader.Get()) co_await loader->Show();
  if (std::shared_ptr<engine::TemplateDocument> document =
          AssetsManager::Instance().GetGeneralUITemplate(TutorialStartScreen::kTemplateName)) {
    engine::GameObject* copy = engine::Instantiate(GetEngine(), *document, UIManager::Instance().SafeArea());
    if (TutorialStartScreen* screen = copy ? copy->GetComponent<TutorialStartScreen>() : nullptr) {
      screen->OnTutorialCompleteAction.Add(this, &MainSceneController::OnTutorialComplete);
    }
  } else {
    // Without the tutorial's screen a newcomer gets the menu.
    engine::Log::Error("[ERROR] The template " + std::string(TutorialStartScreen::kTemplateName) + " is missing");
    // The flag must be cleared before GoToMenu, because ShowMenuRoutine leaves the menu hidden
    // while it is set.
    tutorialInProgress_ = false;
    GoToMenu();
  }
  if (game::LoaderBetween* loader = Loader.Get()) co_await loader->Hide();
}

void MainSceneController::OnTutorialComplete(TutorialStartScreen* tutorialStartScreen) {
  if (tutorialStartScreen) {
    tutorialStartScreen->OnTutorialCompleteAction.Remove(this, &MainSceneController::OnTutorialComplete);
  }
  if (game::PuzzleUI* screen = PuzzleScreen.Get()) {
    screen->Hide();
    // The object is switched on after Hide, so that it is active when ShowResult runs.
    screen->GetGameObject().SetActive(true);
    screen->ShowResult(true);
  }
  // From here the back key can leave the result again, and ShowMenuRoutine shows the menu.
  tutorialInProgress_ = false;
}

}  // namespace game

#include "app/autoplay.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay_drag.h"
#include "app/text_watch.h"
#include "content/asset_bundles_download_handler.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "flow/main_scene_controller.h"
#include "flow/menu_ui.h"
#include "flow/puzzle_ui.h"
#include "flow/result_panel.h"
#include "flow/roll_guide.h"
#include "flow/tutorial_start_screen.h"
#include "game/game.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "ui/download_bundles_panel.h"
#include "ui/loader_between.h"
#include "ui/puzzle_button_view.h"
#include "ui/puzzles_galery_view.h"
#include "ui/terms_panel.h"
#include "ui/ui_manager.h"

namespace game {

void RegisterAutoplayCommandLine(CLI::App& cli, AutoplayCommandLine& options) {
  cli.add_flag("--autoplay", options.autoplay, "Play the game by itself through the pointer, then end");
  cli.add_option("--autoplay-puzzles", options.puzzles, "With --autoplay: end after N solved puzzles (default: 3)")
      ->check(CLI::NonNegativeNumber)
      ->option_text("N");
  cli.add_flag("--autoplay-dialogs", options.dialogs, "With --autoplay: open and close each dialog first");
  cli.add_flag("--autoplay-medium", options.medium,
               "With --autoplay: after the tutorial, replay a solved puzzle at medium first");
  cli.add_flag("--autoplay-daily", options.daily, "With --autoplay: play today's puzzle first, from its tile");
}

namespace {

constexpr double kStuckSeconds = 240;
// ... and of wall time: start-up waits on files and the network, which a fixed clock outruns.
constexpr double kStuckWallSeconds = 60;
// Frames to wait after a tap, so that what it opened has come up.
constexpr int kTapCooldownFrames = 45;
// Frames a new pop-up is left to finish its opening before it is answered.
constexpr int kPanelSettleFrames = 40;
// Frames the roll guide is left on screen, as a player would read it, before a tap skips it.
constexpr int kRollGuideReadFrames = 180;
// Frames between two looks at the texts on screen (TextWatch).
constexpr int kTextWatchFrames = 10;
// Largest turn of one drag step, degrees (the puzzle's own speed limit is higher).
constexpr float kMaxTurnStep = 6.0f;

const char* DifficultyName(uint8_t difficulty) {
  switch (difficulty) {
    case 0:
      return "easy";
    case 1:
      return "medium";
    default:
      return "hard";
  }
}

bool IsShown(const engine::Component* component) {
  return component && component->IsEnabled() && component->GetGameObject().IsActiveInHierarchy();
}

// True while the full-screen loader covers or fades (its object is active exactly then).
bool Covered(const LoaderBetween* loader) { return loader && loader->GetGameObject().IsActiveInHierarchy(); }

// The screen point at the middle of a UI element (the canvas's world space is screen pixels).
glm::vec2 ScreenCentre(const engine::Component& element) {
  const auto* rect = engine::RectTransform::From(&element.GetTransform());
  if (!rect) return glm::vec2(element.GetTransform().Position());
  glm::vec3 corners[4];
  rect->GetWorldCorners(corners);
  return glm::vec2(corners[0] + corners[2]) * 0.5f;
}

engine::Button* FindButtonNamed(engine::Transform& root, std::string_view name) {
  if (root.GetGameObject().GetName() == name) {
    if (auto* button = root.GetGameObject().GetComponent<engine::Button>(); IsShown(button)) return button;
  }
  for (size_t i = 0; i < root.ChildCount(); ++i) {
    if (engine::Button* found = FindButtonNamed(*root.GetChild(i), name)) return found;
  }
  return nullptr;
}

}  // namespace

class Autoplay {
 public:
  Autoplay(engine::Engine& engine, AutoplayCommandLine options)
      : engine_(engine), options_(options), textWatch_(engine) {}

  void Step();
  int ExitCode() const { return exitCode_; }

 private:
  engine::Input& Input() { return engine_.GetInput(); }
  double Now() const { return engine_.GetClock().Time(); }
  void Push(engine::PointerEvent::Type type, glm::vec2 position) { Input().PushPointer({type, position}); }
  void Tap(glm::vec2 position, const std::string& what);
  void Progress() {
    lastProgress_ = Now();
    lastProgressWall_ = std::chrono::steady_clock::now();
  }
  bool Stuck() const {
    return Now() - lastProgress_ > kStuckSeconds &&
           std::chrono::steady_clock::now() - lastProgressWall_ > std::chrono::duration<double>(kStuckWallSeconds);
  }
  void Finish(int code, const std::string& why);

  // True once `panel` has been on top for kPanelSettleFrames of these calls (its opening is over).
  bool Settled(BasePanel& panel);
  bool AnswerPanels();
  bool PlayFromMenu();
  bool PlayTutorial();
  bool TourDialogs();
  void GoOnFromResult();
  void DragPuzzle(Prismora& puzzle);
  void EndStroke();
  void WatchForSolve();

  engine::Engine& engine_;
  AutoplayCommandLine options_;
  TextWatch textWatch_;  // checks what the player reads, every kTextWatchFrames
  int exitCode_ = 0;
  bool finished_ = false;
  double lastProgress_ = 0;
  double firstTap_ = -1;  // game time of the first tap
  std::chrono::steady_clock::time_point lastProgressWall_ = std::chrono::steady_clock::now();
  GameState lastState_ = GameState::LOADING;
  int cooldown_ = 0;
  bool upNextFrame_ = false;
  glm::vec2 tapPosition_{0.0f};
  engine::Ref<BasePanel> seenPanel_;
  int panelFrames_ = 0;
  int solved_ = 0;
  size_t tourStep_ = 0;
  bool mediumChosen_ = false;  // --autoplay-medium: medium was tapped in the difficulty dialog on top
  bool mediumSolved_ = false;  // --autoplay-medium: a medium solve is stored
  bool dailyTapped_ = false;   // --autoplay-daily: the daily tile was tapped
  int tourWaitFrames_ = 0;
  int rollGuideFrames_ = 0;  // frames the roll guide has been on screen

  // The drag under way.
  engine::Ref<Prismora> puzzle_;
  bool pressed_ = false;
  bool circling_ = false;
  int holdFrames_ = 0;
  int circleStep_ = 0;
  glm::vec2 pointer_{0.0f};
  glm::vec2 strokeStart_{0.0f};
  std::shared_ptr<PrismoraInfo> solving_;
  uint8_t solvingDifficulty_ = 0;
  // Solves the game has made whose store write has not landed yet.
  struct Solve {
    std::shared_ptr<PrismoraInfo> puzzle;
    std::string packKey;
    uint8_t difficulty = 0;
  };
  std::vector<Solve> unlanded_;
};

void Autoplay::Finish(int code, const std::string& why) {
  if (finished_) return;
  finished_ = true;
  exitCode_ = code;
  if (code == 0) {
    engine::Log::Info("Autoplay: " + why);
  } else {
    engine::Log::Error("[ERROR] Autoplay: " + why);
    std::fprintf(stderr, "prismora: autoplay: %s\n", why.c_str());
  }
  engine_.RequestQuit();
}

void Autoplay::Tap(glm::vec2 position, const std::string& what) {
  engine::Log::Info("Autoplay: tap " + what);
  if (firstTap_ < 0) firstTap_ = Now();
  Push(engine::PointerEvent::Down, position);
  tapPosition_ = position;
  upNextFrame_ = true;
  cooldown_ = kTapCooldownFrames;
  Progress();
}

void Autoplay::Step() {
  if (finished_) return;
  if (engine_.GetClock().FrameCount() % kTextWatchFrames == 0) textWatch_.Check();
  if (upNextFrame_) {
    Push(engine::PointerEvent::Up, tapPosition_);
    upNextFrame_ = false;
    return;
  }
  if (Game::Exist()) {
    const GameState state = Game::Instance().CurrentState();
    if (state != lastState_) {
      lastState_ = state;
      Progress();
    }
  }
  WatchForSolve();
  if (finished_) return;
  if (Stuck()) {
    Finish(6, "no progress for " + std::to_string(static_cast<int>(kStuckSeconds)) + " s of game time (state " +
                  (Game::Exist() ? std::string(GameStateName(Game::Instance().CurrentState())) : "none") + ")");
    return;
  }
  if (pressed_) {
    if (Prismora* puzzle = puzzle_.Get(); puzzle && !puzzle->IsSolved) {
      DragPuzzle(*puzzle);
      return;
    }
    EndStroke();
    return;
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  if (options_.dialogs && TourDialogs()) return;
  if (AnswerPanels()) return;
  if (!Game::Exist() || !MainSceneController::Exist()) return;
  if (PlayTutorial()) return;
  Game& game = Game::Instance();
  switch (game.CurrentState()) {
    case GameState::MENU:
      PlayFromMenu();
      break;
    case GameState::PUZZLE:
      if (RollGuide* guide = engine_.FindObjectOfType<RollGuide>()) {
        if (++rollGuideFrames_ >= kRollGuideReadFrames && guide->Label) {
          rollGuideFrames_ = 0;
          Tap(ScreenCentre(*guide->Label), "the roll guide away");
        }
        break;
      }
      if (Prismora* puzzle = game.CurrentPrismora()) {
        DragAndRotate* drag = puzzle->DragAndRotate();
        if (puzzle->IsInitilized && !puzzle->IsSolved && !puzzle->AppearTween.IsActive() && drag && drag->IsEnabled()) {
          DragPuzzle(*puzzle);
        }
      }
      break;
    case GameState::RESULT:
      GoOnFromResult();
      break;
    case GameState::LOADING:
      break;
  }
}

bool Autoplay::Settled(BasePanel& panel) {
  if (seenPanel_.Get() != &panel) {
    seenPanel_ = &panel;
    panelFrames_ = 0;
  }
  return ++panelFrames_ >= kPanelSettleFrames;
}

bool Autoplay::AnswerPanels() {
  if (TermsPanel* terms = engine_.FindObjectOfType<TermsPanel>()) {
    engine::Button* accept = terms->AcceptButton.Get();
    if (IsShown(accept) && accept->Interactable()) {
      if (!Settled(*terms)) return true;
      Tap(ScreenCentre(*accept), "accept on the terms");
    }
    return true;
  }
  if (!UIManager::Exist()) return false;
  UIManager& panels = UIManager::Instance();
  if (panels.Panels.empty()) return false;
  BasePanel* top = panels.Panels.back().Get();
  if (!top || top->IsClosing) return true;
  if (!Settled(*top)) return true;
  if (options_.medium && !mediumChosen_ && top->GetGameObject().GetName() == "ChooseDifficultyPanel(Clone)") {
    if (engine::Button* medium = FindButtonNamed(top->GetTransform(), "Button_1"); medium && medium->Interactable()) {
      mediumChosen_ = true;
      Tap(ScreenCentre(*medium), "medium in ChooseDifficultyPanel");
      return true;
    }
  }
  // A pack whose art is not here yet: downloaded where a download can be had, else declined below.
  if (auto* download = dynamic_cast<DownloadBundlesPanel*>(top);
      download && AssetBundlesDownloadHandler::CanDownload()) {
    engine::Button* yes = download->YesButton.Get();
    if (IsShown(yes) && yes->Interactable()) Tap(ScreenCentre(*yes), "yes in " + top->GetGameObject().GetName());
    return true;  // then waits for the download, which closes the panel
  }
  for (const char* name : {"OkButton", "CloseButton", "noButton"}) {
    if (engine::Button* button = FindButtonNamed(top->GetTransform(), name); button && button->Interactable()) {
      Tap(ScreenCentre(*button), std::string(name) + " of " + top->GetGameObject().GetName());
      return true;
    }
  }
  return true;
}

namespace {

// One tap of the dialog tour: the button named so in the dialog on top (its template's name), or, for an
// empty dialog name, on the menu screen with no dialog open; "solved" stands for a solved puzzle's button.
struct TourStep {
  const char* dialog;
  const char* button;
};

constexpr TourStep kDialogTour[] = {
    {"", "SettingsButton"},
    {"SettingsPanel", "SoundButton"},
    {"SettingsPanel", "SoundButton"},
    {"SettingsPanel", "MusicButton"},
    {"SettingsPanel", "MusicButton"},
    {"SettingsPanel", "TapticButton"},
    {"SettingsPanel", "TapticButton"},
    {"SettingsPanel", "LanguageButton"},
    {"SettingsPanel", "RateUsButton"},
    {"RateUsPanel", "StarButton_4"},
    {"RateUsPanel", "CloseButton"},
    {"SettingsPanel", "CloseButton"},
    // The menu in the other language, then back to the first one.
    {"", "SettingsButton"},
    {"SettingsPanel", "LanguageButton"},
    {"SettingsPanel", "CloseButton"},
    {"", "solved"},
    {"ChooseDifficultyPanel", "CloseButton"},
};

// Frames the tour waits for the dialog of a step before it gives up.
constexpr int kTourPatienceFrames = 60 * 30;

}  // namespace

bool Autoplay::TourDialogs() {
  if (tourStep_ >= std::size(kDialogTour) || !MainSceneController::Exist() || !UIManager::Exist()) return false;
  MainSceneController& controller = MainSceneController::Instance();
  const LoaderBetween* loader = controller.Loader.Get();
  const bool covered = Covered(loader);
  if (Game::Instance().CurrentState() != GameState::MENU || controller.TutorialInProgress()) return false;
  if (++tourWaitFrames_ > kTourPatienceFrames) {
    Finish(6, std::string("the dialog tour waited in vain for ") +
                  (*kDialogTour[tourStep_].dialog ? kDialogTour[tourStep_].dialog : "the menu"));
    return true;
  }
  const TourStep& step = kDialogTour[tourStep_];
  UIManager& panels = UIManager::Instance();
  BasePanel* top = panels.Panels.empty() ? nullptr : panels.Panels.back().Get();
  engine::Button* target = nullptr;
  if (*step.dialog == '\0') {
    if (top || covered || !IsShown(controller.Menu.Get())) return true;
    if (std::string_view(step.button) == "solved") {
      const glm::vec2 screen = glm::vec2(Input().ScreenSize());
      for (PuzzleButtonView* view : engine_.FindObjectsOfType<PuzzleButtonView>()) {
        const glm::vec2 centre = ScreenCentre(*view);
        if (view->Difficulty() >= 0 && IsShown(view) && centre.y > screen.y * 0.2f && centre.y < screen.y * 0.8f) {
          target = view->ClickTarget.Get();
          break;
        }
      }
    } else if (engine::Canvas* canvas = panels.MainCanvas()) {
      target = FindButtonNamed(canvas->GetTransform(), step.button);
    }
  } else {
    if (!top || top->IsClosing || covered || top->GetGameObject().GetName() != std::string(step.dialog) + "(Clone)") {
      return true;
    }
    if (!Settled(*top)) return true;
    target = FindButtonNamed(top->GetTransform(), step.button);
  }
  if (!target || !target->Interactable()) return true;
  Tap(ScreenCentre(*target), std::string("dialog ") + (*step.dialog ? step.dialog : "menu") + " " + step.button);
  ++tourStep_;
  tourWaitFrames_ = 0;
  return true;
}

// The tutorial, while it runs: the next button on the self-solving screens and after each guided puzzle,
// and each guided puzzle dragged through its lock.
bool Autoplay::PlayTutorial() {
  if (!MainSceneController::Instance().TutorialInProgress()) return false;
  TutorialStartScreen* screen = engine_.FindObjectOfType<TutorialStartScreen>();
  if (!screen || screen->IsChangingScreen()) return true;
  if (Prismora* puzzle = screen->CurrentPrismora.Get(); puzzle && puzzle->IsTutor && !puzzle->IsSolved) {
    DragAndRotate* drag = puzzle->DragAndRotate();
    if (puzzle->IsInitilized && !puzzle->AppearTween.IsActive() && drag && drag->IsEnabled()) DragPuzzle(*puzzle);
    return true;
  }
  engine::Button* next = screen->NextButton.Get();
  const LoaderBetween* loader = MainSceneController::Instance().Loader.Get();
  if (IsShown(next) && next->Interactable() && !Covered(loader)) {
    Tap(ScreenCentre(*next), "next in the tutorial");
  }
  return true;
}

// The result's go-on button once it has faded in; without a puzzle screen, a tap anywhere.
void Autoplay::GoOnFromResult() {
  const PuzzleUI* screen = MainSceneController::Instance().PuzzleScreen.Get();
  const ResultPanel* result = screen ? screen->Result.Get() : nullptr;
  if (!result) {
    Tap(glm::vec2(Input().ScreenSize()) * 0.5f, "on through the result");
    return;
  }
  const engine::CanvasGroup* group = result->Group.Get();
  engine::Button* goOn = result->GoToNextPuzzleBtn.Get();
  if (IsShown(goOn) && group && group->GetAlpha() == 1 && group->IsInteractable()) {
    Tap(ScreenCentre(*goOn), "go on from the result");
  }
}

bool Autoplay::PlayFromMenu() {
  MainSceneController& controller = MainSceneController::Instance();
  MenuUI* menu = controller.Menu.Get();
  LoaderBetween* loader = controller.Loader.Get();
  if (!IsShown(menu) || Covered(loader)) return false;
  if (solved_ >= options_.puzzles) {
    Finish(0, fmt::format("done after {} solved puzzle(s), {:.1f} s of game time after the first tap", solved_,
                          firstTap_ < 0 ? 0.0 : Now() - firstTap_));
    return true;
  }
  // With --autoplay-daily, today's tile first.
  if (options_.daily && !dailyTapped_) {
    PuzzlesGaleryView* gallery = menu->Gallery.Get();
    DailyPuzzleTile* tile = gallery ? gallery->DailyTile.Get() : nullptr;
    engine::Button* open = tile ? tile->OpenButton.Get() : nullptr;
    if (!open || !IsShown(open) || !tile->Entry()) {
      Finish(6, "the menu shows no daily tile");
      return true;
    }
    dailyTapped_ = true;
    Tap(ScreenCentre(*open), "today's puzzle, " + tile->Entry()->pack + "/" + tile->Entry()->puzzle);
    return true;
  }
  // With --autoplay-medium, a solved puzzle's button first (the difficulty dialog then asks).
  if (options_.medium && !mediumSolved_) {
    const glm::vec2 screen = glm::vec2(Input().ScreenSize());
    for (PuzzleButtonView* view : engine_.FindObjectsOfType<PuzzleButtonView>()) {
      const glm::vec2 centre = ScreenCentre(*view);
      if (view->Difficulty() >= 0 && IsShown(view) && centre.y > screen.y * 0.2f && centre.y < screen.y * 0.8f) {
        mediumChosen_ = false;
        Tap(centre, "the solved puzzle's button, to replay it at medium");
        return true;
      }
    }
  }
  // The next puzzle's own button when the gallery shows it well inside the screen, else Play.
  if (std::shared_ptr<PrismoraInfo> next = Game::Instance().GetNextNotSolvedPuzzle(nullptr, false, true)) {
    const glm::vec2 screen = glm::vec2(Input().ScreenSize());
    if (PuzzleButtonView* view = menu->GetNextPuzzleButtonView(*next); view && IsShown(view)) {
      const glm::vec2 centre = ScreenCentre(*view);
      if (centre.x > 0 && centre.x < screen.x && centre.y > screen.y * 0.2f && centre.y < screen.y * 0.8f) {
        Tap(centre, "the gallery button of " + next->packUID.Str() + "/" + next->puzzleUID.Str());
        return true;
      }
    }
  }
  if (engine::Button* play = menu->PlayButton.Get(); IsShown(play) && play->Interactable()) {
    Tap(ScreenCentre(*play), "Play");
    return true;
  }
  Finish(6, "the menu offers no puzzle to play");
  return true;
}

void Autoplay::DragPuzzle(Prismora& puzzle) {
  engine::Camera* camera = engine::Camera::Main(engine_);
  DragAndRotate* drag = puzzle.DragAndRotate();
  if (!camera || !drag || !puzzle.DifficultyConfig || !puzzle.DifficultyConfig->solutionPrecision) return;
  const glm::vec2 screen = glm::vec2(Input().ScreenSize());
  // Screen pixels per world unit on the drag plane, and world units per degree of turn.
  const float pixelsPerUnit = screen.y / (2.0f * camera->OrthographicSize());
  const float unitsPerDegree = 1.0f / std::max(drag->DeltaCoef, 1e-3f);
  const glm::vec2 centre = glm::vec2(camera->WorldToScreenPoint(puzzle.GetTransform().Position()));
  if (!pressed_) {
    puzzle_ = &puzzle;
    pressed_ = true;
    holdFrames_ = 0;
    pointer_ = strokeStart_ = centre;
    solving_ = puzzle.PuzzleInfo;
    solvingDifficulty_ = puzzle.Difficulty;
    Push(engine::PointerEvent::Down, pointer_);
    return;
  }
  const FloatTriple& precision = *puzzle.DifficultyConfig->solutionPrecision;
  DragGoal goal{.precision = {precision.x, precision.y, precision.z},
                .solutionCount = puzzle.DifficultyConfig->solutionCount};
  const bool messLeft = !puzzle.IsMessSolutionAvailable || !(puzzle.MessDeltaAngle < precision.z * 0.5f);
  const DragPlan plan =
      PlanDragStep(puzzle.GetTransform().Rotation(), goal, kMaxTurnStep, circling_, circleStep_, messLeft);
  glm::vec2 turn(0.0f);
  if (plan.mode == DragPlan::Circle) {
    // Loops of small drags: the pointer goes round a circle through where it is.
    turn = plan.turn;
    ++circleStep_;
    circling_ = true;
    holdFrames_ = 0;
  } else {
    circling_ = false;
    circleStep_ = 0;
    if (plan.mode == DragPlan::Swing) {
      turn = plan.turn;
      holdFrames_ = 0;
    } else if (++holdFrames_ >= 2) {
      // Still for a frame, then let go: the release carries no speed, so the puzzle stays where it is.
      EndStroke();
      return;
    }
  }
  // A drag of (dx, dy) turns the puzzle by (dy, -dx) about the world's x and y axes (the drag follows
  // the back of the picture): a turn of (x, y) degrees is a pointer movement of (-y, x) drag units.
  glm::vec2 move = glm::vec2(-turn.y, turn.x) * unitsPerDegree * pixelsPerUnit;
  // A locked puzzle (the tutorial's) takes only the movement its lock lets through: make only that one.
  switch (drag->AxisLock) {
    case EDragAxisLock::NONE:
      break;
    case EDragAxisLock::X:
      move.y = 0;
      break;
    case EDragAxisLock::Y:
      move.x = 0;
      break;
    case EDragAxisLock::XY:
      move = glm::vec2((move.x + move.y) * 0.5f);
      break;
  }
  if (glm::length(move) <= 0.0f) return;
  pointer_ += move;
  Push(engine::PointerEvent::Move, pointer_);
  // Keep the pointer on the screen: a long turn is made in several strokes.
  if (glm::length(pointer_ - strokeStart_) > 0.3f * std::min(screen.x, screen.y) && !circling_) EndStroke();
}

void Autoplay::EndStroke() {
  if (!pressed_) return;
  Push(engine::PointerEvent::Up, pointer_);
  pressed_ = false;
  cooldown_ = 2;
}

void Autoplay::WatchForSolve() {
  if (!Game::Exist()) return;
  Game& game = Game::Instance();
  // Only a solve that is in the store's file counts: one that the store keeps for later (another
  // program holds it) is logged when its write lands, whatever the game shows by then.
  std::erase_if(unlanded_, [&](const Solve& solve) {
    if (!game.GetSaveController() || !game.GetSaveController()->IsPackStored(solve.packKey)) return false;
    ++solved_;
    Progress();
    engine::Log::Infof("Autoplay solved {}/{} at {}, {:.1f} s of game time from the start", solve.puzzle->packUID.Str(),
                       solve.puzzle->puzzleUID.Str(), DifficultyName(solve.difficulty), Now());
    if (solve.difficulty == 1) mediumSolved_ = true;
    return true;
  });
  if (!solving_ || game.CurrentState() != GameState::RESULT) return;
  const engine::SharedString pack =
      MainSceneController::Exist() ? MainSceneController::Instance().PackToSave() : engine::SharedString();
  if (!game.GetPuzzleProgress(*solving_, pack)) return;
  unlanded_.push_back({solving_, pack.IsNoneOrEmpty() ? solving_->packUID.Str() : pack.Str(), solvingDifficulty_});
  solving_ = nullptr;
  WatchForSolve();
}

std::shared_ptr<Autoplay> StartAutoplay(engine::Engine& engine, const AutoplayCommandLine& options) {
  if (!options.autoplay) return nullptr;
  auto autoplay = std::make_shared<Autoplay>(engine, options);
  std::weak_ptr<Autoplay> weak = autoplay;
  engine.AddSystem(engine::FrameStage::Input, [weak](engine::Engine&) {
    if (auto driver = weak.lock()) driver->Step();
  });
  return autoplay;
}

int AutoplayExitCode(const std::shared_ptr<Autoplay>& autoplay) { return autoplay ? autoplay->ExitCode() : 0; }

}  // namespace game

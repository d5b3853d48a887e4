// MainSceneController: runs the main scene "Main". On its first frame it hands the panel manager this
// scene's loader and screens and chooses between the tutorial (a player with at most two solved puzzles)
// and the menu; from then on it carries the player from the menu into a puzzle, through the solve to the
// result and back, driving `Game::CurrentState`:
//
//   LOADING --first frame, > 2 solved--------------> MENU     (ShowMenuRoutine)
//   LOADING --first frame, <= 2 solved-------------> LOADING  (tutorial, menu hidden)
//   MENU    --a gallery button / Play loads--------> PUZZLE   (the two loading routines)
//   PUZZLE  --back button--------------------------> MENU     (the puzzle disappears, GoToMenu)
//   PUZZLE  --the puzzle's completion ends---------> RESULT   (OnPuzzleSolveEnd)
//   RESULT  --result button / back key-------------> MENU
//   RESULT  --a puzzle load------------------------> PUZZLE   (loader over the result, then as from MENU)
//
// A load asked for while the state is PUZZLE is ignored; only one puzzle exists at a time. Every change of
// screen goes through the full-screen loader. An unsolved puzzle started from the gallery sends a copy of
// its button flying to the centre under the loader's fade-in. A puzzle whose bundle is missing opens the
// download dialog instead; one that cannot be made although its bundle is there ends the load without a
// puzzle and uncovers the menu again (logged).
//
// A manager that lives with its scene; the puzzle finds it as its IPuzzleScreen.
#pragma once

#include <cstdint>
#include <memory>

#include "core/amanager.h"
#include "engine/containers/shared_string.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "fx/new_solved_vfx.h"
#include "fx/vfx_disable_after_play.h"
#include "puzzle/puzzle_links.h"
#include "settings/records/puzzle_pack_info.h"
#include "ui/main_scene.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class LoaderBetween;
class MenuUI;
class NextPuzzleAnimator;
class PuzzleButtonView;
class PuzzleUI;
class TutorialStartScreen;

class MainSceneController : public AManager<MainSceneController, IPuzzleScreen, IMainScene>,
                            public IPuzzleScreen,
                            public IMainScene {
 public:
  // Local z of the flying copy of a gallery button, in the safe area's units.
  static constexpr float kFlightDepth = -1410;
  static constexpr float kFlightSeconds = 1.8f;
  // Rate us is asked for at most once in this many hours.
  static constexpr double kRateUsIntervalHours = 24;
  static constexpr float kRateUsDelaySeconds = 1.5f;

  engine::Ref<game::MenuUI> Menu;                             // set in the scene
  engine::Ref<game::PuzzleUI> PuzzleScreen;                   // set in the scene
  engine::Ref<game::LoaderBetween> Loader;                    // set in the scene
  engine::Ref<game::NextPuzzleAnimator> NextPuzzleAnimation;  // set in the scene
  engine::Ref<VFXDisableAfterPlay> PSolveVFX;                 // set in the scene: played when a completion ends
  engine::Ref<NewSolvedVFX> PuzzleSolvedVFX;                  // set in the scene: on a newly solved gallery button

  int CurrentPuzzleIndex() const override { return currentPuzzleIndex_; }
  void SetCurrentPuzzleIndex(int index) { currentPuzzleIndex_ = index; }
  uint8_t CurrentPuzzleDifficulty() const { return currentPuzzleDifficulty_; }
  void SetCurrentPuzzleDifficulty(uint8_t difficulty) { currentPuzzleDifficulty_ = difficulty; }
  bool TutorialInProgress() const override { return tutorialInProgress_; }
  void SetTutorialInProgress(bool value) { tutorialInProgress_ = value; }
  // The key the next solve is stored under: empty (the puzzle's own pack) or "pack_0".
  const engine::SharedString& PackToSave() const { return packToSave_; }

  void GoToMenu();
  void LoadPuzzleWithDifficultyCheck(const std::shared_ptr<PrismoraInfo>& puzzleInfo, PuzzleButtonView* button);
  void LoadPuzzle(const std::shared_ptr<PrismoraInfo>& puzzleInfo, PuzzleButtonView* button);
  void ShowPuzzleUI() override;
  void HideMenuUI();
  void OnPuzzleSolved(const std::shared_ptr<PrismoraInfo>& puzzleInfo, bool isFast, uint8_t difficulty);
  void OnPuzzleSolveEnd(const std::shared_ptr<PrismoraInfo>& puzzleInfo, bool isFast, uint8_t difficulty);
  void OnFirstDragEvent();
  void PlayNewSolvedVFX(engine::Transform& puzzleButtonTransform) override;
  void SetIndexAndPack(int index);
  void StartTutorial();
  void OnTutorialComplete(TutorialStartScreen* tutorialStartScreen);
  // Highlights the gallery button of the next puzzle to play (none: no highlight).
  void SetNextPuzzleAnimator();
  // Opens the rate-us dialog when the player has solved enough and was not asked in the last day.
  void ShowRateUsIfNeed();

  // The key of the catalogue pack that lists `puzzleInfo` when it is not the puzzle's own pack (the
  // tutorial's puzzles head the first pack's list), else empty: where a solve started without a gallery
  // button is stored, so that the next-puzzle search, which looks solves up under the listing pack,
  // counts it.
  static engine::SharedString HostPackKey(const PrismoraInfo& puzzleInfo);

  // The flying copy of a gallery button while a puzzle loads, or null.
  engine::GameObject* TempPuzzleRect() const;

 protected:
  void Start() override;

 private:
  engine::Routine ShowMenuRoutine();
  engine::Routine LoadPuzzleRoutine(std::shared_ptr<PrismoraInfo> puzzleInfo, engine::Ref<PuzzleButtonView> button);
  engine::Routine CreatePuzzleRoutine(std::shared_ptr<PrismoraInfo> puzzleInfo);
  engine::Routine TurnOffLabelOfPuzzleRect();
  engine::Routine StartTutorialRoutine();
  void StartPuzzleRectAnimation(engine::GameObject& copy);
  void HidePuzzleResult();
  void SubscribeToPuzzle();

  engine::Ref<engine::GameObject> tempPuzzleRect_;
  engine::Ref<PuzzleButtonView> flownButton_;  // the gallery button hidden while its copy flies; none after
  engine::SharedString packToSave_;
  int currentPuzzleIndex_ = -1;
  uint8_t currentPuzzleDifficulty_ = 0;
  bool tutorialInProgress_ = false;
};

}  // namespace game

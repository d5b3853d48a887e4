// Prismora: the puzzle component on every puzzle root.
//
// `Init` turns a puzzle record and a chosen difficulty into a playable puzzle: it makes the puzzle's
// own working copy of the difficulty (validated, then adjusted for medium, hard or a tutorial lock),
// chooses the start orientation, registers the puzzle with its pieces and plays the appear animation
// (scale 0.5 -> 1 and a fast-mode rotation from a flipped pose, 2 s each). Each frame it computes the
// roll angle the pieces follow: z * (1 - |sin(z * FreqMulDeg2Rad)| / k), which equals z at the N solution
// roll angles and lags between them, plus the mess offset while an easy puzzle's mess lasts. The mess
// (time, then an angle worked off by rolling the puzzle) keeps an easy puzzle from being solved too soon.
//
// Solution detection, progress and the completion sequence are in prismora_solution.cpp: once the
// appearance completes, a routine checks every `SolutionCheckingFrequency` seconds whether the
// orientation is within the working tolerances of Euler (0, 0, 0) up to the roll symmetry; on success
// the drag stops, two rotation tweens bring the puzzle upright (the pieces then close into the picture),
// the solve events fire and the picture's unframe and glare effects play.
//
// Orientation is the root's world rotation read as Euler angles (engine/math/euler.h), in [0, 360).
// Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "puzzle/drag_axis_lock.h"
#include "puzzle/piece_roll.h"
#include "puzzle/puzzle_closeness.h"
#include "settings/records/float_triple.h"
#include "settings/records/puzzle_pack_info.h"

namespace game {

class DragAndRotate;
class MeshEffectChanger;
class PuzzlePieceRotation;

// (puzzleInfo, IsFast, Difficulty)
using OnPuzzleSolveEvent = engine::Event<std::shared_ptr<PrismoraInfo>, bool, uint8_t>;

class Prismora : public engine::Component {
 public:
  // The most solution roll angles a turn may have: one per degree.
  static constexpr uint16_t kMaxSolutionCount = 360;
  // Degrees to radians, in the single precision the roll lag uses.
  static constexpr float kDeg2Rad = 0.0174532924f;
  // Duration of the appear rotation and scale, seconds.
  static constexpr float kAppearDuration = 2.0f;

  OnPuzzleSolveEvent EventOnPuzzleSolve;              // a solution was detected
  OnPuzzleSolveEvent EventOnPuzzleSolveEnd;           // the completion sequence has ended
  float SolutionCheckingFrequency = 1;                // seconds between two checks
  std::shared_ptr<PrismoraInfo> PuzzleInfo;           // shared with the catalogue; never modified here
  float FreqMulDeg2Rad = 1;                           // N * 0.5 * kDeg2Rad; 0 while appearing, completing, after a hint
  engine::Ref<engine::Transform> PuzzlePiecesParent;  // its direct children are the pieces
  engine::Ref<game::MeshEffectChanger> Effects;       // the whole-picture mesh's effects
  bool IsSolved = false;
  bool IsInitilized = false;                                 // Init has run; the per-frame step waits for it
  engine::Tween AppearTween;                                 // the running appear rotation, or none
  float GameStartedTime = 0;                                 // game time when play began
  uint8_t Difficulty = 0;                                    // chosen difficulty: 0 easy, 1 medium, 2 hard
  std::shared_ptr<game::PuzzleDifficulty> DifficultyConfig;  // this puzzle's working copy
  bool IsSelfSolvable = false;
  bool IsTutor = false;
  std::shared_ptr<FloatTriple> InitialPosition;    // start orientation, Euler degrees
  float MessTimeUntilSolutionWillBeAvailable = 0;  // seconds
  float MessDeltaAngle = 0;                        // degrees still to be worked off
  float PuzzleStartTime = 0;                       // scene time of the first frame
  float MessPrevRotation = 0;                      // roll angle at the previous frame
  bool IsMessSolutionAvailable = false;            // the mess time is over

  // ---- set-up and leaving (prismora.cpp) ----
  // Once, in the frame the puzzle was created. Returns false (and logs) for a record without any
  // difficulty: such a puzzle is left uninitialised and the caller should not show it.
  bool Init(std::shared_ptr<PrismoraInfo> puzzleInfo, uint8_t currentDifficulty, int numSolvedPuzzles,
            bool isSelfSolvable, int tutorLock);
  // Reports an abandoned level (unless finished or self-solvable), ends the hard look and grows the
  // puzzle to 1.5 over 2 s; `callback` runs 0.1 s in.
  void Disappear(bool finished, std::function<void()> callback);
  // The first drag during the appearance ends it where it stands.
  void InterruptAppear();
  void OnHintAdComplete();
  void LockAxisForHint(EDragAxisLock eDragAxisLock);
  void DisableMess();
  void RecalculateSolutionCountVariable(bool isZero);

  float PuzzlePieceRollAngle() const { return puzzlePieceRollAngle_; }
  const std::shared_ptr<PrismoraInfo>& CurrentPuzzleInfo() const { return PuzzleInfo; }
  // The DragAndRotate on this object (looked up again whenever the cached one is gone), or null.
  game::DragAndRotate* DragAndRotate();

  // ---- solution (prismora_solution.cpp) ----
  float GetSolutionProgress() const { return SolutionProgress(); }
  float SolutionProgress() const;
  bool IsSolveCombination() const;
  static glm::vec3 ClampEulersXY(glm::vec3 eulers);
  bool CheckZAxisSolution(float zRotation) const;

  // ---- steps, public for tests and tools ----
  void CalculatePuzzlePieceRollAngle();
  void UpdateSolutionTimers();
  // Gives every piece taken by Init this frame's roll (see PuzzlePieceRotation); Update runs it right
  // after the roll angle.
  void RollPieces();
  // The pieces' look of this frame (closeness feedback and back view, fx/closeness_feedback.h) and the
  // haptic tick when the closeness crosses a band; Update runs it after the roll angle.
  void UpdateLook();

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  void ConfigurateDifficulty(uint8_t currentDifficulty);
  const std::shared_ptr<game::PuzzleDifficulty>& GetPuzzleDifficulty(uint8_t currentDifficulty) const;
  static std::shared_ptr<game::PuzzleDifficulty> CopyPuzzleDifficulty(const game::PuzzleDifficulty& source);
  void ValidateCurrentDifficulty();
  std::shared_ptr<FloatTriple> GetSolutionPrecision() const;
  static std::shared_ptr<FloatTriple> ValidateInitialPosition(const std::shared_ptr<FloatTriple>& initialPosition);
  void EnableTutorLockMode(int tutorLock);
  void Appear(const FloatTriple& initialPosition, bool isSelfSolvable, float initialScale);
  void OnAppearComplete();
  void WorkOffMess();
  int SolutionCount() const;
  float GameTime() const;
  // Analytics' level type: "COLLECTION" without a level number, else the play condition's name.
  std::string LevelType(int level) const;
  void ReportLevel(const char* result);

  engine::Routine CheckSolutionRoutine();
  void MovePiecesTogether();
  void OnPuzzleSolveRoutine(bool isFast);

  friend class PuzzlePieceRotation;
  // A piece's Init hands it to this puzzle's roll loop.
  void AddPiece(PuzzlePieceRotation& piece);

  // The pieces this puzzle rolls, with their tilts in flat arrays (the frame's roll walks these, not the
  // pieces). A copy of the puzzle starts without any: its own Init takes its pieces.
  struct PieceList {
    std::vector<engine::Ref<PuzzlePieceRotation>> items;
    std::vector<glm::vec2> tiltAngles;  // per item: the x, y its tilt was built from (-1: none yet)
    QuatArrays tilts;                   // per item: Euler(x, y, 0)
    QuatArrays rotations;               // per item: this frame's local rotation under the pieces' parent
    // This frame's rolled items (index into items) and their transforms, in the items' order.
    std::vector<uint32_t> rolled;
    std::vector<engine::Transform*> rolledTransforms;
    PieceList() = default;
    PieceList(const PieceList&) {}
    PieceList& operator=(const PieceList&) { return *this; }
  };

  float puzzlePieceRollAngle_ = 0;
  bool isPlaying_ = false;  // the appearance is over: the player turns the puzzle
  ClosenessSteps closenessSteps_;
  engine::Ref<game::DragAndRotate> dragAndRotate_;
  PieceList pieces_;
};

}  // namespace game

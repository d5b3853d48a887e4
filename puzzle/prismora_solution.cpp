// Prismora: solution detection, progress and the completion sequence.
#include <cmath>

#include "core/interface_registry.h"
#include "engine/core/engine.h"
#include "engine/math/euler.h"
#include "engine/tween/tween.h"
#include "fx/mesh_effect_changer.h"
#include "fx/sound_player.h"
#include "fx/vibration.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_config.h"

namespace game {

// Brings x and y into -180..180 so that their absolute value is the tilt away from zero: 350
// becomes -10. Only one turn is added or taken off, which is enough for angles between -540 and
// 540. z is passed through untouched, because the callers reduce it by the solution step instead.
glm::vec3 Prismora::ClampEulersXY(glm::vec3 eulers) {
  for (float* angle : {&eulers.x, &eulers.y}) {
    if (*angle > 180.0f) *angle -= 360.0f;
    if (*angle < -180.0f) *angle += 360.0f;
  }
  return eulers;
}

bool Prismora::CheckZAxisSolution(float zRotation) const {
  const int N = SolutionCount();
  // With a count of 0 every roll is accepted, and leaving here also keeps the zero out of the
  // division below.
  if (N == 0) return true;
  const float r = std::fmod(zRotation, 360.0f / static_cast<float>(N));
  return std::fabs(r) < DifficultyConfig->solutionPrecision->z;
}

bool Prismora::IsSolveCombination() const {
  if (!IsMessSolutionAvailable) return false;
  const FloatTriple& precision = *DifficultyConfig->solutionPrecision;
  // The mess must be nearly worked off before the orientation counts: with a z tolerance of 10 the
  // remaining angle has to be under 5. The negated comparisons here and below also turn a NaN into
  // "not solved".
  if (!(MessDeltaAngle < precision.z * 0.5f)) return false;
  const glm::vec3 euler = ClampEulersXY(engine::EulerAngles(GetTransform().Rotation()));
  if (!(std::fabs(euler.x) < precision.x)) return false;
  if (!(std::fabs(euler.y) < precision.y)) return false;
  return CheckZAxisSolution(euler.z);
}

float Prismora::SolutionProgress() const {
  const glm::vec3 euler = ClampEulersXY(engine::EulerAngles(GetTransform().Rotation()));
  const float x = std::fabs(euler.x);
  const float y = std::fabs(euler.y);
  const int N = SolutionCount();
  if (N != 0) {
    const float c = 360.0f / static_cast<float>(N);
    const float r = std::fmod(euler.z, c);
    // The divisor is the largest sum the three errors can approach, 180 + 180 + c, so the result
    // stays within 0..1. For N = 4, x = 30, y = 15 and z = 100: c is 90, r is 10, and the progress
    // is 1 - 55 / 450, about 0.88.
    return 1.0f - (y + x + std::fabs(r)) / (c + 360.0f);
  }
  return 1.0f - (x + y) / 360.0f;
}

engine::Routine Prismora::CheckSolutionRoutine() {
  while (!IsSolved) {
    IsSolved = IsSolveCombination();
    if (IsSolved) {
      // Dragging is switched off before the closing tweens start, so that input does not work
      // against them. IsSolved is already true, so the loop ends after the next frame and
      // MovePiecesTogether runs once per routine.
      if (game::DragAndRotate* drag = DragAndRotate()) drag->SetEnabled(false);
      MovePiecesTogether();
      co_await engine::NextFrame{};
    } else {
      // Despite its name, SolutionCheckingFrequency is a wait in seconds, so a larger value means
      // fewer checks.
      co_await engine::WaitForSeconds{SolutionCheckingFrequency};
    }
  }
}

void Prismora::MovePiecesTogether() {
  // Measured now and handed on by value, so the time the tweens take cannot turn a fast solve into
  // a slow one.
  const bool isFast = !IsSelfSolvable && (GameTime() - GameStartedTime) < GetPuzzleConfig().GetFastSolutionSec();
  if (ISoundPlayer* sound = Find<ISoundPlayer>()) sound->PlaySound(SoundType::PUZZLE_CONNECT, -1, 0.0f);
  if (EventOnPuzzleSolve.HasSubscribers()) EventOnPuzzleSolve.Invoke(PuzzleInfo, isFast, Difficulty);
  RecalculateSolutionCountVariable(true);
  // Length of the second tween only. The first takes 1 second, so the whole movement lasts 2
  // seconds, or 1.3 in the tutorial; a self-solvable puzzle has zero for both.
  float time = IsTutor ? 0.3f : 1.0f;
  if (IsSelfSolvable) time = 0.0f;
  // Keeping the current z in the first target splits the movement in two: (3, -4, 120) first goes
  // to (0, 0, 120), and only then does the second tween roll it to (0, 0, 0).
  const float zl = GetTransform().LocalEulerAngles().z;
  // The callbacks can run after the puzzle is gone, so they capture this reference instead of the
  // raw pointer and test it each time.
  engine::Ref<Prismora> self = this;
  engine::Tween::Rotate(
      GetTransform(),
      {.to = glm::vec3(0.0f, 0.0f, zl), .duration = IsSelfSolvable ? 0.0f : 1.0f, .onComplete = [self, time, isFast] {
         Prismora* puzzle = self.Get();
         if (!puzzle) return;
         engine::Tween::Rotate(puzzle->GetTransform(),
                               {.to = glm::vec3(0.0f), .duration = time, .onComplete = [self, isFast] {
                                  if (Prismora* p = self.Get()) p->OnPuzzleSolveRoutine(isFast);
                                }});
       }});
  if (!IsSelfSolvable) ReportLevel("finished");
}

void Prismora::OnPuzzleSolveRoutine(bool isFast) {
  // The end event never reports a tutorial as fast, although EventOnPuzzleSolve may have done so
  // for the same solve.
  if (IsTutor || IsSelfSolvable) isFast = false;
  if (EventOnPuzzleSolveEnd.HasSubscribers()) EventOnPuzzleSolveEnd.Invoke(PuzzleInfo, isFast, Difficulty);
  if (ISoundPlayer* sound = Find<ISoundPlayer>()) {
    sound->PlaySound(SoundType::PUZZLE_SUCCESS, -1, 0.0f);
    Vibration::VibrateDefault();
  }
  game::MeshEffectChanger* effects = Effects.Get();
  if (!effects) return;
  if (IsSelfSolvable) {
    effects->SetGlareEffect();
  } else {
    effects->SetUnframeEffect(true);
  }
}

}  // namespace game

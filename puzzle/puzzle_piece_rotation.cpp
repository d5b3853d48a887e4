/*
 * Holds a piece at the tilt recorded by Init and renews only its roll. Init hands the piece to its
 * puzzle, and Update then either leaves the rolling to that puzzle's loop or falls back to Rotate.
 */
#include "puzzle/puzzle_piece_rotation.h"

#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/math/euler.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_messages.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzlePieceRotation, engine::Field("Puzzle", &PuzzlePieceRotation::Puzzle));

// driver_ is left out on purpose: the copy starts without one, so its Update keeps calling Rotate.
PuzzlePieceRotation::PuzzlePieceRotation(const PuzzlePieceRotation& other)
    : Component(other), Puzzle(other.Puzzle), InitialEulerAngles(other.InitialEulerAngles) {}

void PuzzlePieceRotation::Init(Prismora* puzzleToSet) {
  Puzzle = puzzleToSet;
  // Recorded before the null check, so a piece without a puzzle still keeps its own tilt and is
  // held at roll 0.
  InitialEulerAngles = engine::EulerAngles(GetTransform().Rotation());
  if (!Puzzle) {
    engine::Log::Error(PuzzleMessages::PieceWithoutPuzzle(GetGameObject()));
    return;
  }
  puzzleToSet->AddPiece(*this);
}

void PuzzlePieceRotation::Update() {
  const Prismora* driver = driver_.Get();
  if (driver && driver->IsActiveAndEnabled() && Puzzle.Get() == driver) {
    engine::Component::Update();  // the puzzle's loop rolls it: leave the Update list
    return;
  }
  Rotate();
}

void PuzzlePieceRotation::Rotate() {
  const Prismora* puzzle = Puzzle.Get();
  InitialEulerAngles.z = puzzle ? puzzle->PuzzlePieceRollAngle() : 0.0f;
  GetTransform().SetRotation(engine::Euler(InitialEulerAngles));
}

}  // namespace game

#include "puzzle/puzzle_piece_rotation.h"

#include "engine/assets/component_registry.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/math/euler.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_messages.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzlePieceRotation, engine::Field("Puzzle", &PuzzlePieceRotation::Puzzle));

void PuzzlePieceRotation::Init(Prismora* puzzleToSet) {
  Puzzle = puzzleToSet;
  InitialEulerAngles = engine::EulerAngles(GetTransform().Rotation());
  if (!Puzzle) engine::Log::Error(PuzzleMessages::PieceWithoutPuzzle(GetGameObject()));
}

void PuzzlePieceRotation::Rotate() {
  const Prismora* puzzle = Puzzle.Get();
  InitialEulerAngles.z = puzzle ? puzzle->PuzzlePieceRollAngle() : 0.0f;
  GetTransform().SetRotation(engine::Euler(InitialEulerAngles));
}

}  // namespace game

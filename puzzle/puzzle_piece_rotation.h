// PuzzlePieceRotation: keeps a piece's world orientation fixed apart from its roll.
//
// `Init` (called by the puzzle's Init, before the puzzle takes its start orientation) records the
// piece's world orientation as Euler angles. Each frame the piece's world rotation becomes those angles
// with z replaced by the puzzle's roll angle (`Prismora::PuzzlePieceRollAngle`), or by 0 once the puzzle
// is gone. So a piece never tilts with the puzzle; it only rolls, while its position, as a child of the
// puzzle, follows the puzzle's whole rotation.
//
// A piece given to a puzzle by `Init` is rolled by that puzzle's own Update, in one loop over all its
// pieces (`Prismora::RollPieces`), right after the roll angle is computed; the puzzle keeps the pieces'
// tilts in arrays of its own for it (puzzle/piece_roll.h). The piece leaves the engine's Update list
// meanwhile. While it has no puzzle, or its puzzle is disabled or gone, or its `Puzzle` was pointed
// elsewhere, the piece rolls itself in its own Update.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Prismora;

class PuzzlePieceRotation : public engine::Component {
 public:
  engine::Ref<Prismora> Puzzle;        // the puzzle whose roll the piece follows
  glm::vec3 InitialEulerAngles{0.0f};  // world Euler angles at Init; z is overwritten each frame

  PuzzlePieceRotation() = default;
  // A copy follows its `Puzzle` by itself until a puzzle's Init takes it.
  PuzzlePieceRotation(const PuzzlePieceRotation& other);

  void Init(Prismora* puzzleToSet);
  // Applies this frame's roll (its puzzle's roll angle, 0 without a puzzle).
  void Rotate();

 protected:
  void Update() override;

 private:
  friend class Prismora;

  engine::Ref<Prismora> driver_;  // the puzzle whose loop rolls this piece, when one took it
};

}  // namespace game

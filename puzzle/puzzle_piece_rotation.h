// PuzzlePieceRotation: keeps a piece's world orientation fixed apart from its roll.
//
// `Init` (called by the puzzle's Init, before the puzzle takes its start orientation) records the
// piece's world orientation as Euler angles. Each frame the piece's world rotation becomes those angles
// with z replaced by the puzzle's roll angle (`Prismora::PuzzlePieceRollAngle`), or by 0 once the puzzle
// is gone. So a piece never tilts with the puzzle; it only rolls, while its position, as a child of the
// puzzle, follows the puzzle's whole rotation.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class Prismora;

class PuzzlePieceRotation : public engine::Component {
 public:
  engine::Ref<Prismora> Puzzle;             // the puzzle whose roll the piece follows
  glm::vec3 InitialEulerAngles{0.0f};       // world Euler angles at Init; z is overwritten each frame

  void Init(Prismora* puzzleToSet);
  // Applies this frame's roll.
  void Rotate();

 protected:
  void Update() override { Rotate(); }
};

}  // namespace game

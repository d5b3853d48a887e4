// A puzzle built in code, for playing the mechanics before any puzzle content ships.
//
// `BuildBuiltinPuzzle` lays out a puzzle object the way a puzzle template does: the root with Prismora,
// DragAndRotate and a box collider; the pieces parent with one object per triangle (mesh holder,
// renderer sharing the pieces' material, PuzzlePiece, PuzzlePieceRotation); and the whole-picture mesh
// with its MeshEffectChanger and the four puzzle materials (assets/shaders/puzzle). The picture is a
// grid of triangles coloured in concentric rings; its record has three difficulties and a depth setup.
// It is not shipped content: the `--puzzle builtin/rings` command line opens it.
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "settings/records/puzzle_pack_info.h"

namespace game {

class Prismora;

struct BuiltinPuzzle {
  engine::GameObject* root = nullptr;
  Prismora* prismora = nullptr;
  std::shared_ptr<PrismoraInfo> info;
};

// Builds the puzzle object (not yet initialised) and its record. `cells` triangles pairs per side.
BuiltinPuzzle BuildBuiltinPuzzle(engine::Engine& engine, int cells = 12);

}  // namespace game

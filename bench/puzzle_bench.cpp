// Per-frame cost of a 2,000-piece puzzle (the frame logic also at 100 and 10,000) while it is being turned: the game
// logic of one frame (the puzzle's roll angle, the drag turn, every piece's rotation, the engine's frame around them),
// and the drawing submission (culling, sorting and batching the pieces into a draw list for the main camera).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/shader.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_piece.h"
#include "puzzle/puzzle_piece_rotation.h"
#include "settings/records/puzzle_pack_info.h"

namespace {

constexpr int kPieces = 2000;
constexpr double kDt = 1.0 / 60.0;

struct BenchPuzzle {
  engine::Engine engine;
  engine::Camera* camera = nullptr;
  game::Prismora* prismora = nullptr;
  game::DragAndRotate* drag = nullptr;

  explicit BenchPuzzle(int pieceCount = kPieces) {
    engine::GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    camera = &cameraObject.AddComponent<engine::Camera>();

    engine::GameObject& root = engine.CreateObject("Puzzle");
    root.AddComponent<engine::BoxCollider>().SetSize({6, 6, 2});
    drag = &root.AddComponent<game::DragAndRotate>();
    prismora = &root.AddComponent<game::Prismora>();
    engine::GameObject& pieces = engine.CreateObject("Pieces", &root.GetTransform());
    // Headless the program is never compiled; the renderer only needs a shader to batch by.
    auto material = std::make_shared<engine::Material>(
        std::make_shared<engine::Shader>("bench_pieces", "#version 300 es\n", "#version 300 es\n"), "Pieces");
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(pieceCount))));
    const float cell = 6.0f / static_cast<float>(side);
    for (int i = 0; i < pieceCount; ++i) {
      engine::GameObject& piece = engine.CreateObject("Piece", &pieces.GetTransform());
      const int row = i / side, column = i % side;
      piece.GetTransform().SetLocalPosition({-3.0f + cell * (static_cast<float>(column) + 0.5f),
                                             -3.0f + cell * (static_cast<float>(row) + 0.5f),
                                             static_cast<float>(i % 7) * 0.3f - 1.0f});
      piece.AddComponent<engine::MeshFilter>();
      piece.AddComponent<engine::MeshRenderer>().SetSharedMaterial(material);
      const float h = cell * 0.5f;
      piece.AddComponent<game::PuzzlePiece>(std::vector<glm::vec3>{{-h, -h, 0}, {h, -h, 0}, {0, h, 0}},
                                            std::vector<engine::Color>(3, engine::Color(0.8f, 0.3f, 0.2f, 1)));
      piece.AddComponent<game::PuzzlePieceRotation>();
    }
    engine::GameObject& picture = engine.CreateObject("Picture", &root.GetTransform());
    picture.AddComponent<engine::MeshFilter>();
    picture.AddComponent<engine::MeshRenderer>();
    auto& effects = picture.AddComponent<game::MeshEffectChanger>();
    effects.PolyPieceMaterial = material;  // the closeness feedback and the back view set it every frame
    picture.SetActive(false);
    prismora->PuzzlePiecesParent = &pieces.GetTransform();
    prismora->Effects = &effects;

    auto info = std::make_shared<game::PrismoraInfo>();
    info->difficulties = game::MakeRecordList<game::PuzzleDifficulty>();
    auto difficulty = std::make_shared<game::PuzzleDifficulty>();
    difficulty->solutionCount = 4;
    difficulty->rotationDumpCoef = 2;
    difficulty->initialPosition = std::make_shared<game::FloatTriple>(40.0f, 60.0f, 80.0f);
    info->difficulties->Add(difficulty);
    prismora->Init(info, 0, 0, false, 0);
    for (int i = 0; i < 150; ++i) engine.Step(kDt);  // past the appearance: play, with the roll lag on
    // Held drag turning about both axes every frame.
    drag->MouseUp = false;
    drag->DeltaX = 1.5f;
    drag->DeltaY = 0.7f;
  }
};

// One whole frame of game logic while the puzzle turns (headless: no GL drawing).
// The argument is the number of pieces (the same 6 x 6 square, finer cells).
void BM_PuzzleFrameLogic(benchmark::State& state) {
  const auto pieces = static_cast<int>(state.range(0));
  BenchPuzzle puzzle(pieces);
  for (auto _ : state) puzzle.engine.Step(kDt);
  state.counters["per_piece"] = benchmark::Counter(
      static_cast<double>(pieces), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PuzzleFrameLogic)->Arg(100)->Arg(kPieces)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A frame in which every piece also moves (as while a solved puzzle closes): the culling reads every piece
// again. The argument is the number of pieces.
void BM_PuzzleFramePiecesMoving(benchmark::State& state) {
  const auto pieces = static_cast<int>(state.range(0));
  BenchPuzzle puzzle(pieces);
  engine::Transform* parent = puzzle.prismora->PuzzlePiecesParent.Get();
  float step = 1e-3f;
  for (auto _ : state) {
    for (size_t i = 0; i < parent->ChildCount(); ++i) {
      engine::Transform& piece = *parent->GetChild(i);
      piece.SetLocalPosition(piece.LocalPosition() + glm::vec3(0.0f, 0.0f, step));
    }
    step = -step;
    puzzle.engine.Step(kDt);
  }
}
BENCHMARK(BM_PuzzleFramePiecesMoving)->Arg(kPieces)->Unit(benchmark::kMicrosecond);

// The puzzle's own part alone: the roll angle and every piece's rotation (the puzzle's loop).
void BM_PuzzleRollAndPieces(benchmark::State& state) {
  BenchPuzzle puzzle;
  for (auto _ : state) {
    puzzle.prismora->GetTransform().Rotate(glm::vec3(-0.7f, 1.5f, 0.0f), engine::Space::World);
    puzzle.prismora->CalculatePuzzlePieceRollAngle();
    puzzle.prismora->RollPieces();
    benchmark::DoNotOptimize(puzzle.prismora->PuzzlePieceRollAngle());
  }
}
BENCHMARK(BM_PuzzleRollAndPieces)->Unit(benchmark::kMicrosecond);

// The pieces' look alone: closeness to the solution, the back view, the material's three values and the
// haptic band (part of every frame above).
void BM_PuzzleLook(benchmark::State& state) {
  BenchPuzzle puzzle;
  for (auto _ : state) {
    puzzle.prismora->GetTransform().Rotate(glm::vec3(-0.7f, 1.5f, 0.0f), engine::Space::World);
    puzzle.prismora->UpdateLook();
  }
}
BENCHMARK(BM_PuzzleLook)->Unit(benchmark::kNanosecond);

// Drawing submission: cull, sort and batch the 2,000 pieces for the main camera.
void BM_PuzzleDrawList(benchmark::State& state) {
  BenchPuzzle puzzle;
  engine::RenderWorld& world = puzzle.engine.Service<engine::RenderWorld>();
  engine::DrawList list;
  for (auto _ : state) {
    puzzle.engine.Step(kDt);
    world.BuildDrawList(*puzzle.camera, list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["draw_commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_PuzzleDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace

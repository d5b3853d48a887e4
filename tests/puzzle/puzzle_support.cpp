/*
 * Builds a small puzzle scene in code and drives it with simulated pointer input. The records from
 * MakeDifficulty go into MakeInfo, and a test hands the result to the puzzle that BuildPuzzle
 * assembles; BuildPuzzle itself doesn't start the puzzle. AddMainCamera supplies the view that
 * DragFromCentre measures through, so the camera has to exist before a drag.
 */
#include "puzzle_support.h"

#include <cmath>

#include "engine/containers/list.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "puzzle/puzzle_links.h"
#include "puzzle/puzzle_piece.h"
#include "puzzle/puzzle_piece_rotation.h"

namespace puzzle_test {

std::shared_ptr<game::PuzzleDifficulty> MakeDifficulty(uint16_t solutionCount, float dumpCoef,
                                                       const game::FloatTriple* precision,
                                                       const game::FloatTriple* initialPosition) {
  auto difficulty = std::make_shared<game::PuzzleDifficulty>();
  difficulty->solutionCount = solutionCount;
  difficulty->rotationDumpCoef = dumpCoef;
  // Copies the caller's triple, so a local is fine; a null pointer leaves the record's field as
  // constructed.
  if (precision) difficulty->solutionPrecision = std::make_shared<game::FloatTriple>(*precision);
  if (initialPosition) difficulty->initialPosition = std::make_shared<game::FloatTriple>(*initialPosition);
  return difficulty;
}

std::shared_ptr<game::PrismoraInfo> MakeInfo(const std::vector<std::shared_ptr<game::PuzzleDifficulty>>& difficulties,
                                             float messTime) {
  auto info = std::make_shared<game::PrismoraInfo>();
  info->puzzleUID = engine::SharedString("test_puzzle");
  info->playCond = game::PuzzlePlayConditions::FREE;
  // Created even when no difficulties are given, so the record then holds an empty list instead of
  // a null one.
  info->difficulties = game::MakeRecordList<game::PuzzleDifficulty>();
  for (const auto& difficulty : difficulties) info->difficulties->Add(difficulty);
  info->messTime = messTime;
  return info;
}

engine::GameObject& AddMainCamera(engine::Engine& engine) {
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  // This distance matches the depth of 10 that DragFromCentre uses to measure on the puzzle's
  // plane, z = 0. Change both together.
  camera.GetTransform().SetPosition({0, 0, -10});
  camera.AddComponent<engine::Camera>();
  return camera;
}

void DragFromCentre(engine::HeadlessHarness& harness, const engine::Camera& camera, glm::vec2 direction, float degrees,
                    float degreesPerUnit) {
  // World width of one pixel, taken from two neighbouring pixels at depth 10. The fixed centre
  // (540, 960) assumes a 1080x1920 screen.
  const float unitsPerPixel = camera.ScreenToWorldPoint({541, 960, 10}).x - camera.ScreenToWorldPoint({540, 960, 10}).x;
  const glm::vec2 centre{540, 960};
  // Pixels per move: 30 degrees at 10 degrees per unit is 3 units, or 0.3 per move; at 0.01 units
  // per pixel that gives 30 pixels. `direction` isn't normalized, so (1, 1) drags the full amount
  // on both axes.
  const glm::vec2 step = direction * (degrees / 10 / degreesPerUnit / unitsPerPixel);
  harness.PointerDown(centre);
  harness.StepFrame();
  for (int i = 1; i <= 10; ++i) {
    harness.PointerMove(centre + step * static_cast<float>(i));
    harness.StepFrame();
  }
  harness.StepFrames(2);
  // Released where the last move ended, so the release adds no movement.
  harness.PointerUp(centre + step * 10.0f);
  harness.StepFrame();
}

PuzzleObjects BuildPuzzle(engine::Engine& engine, const PuzzleLayout& layout) {
  PuzzleObjects out;
  out.root = &engine.CreateObject("Puzzle");
  out.root->AddComponent<engine::BoxCollider>().SetSize({layout.pictureSize.x, layout.pictureSize.y, 2.0f});
  out.drag = &out.root->AddComponent<game::DragAndRotate>();
  out.prismora = &out.root->AddComponent<game::Prismora>();

  out.piecesParent = &engine.CreateObject("Pieces", &out.root->GetTransform());
  out.pieceMaterial = std::make_shared<engine::Material>(nullptr);
  // Smallest square grid that holds the pieces: 4 give side 2, 5 give side 3 with four cells left
  // empty. The minimum of 1 keeps the cell size below from dividing by zero when there are no
  // pieces.
  const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(layout.pieces)))));
  const glm::vec2 cell = layout.pictureSize / static_cast<float>(side);
  for (int i = 0; i < layout.pieces; ++i) {
    engine::GameObject& piece = engine.CreateObject("Piece" + std::to_string(i), &out.piecesParent->GetTransform());
    // Cells fill left to right, bottom row first. With 4 pieces on a 4x4 picture, piece 0 sits at
    // (-1, -1) and piece 3 at (1, 1).
    const glm::vec2 centre = -layout.pictureSize * 0.5f + cell * (glm::vec2(i % side, i / side) + 0.5f);
    piece.GetTransform().SetLocalPosition({centre.x, centre.y, 0.0f});
    piece.AddComponent<engine::MeshFilter>();
    piece.AddComponent<engine::MeshRenderer>().SetSharedMaterial(out.pieceMaterial);
    const glm::vec2 h = cell * 0.5f;
    piece.AddComponent<game::PuzzlePiece>(std::vector<glm::vec3>{{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {0, h.y, 0}},
                                          std::vector<engine::Color>{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
    piece.AddComponent<game::PuzzlePieceRotation>();
    out.pieces.push_back(&piece);
  }

  out.picture = &engine.CreateObject("Picture", &out.root->GetTransform());
  auto& filter = out.picture->AddComponent<engine::MeshFilter>();
  auto& renderer = out.picture->AddComponent<engine::MeshRenderer>();
  auto mesh = std::make_shared<engine::Mesh>();
  const glm::vec2 h = layout.pictureSize * 0.5f;
  mesh->SetVertices({{-h.x, -h.y, 0}, {h.x, -h.y, 0}, {-h.x, h.y, 0}, {h.x, h.y, 0}});
  // Both triangles run clockwise as seen from the camera on the -z side.
  mesh->SetTriangles({0, 2, 1, 1, 2, 3});
  out.effects = &out.picture->AddComponent<game::MeshEffectChanger>();
  out.effects->Filter = &filter;
  out.effects->Renderer = &renderer;
  if (layout.materials) {
    out.effects->WireframeMaterial = std::make_shared<engine::Material>(nullptr);
    out.effects->UnframedMaterial = std::make_shared<engine::Material>(nullptr);
    out.effects->GlareMaterial = std::make_shared<engine::Material>(nullptr);
    // The same material object the pieces' renderers share, not a copy, so a change to it shows on
    // every piece.
    out.effects->PolyPieceMaterial = out.pieceMaterial;
  }
  // Called once the filter, renderer and any materials are assigned; the picture is deactivated
  // only afterwards.
  out.effects->Init(mesh, out.piecesParent);
  out.picture->SetActive(false);

  out.prismora->PuzzlePiecesParent = &out.piecesParent->GetTransform();
  out.prismora->Effects = out.effects;
  return out;
}

}  // namespace puzzle_test

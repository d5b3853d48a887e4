/*
 * Assembles a complete playable puzzle object and its record from code. One pass over the grid
 * creates the loose triangle pieces and, in parallel, gathers the same corners and colours for the
 * whole-picture mesh, so the two match exactly. The effect component then receives that mesh, the
 * materials and the pieces parent, and the puzzle component is pointed at both. The record is
 * filled last and returned with the root.
 */
#include "puzzle/builtin_puzzle.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_piece.h"
#include "puzzle/puzzle_piece_rotation.h"

namespace game {

namespace {

constexpr float kSize = 5.0f;  // picture width and height, world units

// Each ring is 5 * 0.16 = 0.8 units wide, so a point 2.5 units from the centre gives 3.125 and
// takes palette entry 3. The remainder keeps the index inside the five colours for points farther
// out.
engine::Color RingColour(glm::vec2 p) {
  static const engine::Color palette[] = {{0.95f, 0.80f, 0.25f, 1},
                                          {0.90f, 0.45f, 0.20f, 1},
                                          {0.75f, 0.20f, 0.35f, 1},
                                          {0.35f, 0.25f, 0.60f, 1},
                                          {0.20f, 0.50f, 0.75f, 1}};
  const int ring = static_cast<int>(glm::length(p) / (kSize * 0.16f)) % 5;
  return palette[ring];
}

std::shared_ptr<engine::Material> PuzzleMaterial(const char* shader, const char* name) {
  return std::make_shared<engine::Material>(engine::Shader::Find(shader), name);
}

}  // namespace

BuiltinPuzzle BuildBuiltinPuzzle(engine::Engine& engine, int cells) {
  BuiltinPuzzle out;
  out.root = &engine.CreateObject("BuiltinPuzzle");
  out.root->AddComponent<engine::BoxCollider>().SetSize({kSize, kSize, kSize});
  out.root->AddComponent<DragAndRotate>();
  out.prismora = &out.root->AddComponent<Prismora>();

  engine::GameObject& pieces = engine.CreateObject("Pieces", &out.root->GetTransform());
  auto pieceMaterial = PuzzleMaterial("puzzle/poly_piece", "PolyPiece");
  // The count must be at least 1, since it is the divisor here. With 12 cells a side is about
  // 0.417 units and the loops make 12 * 12 * 2 = 288 pieces.
  const float cell = kSize / static_cast<float>(cells);
  std::vector<glm::vec3> picture;
  std::vector<engine::Color> pictureColours;
  for (int row = 0; row < cells; ++row) {
    for (int column = 0; column < cells; ++column) {
      // The cell's lower left corner; row 0, column 0 starts at (-2.5, -2.5), which centres the
      // picture on the root's origin.
      const glm::vec2 a(-kSize * 0.5f + cell * static_cast<float>(column),
                        -kSize * 0.5f + cell * static_cast<float>(row));
      // Both triangles share the diagonal from lower right to upper left and list their corners
      // counter-clockwise, so they face the same way.
      const glm::vec2 corners[2][3] = {{a, a + glm::vec2(cell, 0), a + glm::vec2(0, cell)},
                                       {a + glm::vec2(cell, 0), a + glm::vec2(cell, cell), a + glm::vec2(0, cell)}};
      for (const auto& triangle : corners) {
        const glm::vec2 middle = (triangle[0] + triangle[1] + triangle[2]) / 3.0f;
        const engine::Color colour = RingColour(middle);
        // The child count is read before the new piece is attached, so the names start at Piece0.
        engine::GameObject& piece =
            engine.CreateObject("Piece" + std::to_string(pieces.GetTransform().ChildCount()), &pieces.GetTransform());
        piece.GetTransform().SetLocalPosition({middle.x, middle.y, 0});
        piece.AddComponent<engine::MeshFilter>();
        piece.AddComponent<engine::MeshRenderer>().SetSharedMaterial(pieceMaterial);
        std::vector<glm::vec3> vertices;
        for (const glm::vec2& corner : triangle) {
          // A piece's corners are stored relative to its middle, which is also its local position,
          // so it turns about its own centre. The whole picture keeps the corners in root
          // coordinates.
          vertices.emplace_back(corner - middle, 0.0f);
          picture.emplace_back(corner, 0.0f);
          pictureColours.push_back(colour);
        }
        // One colour for all three corners keeps the triangle evenly filled.
        piece.AddComponent<PuzzlePiece>(std::move(vertices), std::vector<engine::Color>(3, colour));
        piece.AddComponent<PuzzlePieceRotation>();
      }
    }
  }

  engine::GameObject& whole = engine.CreateObject("Picture", &out.root->GetTransform());
  auto& filter = whole.AddComponent<engine::MeshFilter>();
  auto& renderer = whole.AddComponent<engine::MeshRenderer>();
  auto& effects = whole.AddComponent<MeshEffectChanger>();
  effects.Filter = &filter;
  effects.Renderer = &renderer;
  effects.WireframeMaterial = PuzzleMaterial("puzzle/wireframe", "Wireframe");
  effects.UnframedMaterial = PuzzleMaterial("puzzle/unframe", "Unframe");
  effects.GlareMaterial = PuzzleMaterial("puzzle/glare", "Glare");
  // The same material object that the pieces share, not a second one made from that shader.
  effects.PolyPieceMaterial = pieceMaterial;
  // The mesh has three vertices of its own per triangle, 864 for 12 cells. Sharing corners between
  // neighbours would blend their colours.
  effects.Init(PuzzlePiece::CreateMesh("Picture", picture, pictureColours), &pieces);
  // The whole picture begins inactive, so the loose pieces are what is seen at first.
  whole.SetActive(false);

  out.prismora->PuzzlePiecesParent = &pieces.GetTransform();
  out.prismora->Effects = &effects;

  out.info = std::make_shared<PrismoraInfo>();
  out.info->packUID = engine::SharedString("builtin");
  out.info->puzzleUID = engine::SharedString("rings");
  out.info->playCond = PuzzlePlayConditions::FREE;
  out.info->messTime = 3;
  out.info->difficulties = MakeRecordList<PuzzleDifficulty>();
  // A new record is made on each turn, so the two difficulties with a count of 4 remain separate
  // objects.
  for (uint16_t count : {uint16_t{4}, uint16_t{4}, uint16_t{6}}) {
    auto difficulty = std::make_shared<PuzzleDifficulty>();
    difficulty->solutionCount = count;
    difficulty->rotationDumpCoef = 2;
    out.info->difficulties->Add(difficulty);
  }
  // Without this setup CustomPuzzleSetup leaves the pieces flat. Here the 5 by 5 picture gives a
  // range of 5, so a piece 3.5 units from the centre moves at most 1.5 in depth, and one near the
  // middle almost 5.
  out.info->puzzleSetup = std::make_shared<PuzzleSetup>();
  out.info->puzzleSetup->polygonDisplacementRange = PolygonDisplacementRange::AVERAGE;
  out.info->puzzleSetup->polygonDisplacementVolume = PolygonDisplacementVolume::SPHERE;
  return out;
}

}  // namespace game

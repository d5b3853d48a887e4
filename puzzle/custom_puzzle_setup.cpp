/*
 * Turns the picture's size and a piece's distance from the centre into a random depth. One
 * function derives the range D from the mesh bounds, a second draws a depth from D and the
 * distance, and two callers combine them: one for placed pieces, one for raw triangles. On the
 * first frame the component applies the first of these to the pieces, using the shapes named in
 * the puzzle's record. The triangle variant uses the class constants instead.
 */
#include "puzzle/custom_puzzle_setup.h"

#include <algorithm>
#include <cassert>
#include <glm/geometric.hpp>

#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/render/mesh_filter.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/prismora.h"
#include "puzzle/puzzle_messages.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomPuzzleSetup);

// For a picture 8 wide and 4 high, AVERAGE gives 6, MIN gives 4 and MAX gives 8 * 0.75 = 6.
float CustomPuzzleSetup::GetDisplacementRange(const engine::Mesh& processedMesh,
                                              PolygonDisplacementRange displacementRange) {
  const glm::vec3 size = processedMesh.GetBounds().Size();
  switch (displacementRange) {
    case PolygonDisplacementRange::AVERAGE:
      return (size.x + size.y) * 0.5f;
    case PolygonDisplacementRange::MIN:
      return std::min(size.x, size.y);
    case PolygonDisplacementRange::MAX:
      return std::max(size.x, size.y) * 0.75f;
  }
  engine::Log::Error(PuzzleMessages::UnknownDisplacementRange(static_cast<int>(displacementRange)));
  return glm::length(size);
}

float CustomPuzzleSetup::GetActualDisplacementForPoint(float displacement, const glm::vec3& pointPosition,
                                                       PolygonDisplacementVolume displacementVolume,
                                                       engine::RandomGenerator& random) {
  const float D = displacement;
  const float rho = glm::length(pointPosition);
  switch (displacementVolume) {
    case PolygonDisplacementVolume::CUBE:
      return random.Range(-D, D);
    case PolygonDisplacementVolume::SPHERE: {
      // With D = 10, a piece at distance 3 may move 7 either way. At distance 9 the remainder of 1
      // is raised to 2, and beyond 10 the same floor replaces a negative remainder.
      float r = D - rho;
      if (r < D / 5.0f) r = D / 5.0f;
      return random.Range(-r, r);
    }
    case PolygonDisplacementVolume::SPHERE_INVERSE: {
      // The reverse shape: depth grows with distance and has no upper limit at D, while the floor
      // still gives pieces at the very centre some room to move.
      float r = rho;
      if (r < D / 5.0f) r = D / 5.0f;
      return random.Range(-r, r);
    }
  }
  // An unknown shape behaves like CUBE apart from the log entry, so the piece still gets a usable
  // depth.
  const float value = random.Range(-D, D);
  engine::Log::Error(PuzzleMessages::UnknownDisplacementVolume(static_cast<int>(displacementVolume)));
  return value;
}

glm::vec3 CustomPuzzleSetup::GetNewMiddlePoint(const glm::vec3& pos, const engine::Mesh& processedMesh,
                                               PolygonDisplacementVolume volume, PolygonDisplacementRange range) {
  const float D = GetDisplacementRange(processedMesh, range);
  // Dropping z first keeps the old depth out of the distance, so it has no influence on the new
  // one.
  const glm::vec3 P(pos.x, pos.y, 0.0f);
  const float d = GetActualDisplacementForPoint(D, P, volume);
  return P + d * glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 CustomPuzzleSetup::CalculateMiddlePointPosition(std::vector<glm::vec3>& inPoints,
                                                          const engine::Mesh& processedMesh,
                                                          engine::RandomGenerator& random) {
  // The caller must supply at least three points; the assert checks this in debug builds, and the
  // lines below index them directly.
  assert(inPoints.size() >= 3);
  const glm::vec3 c = (inPoints[0] + inPoints[1] + inPoints[2]) / 3.0f;
  // Points after the third are left as they were, in the original coordinates.
  for (size_t i = 0; i < 3; ++i) inPoints[i] -= c;
  const float D = GetDisplacementRange(processedMesh, DisplacementRangeConst);
  const float d = GetActualDisplacementForPoint(D, c, DisplacementVolumeConst, random);
  return c + d * glm::vec3(0.0f, 0.0f, 1.0f);
}

// Reads the mesh and the record through the puzzle component, so both must be in place before the
// first frame. If any link is missing, the pieces silently keep their positions.
void CustomPuzzleSetup::Start() {
  const Prismora* prismora = GetComponent<Prismora>();
  if (!prismora) return;
  const MeshEffectChanger* effects = prismora->Effects.Get();
  const engine::MeshFilter* filter = effects ? effects->Filter.Get() : nullptr;
  const std::shared_ptr<engine::Mesh> mesh = filter ? filter->GetMesh() : nullptr;
  const std::shared_ptr<PrismoraInfo>& info = prismora->CurrentPuzzleInfo();
  if (!mesh || !info || !info->puzzleSetup) return;
  const PuzzleSetup& setup = *info->puzzleSetup;
  // The pieces parent is found by position, not by name, so it has to remain the root's first
  // child; the built-in puzzle creates it ahead of the whole picture for that to hold.
  engine::Transform* piecesParent = GetTransform().GetChild(0);
  if (!piecesParent) return;
  for (engine::Transform* piece : piecesParent->Children()) {
    piece->SetLocalPosition(GetNewMiddlePoint(piece->LocalPosition(), *mesh, setup.polygonDisplacementVolume,
                                              setup.polygonDisplacementRange));
  }
}

}  // namespace game

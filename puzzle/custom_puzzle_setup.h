// CustomPuzzleSetup: scatters the pieces in depth once, on its first frame.
//
// Added by the root manager to a puzzle root whose record has a `puzzleSetup`. On its first frame every
// direct child of the root's first child (the pieces parent) keeps its x and y and gets a new random
// depth: uniform within +-r, where r follows from the whole-picture mesh's size (the range) and from the
// piece's distance from the picture's centre (the volume shape). The old depth never counts. Each new
// puzzle object draws anew, so a puzzle is scattered differently each time it is opened.
#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/random.h"
#include "engine/render/mesh.h"
#include "settings/records/puzzle_enums.h"

namespace game {

class CustomPuzzleSetup : public engine::Component {
 public:
  static constexpr PolygonDisplacementVolume DisplacementVolumeConst = PolygonDisplacementVolume::SPHERE;
  static constexpr PolygonDisplacementRange DisplacementRangeConst = PolygonDisplacementRange::AVERAGE;

  // (pos.x, pos.y, d) with d drawn for the piece's distance from the centre in x and y.
  static glm::vec3 GetNewMiddlePoint(const glm::vec3& pos, const engine::Mesh& processedMesh,
                                     PolygonDisplacementVolume volume, PolygonDisplacementRange range);
  // D from the mesh's bounding box size (w, h, t): AVERAGE (w + h) / 2, MIN min(w, h), MAX 0.75 max(w, h);
  // any other value logs an error and gives the length of (w, h, t).
  static float GetDisplacementRange(const engine::Mesh& processedMesh, PolygonDisplacementRange displacementRange);
  // A random depth in [-r, r]: CUBE r = D; SPHERE r = max(D - rho, D / 5); SPHERE_INVERSE r = max(rho, D / 5);
  // any other value draws in [-D, D] and logs an error. rho = |PointPosition|. Drawn from `random` (the
  // game's generator unless given).
  static float GetActualDisplacementForPoint(float displacement, const glm::vec3& pointPosition,
                                             PolygonDisplacementVolume displacementVolume,
                                             engine::RandomGenerator& random = engine::Random::Global());
  // For template tools: the mean c of the first three points, which are rewritten relative to c; returns
  // c pushed along z by a depth drawn with the constants above (rho includes c's z) from `random`; a cut
  // off the main thread passes a generator of its own.
  static glm::vec3 CalculateMiddlePointPosition(std::vector<glm::vec3>& inPoints, const engine::Mesh& processedMesh,
                                                engine::RandomGenerator& random = engine::Random::Global());

 protected:
  void Start() override;
};

}  // namespace game

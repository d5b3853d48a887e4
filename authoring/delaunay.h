// Delaunay triangulation of points in the plane, through qhull (libqhull_r, the re-entrant C library).
//
// qhull computes the 2-d Delaunay triangulation as the lower hull of the points lifted onto a paraboloid
// ("qhull d Qt Qbb Qc Qz": triangulated output, scaled last coordinate for precision, coplanar points
// kept, a point at infinity against cocircular input). Points that qhull merges away (duplicates, points
// too close for its precision) are simply not used by any triangle. The result names points by index and
// is wound clockwise as seen with x to the right and y up, the front faces of the engine's left-handed
// view. Triangles of (near) zero area are left out.
#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace game {

// The triangles over `points` (at least three, not all on one line), clockwise; a failure when qhull
// fails or there are fewer than three points.
engine::Result<std::vector<std::array<int, 3>>> DelaunayTriangulate(const std::vector<glm::dvec2>& points);

}  // namespace game

/*
 * Hands the points to qhull as a flat array of coordinates, then turns each usable facet of the
 * result into three point indices. Each call sets up and frees its own qhull state, so calls share
 * nothing. A qhull failure is noted as text and returned only after the cleanup.
 */
#include "authoring/delaunay.h"

#include <cmath>
#include <cstdio>

extern "C" {
#include <libqhull_r/qhull_ra.h>
}

namespace game {

namespace {

// Twice the signed area; positive for counter-clockwise corners (x right, y up).
double SignedArea2(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

}  // namespace

engine::Result<std::vector<std::array<int, 3>>> DelaunayTriangulate(const std::vector<glm::dvec2>& points) {
  std::vector<std::array<int, 3>> triangles;
  if (points.size() < 3) return engine::Failure("fewer than three points to triangulate");
  std::string error;
  std::vector<coordT> coords;
  coords.reserve(points.size() * 2);
  for (const auto& p : points) {
    coords.push_back(p.x);
    coords.push_back(p.y);
  }

  // qhull writes its own diagnostics to the error stream; keep them out of the tool's output.
  FILE* errors = std::tmpfile();
  qhT qhData;
  qhT* qh = &qhData;
  qh_zero(qh, errors);
  char flags[] = "qhull d Qt Qbb Qc Qz";
  const int exitCode =
      qh_new_qhull(qh, 2, static_cast<int>(points.size()), coords.data(), False, flags, nullptr, errors);
  if (exitCode != 0) {
    error = "qhull could not triangulate the points (exit code " + std::to_string(exitCode) + ")";
  } else {
    // qhull ends its facet list with a sentinel whose `next` is null, so the loop stops before it.
    for (facetT* facet = qh->facet_list; facet && facet->next; facet = facet->next) {
      if (facet->upperdelaunay || !facet->simplicial || !facet->vertices) continue;
      if (qh_setsize(qh, facet->vertices) != 3) continue;
      std::array<int, 3> tri{};
      for (int i = 0; i < 3; ++i) {
        auto* vertex = static_cast<vertexT*>(facet->vertices->e[i].p);
        tri[i] = qh_pointid(qh, vertex->point);
      }
      if (tri[0] < 0 || tri[1] < 0 || tri[2] < 0) continue;  // the point at infinity (Qz)
      const auto n = static_cast<int>(points.size());
      // The area below reads `points` by these ids, so only valid indices may pass.
      if (tri[0] >= n || tri[1] >= n || tri[2] >= n) continue;
      const double area2 = SignedArea2(points[tri[0]], points[tri[1]], points[tri[2]]);
      if (std::abs(area2) < 1e-9) continue;
      // Swapping two corners reverses the winding. (0,0), (1,0), (0,1) gives +1,
      // counter-clockwise; swapped to (0,0), (0,1), (1,0) it gives -1.
      if (area2 > 0) std::swap(tri[1], tri[2]);  // clockwise
      triangles.push_back(tri);
    }
  }
  // Runs after a failure too. The long memory blocks go first, then qh_memfreeshort releases the
  // short ones, and the error stream is closed only once qhull is finished.
  qh_freeqhull(qh, !qh_ALL);
  int curLong = 0, totLong = 0;
  qh_memfreeshort(qh, &curLong, &totLong);
  if (errors) std::fclose(errors);
  if (!error.empty()) return engine::Failure(error);
  return triangles;
}

}  // namespace game

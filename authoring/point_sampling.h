// Where a picture's puzzle is cut: the corner points of its triangles, in pixel space.
//
// The points come in three sets, all within the bounding box of the picture's visible pixels:
//   - the box's border, evenly spaced, so the triangles cover the whole box;
//   - points along colour edges: pixels drawn in proportion to their colour gradient (Sobel, on
//     alpha-premultiplied RGB and on alpha, so a silhouette counts as an edge), kept at a minimum distance
//     from each other, so triangle sides follow the outlines of the picture;
//   - points spread uniformly over the box (dart throwing with a minimum distance) for the rest, so flat
//     areas are cut too and no triangle grows very large.
// With `detailGamma` > 0 (the photo cut) the edge points follow the amount of detail: their minimum
// distance shrinks where the gradient, averaged over about a triangle, is above the picture's mean and
// grows where it is below, and they are drawn by (gradient / strongest)^detailGamma with a lower noise
// floor, so moderate detail (hair, a face's outline) gets its share against the strongest edges;
// `centreWeight` weighs the gradient up towards the box's centre, where a photo's subject usually is. The
// point count stays the same: the pieces move to where the detail is.
// The count aims at `targetTriangles` Delaunay triangles (a triangulation of n points, h of them on the
// hull, has 2n - 2 - h triangles). Points are in pixel units, x right and y down, (0, 0) the top-left
// corner of the picture; pixel (x, y) covers [x, x + 1) x [y, y + 1). The same seed gives the same points.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

#include "authoring/picture.h"

namespace game {

struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the pixels x0..x1-1, y0..y1-1
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
};

struct PointSamplingDesc {
  int targetTriangles = 200;
  float edgeShare = 0.6f;     // share of the inner points taken along colour edges (0..1)
  uint8_t alphaCutoff = 128;  // pixels with a lower alpha are not part of the picture
  uint32_t seed = 1;
  float detailGamma = 0.0f;  // 0: the plain edge sampling; > 0: detail-adaptive (photos: 0.5)
  // With detailGamma > 0: the detail near the box's centre counts up to 1 + centreWeight times (a
  // Gaussian about the centre, a third of the half-diagonal wide): a photo's subject is usually there.
  float centreWeight = 0.0f;
};

// The box of the pixels whose alpha is at least `alphaCutoff`; an empty box when there are none.
PixelBox VisibleBox(const Picture& picture, uint8_t alphaCutoff);

// The corner points for the picture's triangles (at least the box's four corners).
std::vector<glm::dvec2> SamplePuzzlePoints(const Picture& picture, const PixelBox& box, const PointSamplingDesc& desc);

}  // namespace game

// How a large rounded shape reaches the draw list: a plain middle, which must lie wholly inside the shape
// (by the antialiased edge's margin), and a shaped frame, the pieces together covering the shape's quad
// once. A turned element's pieces must meet only at shared corners, or the rasteriser can leave cracks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/ui/image.h"
#include "ui_test_support.h"

namespace {

// The signed distance from `p` (relative to the centre) to a rounded rectangle of half size `half`.
float RoundedDistance(glm::vec2 p, glm::vec2 half, float radius) {
  const glm::vec2 q = glm::abs(p) - (half - glm::vec2(radius));
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

struct Piece {
  glm::vec2 lo, hi;  // local, relative to the shape's centre
  bool plain;
};

TEST(ShapeSlicing, APlainMiddleInsideTheShapeAndPiecesThatCoverItOnce) {
  struct Case {
    const char* name;
    glm::vec2 size;
    float radius;
    float degrees;
    bool sliced;
  };
  const Case cases[] = {
      {"rounded tile", {210, 210}, 24, 0, true}, {"turned tile", {210, 210}, 24, 4, true},
      {"pill", {310, 80}, 40, 0, true},          {"turned upright pill", {60, 300}, 30, -9, true},
      {"circle", {90, 90}, 45, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::HeadlessHarness harness;  // 1080 x 1920: canvas scale 1
    engine::Engine& engine = harness.GetEngine();
    engine::Canvas& canvas = ui_test::MakeCanvas(engine);
    engine::Image& image = ui_test::MakeImage(engine, "Shape", &canvas.GetTransform(), c.size);
    image.SetShape(engine::ImageShape::RoundedRectangle);
    image.SetCornerRadius(c.radius);
    image.SetColor({0.9f, 0.3f, 0.2f, 0.6f});
    image.GetRectTransform().SetLocalRotation(glm::angleAxis(glm::radians(c.degrees), glm::vec3(0, 0, 1)));
    harness.StepFrame();

    const engine::UiDrawList& list = engine::UiSystem::Of(engine).DrawList();
    std::vector<Piece> pieces;
    float area = 0, plainArea = 0;
    for (size_t q = 0; q < list.QuadCount(); ++q) {
      const engine::UiVertex* v = &list.vertices[q * 4];
      const Piece piece{v[0].local, v[2].local, v[0].shape.w == static_cast<float>(engine::UiShapeMode::Textured)};
      pieces.push_back(piece);
      const float a = (piece.hi.x - piece.lo.x) * (piece.hi.y - piece.lo.y);
      area += a;
      if (piece.plain) plainArea += a;
    }
    EXPECT_NEAR(area, c.size.x * c.size.y, 0.05f) << "the pieces do not cover the shape once";
    if (!c.sliced) {
      EXPECT_EQ(pieces.size(), 1u);
      continue;
    }
    EXPECT_GT(plainArea, 0.5f * area) << "most of the shape should be drawn plain";
    for (const Piece& piece : pieces) {
      if (!piece.plain) continue;
      // The shape is convex: a plain piece's corners inside it by the margin put the whole piece there.
      for (const glm::vec2 corner :
           {piece.lo, piece.hi, glm::vec2(piece.lo.x, piece.hi.y), glm::vec2(piece.hi.x, piece.lo.y)}) {
        EXPECT_LE(RoundedDistance(corner, c.size * 0.5f, c.radius), -1.5f + 1e-3f);
      }
    }
    if (c.degrees == 0) continue;
    // No corner of a piece lies inside another piece's edge.
    for (const Piece& a : pieces) {
      for (const Piece& b : pieces) {
        for (const glm::vec2 p : {b.lo, b.hi, glm::vec2(b.lo.x, b.hi.y), glm::vec2(b.hi.x, b.lo.y)}) {
          const bool onVertical = (p.x == a.lo.x || p.x == a.hi.x) && p.y > a.lo.y && p.y < a.hi.y;
          const bool onHorizontal = (p.y == a.lo.y || p.y == a.hi.y) && p.x > a.lo.x && p.x < a.hi.x;
          EXPECT_FALSE(onVertical || onHorizontal)
              << "a corner at " << p.x << ", " << p.y << " on another piece's edge";
        }
      }
    }
  }
}

}  // namespace

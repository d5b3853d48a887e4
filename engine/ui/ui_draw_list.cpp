#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh.h"

namespace engine {

void UiDrawList::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  drawnObjects.clear();
}

UiDrawCommand& UiMeshBuilder::CommandFor(Texture* texture, UiShapeMode mode, bool opaque, bool square) {
  if (!list_.commands.empty()) {
    UiDrawCommand& last = list_.commands.back();
    if (last.texture == texture && last.scissor == clip_ && last.mode == mode && last.opaque == opaque &&
        last.square == square) {
      return last;
    }
  }
  return list_.commands.emplace_back(
      UiDrawCommand{texture, clip_, static_cast<uint32_t>(list_.indices.size()), 0, mode, opaque, square});
}

namespace {

// The part `part` of `rect` maps to in the texture rectangle `uv`.
UiRect SubUV(const UiRect& rect, const UiRect& uv, const UiRect& part) {
  const float sx = rect.width != 0 ? uv.width / rect.width : 0.0f;
  const float sy = rect.height != 0 ? uv.height / rect.height : 0.0f;
  return {uv.x + (part.x - rect.x) * sx, uv.y + (part.y - rect.y) * sy, part.width * sx, part.height * sy};
}

// Margin, in screen pixels, kept between the antialiased edge of a shape and the part of it drawn as plain
// colour (the edge's ramp is at most about one pixel and a half wide, diagonally).
constexpr float kEdgeMargin = 1.5f;

}  // namespace

bool UiMeshBuilder::AddQuad(const UiQuad& quad, Texture* texture) {
  const UiRect& r = quad.rect;
  glm::vec2 lo{1e30f}, hi{-1e30f};
  for (const glm::vec2 corner : {r.Min(), glm::vec2(r.x, r.y + r.height), r.Max(), glm::vec2(r.x + r.width, r.y)}) {
    const glm::vec2 p = glm::vec2(matrix_ * glm::vec4(corner, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  if (clip_) {
    const UiRect& c = *clip_;
    if (hi.x <= c.x || lo.x >= c.x + c.width || hi.y <= c.y || lo.y >= c.y + c.height) return false;
  }
  Color color = quad.color;
  color.a *= alpha_;
  Color outline = quad.outlineColor;
  outline.a *= alpha_;
  const bool outlined = quad.mode == UiShapeMode::OutlinedShape;
  // Nothing would change on the screen: the quad is left out rather than blended in at zero alpha.
  if (color.a <= 0.0f && !(outlined && outline.a > 0.0f)) return false;
  if (!(quad.mode == UiShapeMode::RoundedRect || outlined) || !AddSlicedShape(quad, color, outline, texture)) {
    Emit(quad, quad.rect, quad.uv, quad.mode, color, outline, texture);
  }
  if (object_ != lastObject_) {
    list_.drawnObjects.push_back(object_);
    lastObject_ = object_;
  }
  return true;
}

bool UiMeshBuilder::AddSlicedShape(const UiQuad& quad, const Color& color, const Color& outline, Texture* texture) {
  // How many screen pixels a unit of the element's x and y axes spans (any rotation).
  const glm::vec2 scale{glm::length(glm::vec2(matrix_[0])), glm::length(glm::vec2(matrix_[1]))};
  if (scale.x == 0.0f || scale.y == 0.0f) return false;
  const bool rotated = matrix_[0][1] != 0.0f || matrix_[1][0] != 0.0f;
  const bool outlined = quad.mode == UiShapeMode::OutlinedShape;
  const glm::vec2 d = outlined ? glm::abs(quad.outlineOffset) : glm::vec2(0.0f);
  // Where every pixel comes out the same: inside the shape (and each outline copy) by the margin, clear
  // of the rounded corners. A margin of 1.5 pixels along the element's axes also covers the edge's ramp
  // of a rotated element (at most a pixel and a half wide across a diagonal).
  const glm::vec2 margin = kEdgeMargin / scale;
  const glm::vec2 corner = margin + glm::vec2(quad.radius);
  const glm::vec2 innerMin = quad.centre - quad.halfSize + d;
  const glm::vec2 innerMax = quad.centre + quad.halfSize - d;
  if (innerMax.x - innerMin.x < 2 * margin.x || innerMax.y - innerMin.y < 2 * margin.y) return false;
  // Along an axis too short for both corners (a pill's height, a circle) the corner lines meet in the
  // middle: the plain part is then the band between the round ends, clear of the straight edges.
  const glm::vec2 middle = (innerMin + innerMax) * 0.5f;
  const glm::vec2 lowCorner = glm::min(innerMin + corner, middle);
  const glm::vec2 highCorner = glm::max(innerMax - corner, middle);
  if (lowCorner.x >= highCorner.x && lowCorner.y >= highCorner.y) return false;  // a circle: no straight part
  const UiRect& q = quad.rect;
  const float x[6] = {q.x, innerMin.x + margin.x, lowCorner.x, highCorner.x, innerMax.x - margin.x, q.x + q.width};
  const float y[6] = {q.y, innerMin.y + margin.y, lowCorner.y, highCorner.y, innerMax.y - margin.y, q.y + q.height};
  const auto part = [&](int x0, int y0, int x1, int y1) { return UiRect{x[x0], y[y0], x[x1] - x[x0], y[y1] - y[y0]}; };

  // The plain middle, a cross: the shape's colour, over the outline where every copy covers it
  // (1 - (1 - a)^4 of the outline colour under it).
  Color plain = color;
  if (outlined) {
    const float under = std::pow(1.0f - outline.a, 4.0f);
    const float shape = color.a;
    const float total = shape + (1.0f - under) * (1.0f - shape);
    const float w = (1.0f - under) * (1.0f - shape);
    const auto mix = [&](float c, float o) { return total > 0 ? (c * shape + o * w) / total : 0.0f; };
    plain = {mix(color.r, outline.r), mix(color.g, outline.g), mix(color.b, outline.b), total};
  }
  const auto emit = [&](const UiRect& piece, bool isPlain) {
    Emit(quad, piece, SubUV(q, quad.uv, piece), isPlain ? UiShapeMode::Textured : quad.mode, isPlain ? plain : color,
         outline, texture);
  };
  if (rotated) {
    // Turned, the pieces must meet only at shared corners (a corner on another piece's edge can leave a
    // crack a pixel wide): the 5 x 5 cells between the lines, the cross of plain ones first.
    const auto inCross = [](int i, int j) { return (j == 2 && i >= 1 && i <= 3) || (i == 2 && (j == 1 || j == 3)); };
    for (const bool isPlain : {true, false}) {
      for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 5; ++i) {
          if (inCross(i, j) == isPlain) emit(part(i, j, i + 1, j + 1), isPlain);
        }
      }
    }
    return true;
  }
  for (const UiRect& piece : {part(1, 2, 4, 3), part(2, 1, 3, 2), part(2, 3, 3, 4)}) emit(piece, true);
  // The frame around it, shaped: the bottom and top strips, the sides, the four corner fillers.
  for (const UiRect& edge : {part(0, 0, 5, 1), part(0, 4, 5, 5), part(0, 1, 1, 4), part(4, 1, 5, 4), part(1, 1, 2, 2),
                             part(3, 1, 4, 2), part(1, 3, 2, 4), part(3, 3, 4, 4)}) {
    emit(edge, false);
  }
  return true;
}

void UiMeshBuilder::Emit(const UiQuad& quad, const UiRect& r, const UiRect& uvRect, UiShapeMode mode,
                         const Color& color, const Color& outline, Texture* texture) {
  const glm::vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  glm::vec2 screen[4];
  glm::vec2 lo{1e30f}, hi{-1e30f};
  for (int i = 0; i < 4; ++i) {
    screen[i] = glm::vec2(matrix_ * glm::vec4(local[i], 0.0f, 1.0f));
    lo = glm::min(lo, screen[i]);
    hi = glm::max(hi, screen[i]);
  }
  if (clip_) {
    const UiRect& c = *clip_;
    if (hi.x <= c.x || lo.x >= c.x + c.width || hi.y <= c.y || lo.y >= c.y + c.height) return;
  }
  if (r.width <= 0 || r.height <= 0 || (color.a <= 0.0f && mode != UiShapeMode::OutlinedShape)) return;
  // Plain colour (an image without a sprite samples the atlas' white texel) at full alpha needs no blending.
  const bool opaque = mode == UiShapeMode::Textured && quad.texture == nullptr && color.a >= 1.0f;
  const bool shaped = mode == UiShapeMode::RoundedRect || mode == UiShapeMode::OutlinedShape;
  UiDrawCommand& command = CommandFor(texture, mode, opaque, shaped && quad.radius <= 0.0f);
  const Color32 c32 = color.ToColor32();
  const glm::vec2 uv[4] = {{uvRect.x, uvRect.y},
                           {uvRect.x, uvRect.y + uvRect.height},
                           {uvRect.x + uvRect.width, uvRect.y + uvRect.height},
                           {uvRect.x + uvRect.width, uvRect.y}};
  const bool outlined = mode == UiShapeMode::OutlinedShape;
  const glm::vec4 shape{quad.halfSize, quad.radius, static_cast<float>(static_cast<int>(mode))};
  const Color32 outline32 = outlined ? outline.ToColor32() : Color32{0, 0, 0, 0};
  const glm::vec2 offset = outlined ? glm::abs(quad.outlineOffset) : glm::vec2(0.0f);
  const auto base = static_cast<uint32_t>(list_.vertices.size());
  for (int i = 0; i < 4; ++i) {
    list_.vertices.push_back({screen[i], c32, uv[i], local[i] - quad.centre, shape, outline32, offset});
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
  command.indexCount += 6;
}

bool UiMeshBuilder::AddMesh(const Mesh& mesh, const Color& tint, Texture* texture, const UiRect& whiteUV) {
  const std::vector<glm::vec3>& vertices = mesh.Vertices();
  const std::vector<int>& triangles = mesh.Triangles();
  if (vertices.empty() || triangles.empty()) return false;
  std::vector<glm::vec2> screen(vertices.size());
  glm::vec2 lo{1e30f}, hi{-1e30f};
  for (size_t i = 0; i < vertices.size(); ++i) {
    screen[i] = glm::vec2(matrix_ * glm::vec4(vertices[i], 1.0f));
    lo = glm::min(lo, screen[i]);
    hi = glm::max(hi, screen[i]);
  }
  if (clip_) {
    const UiRect& c = *clip_;
    if (hi.x <= c.x || lo.x >= c.x + c.width || hi.y <= c.y || lo.y >= c.y + c.height) return false;
  }
  const std::vector<Color>& colors = mesh.Colors();
  bool opaque = tint.a * alpha_ >= 1.0f;
  for (size_t i = 0; i < colors.size() && opaque; ++i) opaque = colors[i].a >= 1.0f;
  UiDrawCommand* command = &CommandFor(texture, UiShapeMode::Textured, opaque);
  const auto base = static_cast<uint32_t>(list_.vertices.size());
  const glm::vec2 uv{whiteUV.x, whiteUV.y};
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Color c = i < colors.size() ? colors[i] : Color::White();
    const Color color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * alpha_};
    list_.vertices.push_back({screen[i], color.ToColor32(), uv, glm::vec2(0.0f), glm::vec4(0.0f), {0, 0, 0, 0}});
  }
  for (int index : triangles) list_.indices.push_back(base + static_cast<uint32_t>(index));
  command->indexCount += static_cast<uint32_t>(triangles.size());
  if (object_ != lastObject_) {
    list_.drawnObjects.push_back(object_);
    lastObject_ = object_;
  }
  return true;
}

}  // namespace engine

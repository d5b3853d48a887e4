#include "engine/ui/ui_draw_list.h"

#include <algorithm>

#include "engine/render/mesh.h"

namespace engine {

void UiDrawList::Clear() {
  vertices.clear();
  indices.clear();
  commands.clear();
  drawnObjects.clear();
}

bool UiMeshBuilder::AddQuad(const UiQuad& quad, Texture* texture) {
  const UiRect& r = quad.rect;
  const glm::vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  glm::vec2 screen[4];
  glm::vec2 lo{1e30f}, hi{-1e30f};
  for (int i = 0; i < 4; ++i) {
    const glm::vec4 p = matrix_ * glm::vec4(local[i], 0.0f, 1.0f);
    screen[i] = glm::vec2(p);
    lo = glm::min(lo, screen[i]);
    hi = glm::max(hi, screen[i]);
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

  UiDrawCommand* command = list_.commands.empty() ? nullptr : &list_.commands.back();
  if (!command || command->texture != texture || command->scissor != clip_) {
    list_.commands.push_back({texture, clip_, static_cast<uint32_t>(list_.indices.size()), 0});
    command = &list_.commands.back();
  }
  const Color32 c32 = color.ToColor32();
  const glm::vec2 uv[4] = {{quad.uv.x, quad.uv.y},
                           {quad.uv.x, quad.uv.y + quad.uv.height},
                           {quad.uv.x + quad.uv.width, quad.uv.y + quad.uv.height},
                           {quad.uv.x + quad.uv.width, quad.uv.y}};
  const glm::vec4 shape{quad.halfSize, quad.radius, static_cast<float>(static_cast<int>(quad.mode))};
  const Color32 outline32 = outlined ? outline.ToColor32() : Color32{0, 0, 0, 0};
  const glm::vec2 offset = outlined ? glm::abs(quad.outlineOffset) : glm::vec2(0.0f);
  const auto base = static_cast<uint32_t>(list_.vertices.size());
  for (int i = 0; i < 4; ++i) {
    list_.vertices.push_back({screen[i], c32, uv[i], local[i] - quad.centre, shape, outline32, offset});
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list_.indices.push_back(base + i);
  command->indexCount += 6;
  if (object_ != lastObject_) {
    list_.drawnObjects.push_back(object_);
    lastObject_ = object_;
  }
  return true;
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
  UiDrawCommand* command = list_.commands.empty() ? nullptr : &list_.commands.back();
  if (!command || command->texture != texture || command->scissor != clip_) {
    list_.commands.push_back({texture, clip_, static_cast<uint32_t>(list_.indices.size()), 0});
    command = &list_.commands.back();
  }
  const std::vector<Color>& colors = mesh.Colors();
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

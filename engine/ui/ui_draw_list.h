// UiDrawList: the vertices, indices and draw commands of one frame of interface, in screen pixels.
//
// The UI system fills it each frame (PreRender stage) by walking the canvases in drawing order: every
// Graphic adds quads in its local space through UiMeshBuilder, which carries them to the screen with the
// element's world matrix, multiplies in the canvas-group alpha, drops quads that lie wholly outside the
// current mask and starts a new command only when the texture, the scissor rectangle, the shape mode or
// the need to blend changes. So a screen of shapes and text, which all sample the glyph atlas, is a few
// draw calls per mask. A large rounded (or outlined) shape goes in as a plain middle and a thin shaped
// frame, so that most of its pixels are drawn with the plain program (software renderers pay per pixel
// for every instruction of a fragment program).
//
// The list is plain data: headless tests read it to check what would be drawn, and the GL renderer
// (ui_renderer_gl.h) draws it.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "engine/render/color.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Texture;
class GameObject;
class Mesh;

// How the fragment stage treats a quad (the last component of UiVertex::shape).
enum class UiShapeMode : int {
  Textured = 0,     // texture colour times vertex colour (sprites, plain colour via the atlas' white texel)
  Glyph = 1,        // vertex colour with the texture's alpha (text)
  RoundedRect = 2,  // Textured, cut to a rounded rectangle by a signed distance (circles: radius = half size)
  // RoundedRect (radius 0: a plain rectangle) over its outline, in one pass: behind the shape, four copies
  // of it offset by (±x, ±y) of the outline offset in the outline colour, composed as if each were drawn
  // on its own. The quad covers the shape grown by the offset.
  OutlinedShape = 3,
};

struct UiVertex {
  glm::vec2 position;  // screen pixels, origin bottom-left
  Color32 color;
  glm::vec2 uv;
  glm::vec2 local;             // position relative to the shape's centre, in the element's units (RoundedRect)
  glm::vec4 shape;             // half width, half height, corner radius, mode
  Color32 outlineColor;        // OutlinedShape: the outline's colour, group alpha included
  glm::vec2 outlineOffset{0};  // OutlinedShape: the copies' offset, in the element's units (never negative)
};

struct UiDrawCommand {
  Texture* texture = nullptr;
  std::optional<UiRect> scissor;  // screen pixels; none: unclipped
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  // Every quad of a command has this mode: the renderer draws each mode with a program of its own, so a
  // plain quad does not pay for the signed distances of the rounded ones.
  UiShapeMode mode = UiShapeMode::Textured;
  // Plain colour at full alpha all over (drawn without blending: it would change nothing).
  bool opaque = false;
  // RoundedRect, OutlinedShape: every shape of the command has square corners (radius 0), which a
  // program of their own draws.
  bool square = false;
};

struct UiDrawList {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiDrawCommand> commands;
  // Objects whose graphics produced at least one quad, in drawing order (tests and debugging).
  std::vector<const GameObject*> drawnObjects;

  void Clear();
  size_t QuadCount() const { return indices.size() / 6; }
};

// One quad in local space as a Graphic describes it.
struct UiQuad {
  UiRect rect;                   // local rectangle
  UiRect uv{0, 0, 1, 1};         // texture rectangle (0..1, v up)
  Color color = Color::White();  // before the group alpha
  UiShapeMode mode = UiShapeMode::Textured;
  glm::vec2 halfSize{0.0f};        // RoundedRect, OutlinedShape: half the shape's size
  glm::vec2 centre{0.0f};          // RoundedRect, OutlinedShape: the shape's centre in local space
  float radius = 0;                // RoundedRect, OutlinedShape: corner radius
  Color outlineColor{0, 0, 0, 0};  // OutlinedShape: before the group alpha
  glm::vec2 outlineOffset{0.0f};   // OutlinedShape: the copies' offset (absolute values)
  Texture* texture = nullptr;      // null: the glyph atlas' first page (its white block for plain shapes)
};

class UiMeshBuilder {
 public:
  explicit UiMeshBuilder(UiDrawList& list) : list_(list) {}

  // ---- set by the walk, per element ----
  void SetMatrix(const glm::mat4& localToScreen) { matrix_ = localToScreen; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  void SetClip(std::optional<UiRect> clip) { clip_ = clip; }
  const std::optional<UiRect>& Clip() const { return clip_; }
  void SetCurrentObject(const GameObject* object) { object_ = object; }

  // Adds a quad sampling `texture` (the quad's own texture is not looked at); returns false when it was
  // culled by the clip rectangle or is fully transparent (an OutlinedShape: shape and outline both).
  bool AddQuad(const UiQuad& quad, Texture* texture);
  // Adds a mesh's triangles (local positions, z dropped after the matrix; vertex colours times `tint`),
  // flat and in index order, sampling the white texel `whiteUV` of `texture`. False when culled.
  bool AddMesh(const Mesh& mesh, const Color& tint, Texture* texture, const UiRect& whiteUV);

 private:
  UiDrawList& list_;
  glm::mat4 matrix_{1.0f};
  float alpha_ = 1.0f;
  std::optional<UiRect> clip_;
  const GameObject* object_ = nullptr;
  const GameObject* lastObject_ = nullptr;

  // A rounded or outlined shape big enough, on an element that is not rotated, as a plain middle and a
  // shaped frame around it: only the frame pays for the signed distances. False: not done.
  bool AddSlicedShape(const UiQuad& quad, const Color& color, const Color& outline, Texture* texture);
  // One quad over `rect` (a part of quad.rect) with the given texture part, mode and colours, unless the
  // clip rectangle culls it.
  void Emit(const UiQuad& quad, const UiRect& rect, const UiRect& uv, UiShapeMode mode, const Color& color,
            const Color& outline, Texture* texture);
  // The command the next primitive goes into: the last one, or a new one when it draws differently.
  UiDrawCommand& CommandFor(Texture* texture, UiShapeMode mode, bool opaque, bool square = false);
};

}  // namespace engine

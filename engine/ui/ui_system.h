// UiSystem: the engine's interface layer, one per engine (`UiSystem::Of(engine)`).
//
// It keeps the enabled canvases and hooks three frame stages:
//   input       lay the canvases out, then the EventSystem handles this frame's pointer events
//   pre-render  lay out again (Update, routines and tweens may have moved things), then build the
//               frame's UiDrawList
//   post-render when a GL context exists, draw the list over the 3D image (UiGlRenderer)
// so what is drawn and what is hit are always the layout of the same moment. It also tells the 3D
// pointer delivery (PointerDispatch) to leave alone presses that land on the UI.
//
// Drawing order is canvas sorting order, then the tree depth-first: a parent before its children,
// siblings in order. Hit testing walks the same order backwards, so the topmost element wins.
//
// Plain 3D objects placed under a UI element (a puzzle button's thumbnail: a MeshFilter and MeshRenderer
// on an object with a plain Transform) are drawn by the UI in their place in that order: the mesh goes
// through the element's matrix and its own local transform, z is dropped, triangles are drawn flat in
// index order with their vertex colours times the material's "_Color" (no lighting, no depth test),
// under the same canvas-group alpha and masks; a mesh whose bounds lie wholly outside its masks is
// skipped. The 3D renderer should leave such renderers out (put them on a layer the cameras do not draw).
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class Canvas;
class Outline;
class PointerDispatch;
class UiGlRenderer;

class UiSystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem();
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  static UiSystem& Of(Engine& engine) { return engine.Service<UiSystem>(); }

  Engine& GetEngine() { return engine_; }
  GlyphAtlas& Atlas() { return atlas_; }
  EventSystem& Events() { return events_; }

  void RegisterCanvas(Canvas& canvas);
  void UnregisterCanvas(Canvas& canvas);
  // Enabled root canvases in drawing order.
  std::vector<Canvas*> Canvases() const;

  // Fits every canvas to the screen (Input::ScreenSize) and runs the layout pass.
  void UpdateLayout();
  // Runs the input stage's layout pass unless this frame has had it already.
  void EnsureInputLayout();
  // Builds the draw list from the current layout.
  void BuildDrawList();
  const UiDrawList& DrawList() const { return drawList_; }
  // Draws the current list with GL (needs a current context; does nothing without one).
  void Render();

  // The topmost element under the screen point that catches the pointer, or null; `canvasScale` gets the
  // scale of its canvas.
  GameObject* Raycast(glm::vec2 screenPoint, float* canvasScale = nullptr);
  // True when some of the element's rectangle is on the screen and inside every mask above it (a
  // scrolled-away pack view reads false). Uses the current layout; inactive elements read false.
  bool IsVisibleOnScreen(const RectTransform& rect) const;

 private:
  void LayoutNode(RectTransform& node, const UiRect& parentRect, bool wholeSubtree);
  void DrawNode(RectTransform& node, const glm::mat4& parentMatrix, float parentAlpha, std::optional<UiRect> clip,
                float scale, UiMeshBuilder& builder);
  // An outline of graphics that are no plain shapes (text, sprites): the quads collected for the
  // element, four more times, offset, in the outline colour.
  void DrawOutlineCopies(const Outline& outline, UiMeshBuilder& builder);
  // Objects without a RectTransform under a UI element: their MeshRenderers are drawn as part of the UI.
  void DrawMeshes(Transform& node, const glm::mat4& parentMatrix, float alpha, std::optional<UiRect> clip,
                  UiMeshBuilder& builder);
  GameObject* RaycastNode(RectTransform& node, glm::vec2 point);

  Engine& engine_;
  PointerDispatch& pointers_;
  GlyphAtlas atlas_;
  EventSystem events_;
  std::vector<Ref<Canvas>> canvases_;
  UiDrawList drawList_;
  std::vector<UiQuad> scratch_;
  std::unique_ptr<UiGlRenderer> renderer_;
  std::vector<SystemId> systems_;
  int64_t inputLayoutFrame_ = -1;
};

}  // namespace engine

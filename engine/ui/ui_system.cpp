#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/physics/pointer_dispatch.h"
#include "engine/render/bounds.h"
#include "engine/render/gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/ui_renderer_gl.h"

namespace engine {

namespace {

// Screen-space bounding box of a local rectangle.
UiRect ScreenBounds(const glm::mat4& matrix, const UiRect& r) {
  glm::vec2 lo{1e30f}, hi{-1e30f};
  const glm::vec2 corners[4] = {
      {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
  for (const glm::vec2& c : corners) {
    const glm::vec2 p = glm::vec2(matrix * glm::vec4(c, 0.0f, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// True when every quad of `quads` (and of their outline copies) lies clearly outside `clip` on screen, so
// that none would be drawn: their joint local box, taken to the screen, clears the clip by a pixel. Near
// the edge it answers false and the quads are tested one by one, as always.
bool WhollyClipped(const glm::mat4& matrix, const std::vector<UiQuad>& quads, const Outline* outline,
                   const std::optional<UiRect>& clip) {
  if (!clip) return false;
  glm::vec2 lo{1e30f}, hi{-1e30f};
  for (const UiQuad& quad : quads) {
    lo = glm::min(lo, quad.rect.Min());
    hi = glm::max(hi, quad.rect.Max());
  }
  // Outline copies are shifted by plus or minus the distance on both axes, so the box grows by its
  // absolute value on each side.
  if (outline && outline->IsActiveAndEnabled()) {
    const glm::vec2 d = glm::abs(outline->EffectDistance());
    lo -= d;
    hi += d;
  }
  const UiRect box = ScreenBounds(matrix, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
  // Leaves room for rounding differences between this joint box and the test of each quad: a box
  // ending at 99.5 against a clip starting at 100 is kept, since 100.5 is past 100.
  constexpr float kMargin = 1.0f;
  const UiRect& c = *clip;
  return box.x + box.width + kMargin <= c.x || box.x - kMargin >= c.x + c.width ||
         box.y + box.height + kMargin <= c.y || box.y - kMargin >= c.y + c.height;
}

// The colour an outline draws behind `quad` in.
Color OutlineColor(const Outline& outline, const UiQuad& quad) {
  Color color = outline.EffectColor();
  if (outline.UseGraphicAlpha()) color.a *= quad.color.a;
  return color;
}

// True for a quad of plain colour (the atlas' white texel) shaped by a rectangle or a rounded rectangle:
// its outline can be worked out from the shape's signed distance instead of drawn as copies.
bool IsPlainShape(const UiQuad& quad) {
  return quad.texture == nullptr && (quad.mode == UiShapeMode::Textured || quad.mode == UiShapeMode::RoundedRect);
}

// A plain shape and the four offset copies of it an outline draws, as one OutlinedShape quad over the
// shape grown by the offset.
UiQuad WithOutline(const UiQuad& quad, const Outline& outline, const UiRect& whiteUV) {
  UiQuad out = quad;
  const glm::vec2 d = glm::abs(outline.EffectDistance());
  if (quad.mode == UiShapeMode::Textured) {  // a plain rectangle: a rounded one of radius 0
    out.halfSize = quad.rect.Size() * 0.5f;
    out.centre = quad.rect.Center();
    out.radius = 0.0f;
  }
  out.mode = UiShapeMode::OutlinedShape;
  out.rect = {quad.rect.x - d.x, quad.rect.y - d.y, quad.rect.width + 2 * d.x, quad.rect.height + 2 * d.y};
  const glm::vec2 white = whiteUV.Center();
  out.uv = {white.x, white.y, 0.0f, 0.0f};  // the grown quad samples the white texel only
  out.outlineColor = OutlineColor(outline, quad);
  out.outlineOffset = d;
  return out;
}

// True when the mesh's bounds, taken to the screen through `matrix` (z dropped), clear `clip` by a
// pixel: none of its triangles would be drawn (a thumbnail scrolled out of its list).
bool MeshWhollyClipped(const glm::mat4& matrix, const Bounds& bounds, const std::optional<UiRect>& clip) {
  if (!clip) return false;
  glm::vec2 lo{1e30f}, hi{-1e30f};
  const glm::vec3 min = bounds.Min();
  const glm::vec3 max = bounds.Max();
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of corner pick min or max for each axis: 5 is binary 101, so max.x, min.y and
    // max.z. Depth counts too, because a rotation can turn it into screen x or y.
    const glm::vec3 p{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z};
    const glm::vec2 screen = glm::vec2(matrix * glm::vec4(p, 1.0f));
    lo = glm::min(lo, screen);
    hi = glm::max(hi, screen);
  }
  constexpr float kMargin = 1.0f;
  const UiRect& c = *clip;
  return hi.x + kMargin <= c.x || lo.x - kMargin >= c.x + c.width || hi.y + kMargin <= c.y ||
         lo.y - kMargin >= c.y + c.height;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine), pointers_(engine.Service<PointerDispatch>()), events_(*this) {
  systems_.push_back(engine.AddSystem(FrameStage::Input, [this](Engine& e) {
    EnsureInputLayout();
    events_.Process(e);
  }));
  // Calls UpdateLayout directly, as EnsureInputLayout would return early by now and leave changes
  // made since the input stage out of this frame's picture.
  systems_.push_back(engine.AddSystem(FrameStage::PreRender, [this](Engine&) {
    UpdateLayout();
    BuildDrawList();
  }));
  systems_.push_back(engine.AddSystem(FrameStage::PostRender, [this](Engine&) { Render(); }));
  // A press on the interface never reaches the 3D colliders behind it. The blocker may run before this
  // system's own input step (stages run their systems in the order they were added), so it lays the
  // canvases out first when this frame has not done so yet. The pointer dispatch is made before this
  // system (here at the latest), so it outlives it and the destructor unhooks the blocker.
  pointers_.SetBlocker([this](glm::vec2 point) {
    EnsureInputLayout();
    return Raycast(point) != nullptr;
  });
}

UiSystem::~UiSystem() {
  pointers_.SetBlocker(nullptr);
  for (SystemId id : systems_) engine_.RemoveSystem(id);
}

void UiSystem::RegisterCanvas(Canvas& canvas) {
  // No pass reached its tree while it was off: lay all of it out.
  if (RectTransform* root = RectTransform::From(&canvas.GetTransform())) root->MarkSubtreeDirty();
  for (const Ref<Canvas>& ref : canvases_) {
    if (ref.Get() == &canvas) return;
  }
  canvases_.emplace_back(&canvas);
}

void UiSystem::UnregisterCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&](const Ref<Canvas>& ref) { return !ref || ref.Get() == &canvas; });
}

std::vector<Canvas*> UiSystem::Canvases() const {
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& ref : canvases_) {
    Canvas* canvas = ref.Get();
    if (canvas && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) out.push_back(canvas);
  }
  // Stable, so canvases of equal order keep their registration order: A, B, C with orders 0, 5, 0
  // are drawn as A, C, B.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
  return out;
}

// ---- layout ----

void UiSystem::EnsureInputLayout() {
  // The input step and the press blocker both come here, in either order; the frame number lets
  // the later call return at once.
  const int64_t frame = engine_.GetClock().FrameCount();
  if (inputLayoutFrame_ == frame) return;
  inputLayoutFrame_ = frame;
  UpdateLayout();
}

void UiSystem::UpdateLayout() {
  const glm::vec2 screen = glm::vec2(engine_.GetInput().ScreenSize());
  for (Canvas* canvas : Canvases()) {
    canvas->FitToScreen(screen);
    RectTransform& root = canvas->GetRectTransform();
    LayoutNode(root, root.ParentRect(), false);
  }
}

// Lays out a node before its children, whose rectangles derive from its own. wholeSubtree turns
// true at the first node with subtreeDirty_ and forces a relayout of the active nodes below it. A
// node with only childDirty_ set is neither fitted nor arranged; the pass just goes through it to
// reach its children.
void UiSystem::LayoutNode(RectTransform& node, const UiRect& parentRect, bool wholeSubtree) {
  if (!node.GetGameObject().IsActiveSelf()) return;  // its marks wait for it
  // What a full pass would change here (see RectTransform's layout tracking); the rest is skipped.
  wholeSubtree = wholeSubtree || node.subtreeDirty_;
  const bool relayout = wholeSubtree || node.layoutDirty_ || !node.laidOut_ || !(parentRect == node.laidOutParent_);
  const bool descend = relayout || node.childDirty_;
  if (!descend && !node.placeDirty_) return;
  // Cleared first: what the steps below change marks again, and the next pass picks it up.
  node.subtreeDirty_ = node.layoutDirty_ = node.placeDirty_ = node.childDirty_ = false;
  node.RefreshWith(parentRect);
  if (relayout) {
    node.laidOut_ = true;
    node.laidOutParent_ = parentRect;
    const RectTransform::Links& links = node.UiLinks();
    // The fitter goes first because it can change the node's size, which the group then has to
    // share out.
    if (links.fitter && links.fitter->IsEnabled()) links.fitter->Fit();
    if (links.layoutGroup && links.layoutGroup->IsEnabled()) links.layoutGroup->Arrange();
  }
  if (!descend) return;
  // Read after Fit and Arrange, so the children are given the size those left.
  const UiRect rect = node.RectWithin(parentRect);
  for (Transform* child : node.Children()) {
    if (RectTransform* rectChild = RectTransform::From(child)) LayoutNode(*rectChild, rect, wholeSubtree);
  }
}

// ---- drawing ----

void UiSystem::BuildDrawList() {
  drawList_.Clear();
  UiMeshBuilder builder(drawList_);
  for (Canvas* canvas : Canvases()) {
    RectTransform& root = canvas->GetRectTransform();
    // A root canvas may sit below another object; the walk starts from that parent's matrix, or
    // from the identity when there is none.
    const glm::mat4 parent = root.GetParent() ? root.GetParent()->LocalToWorldMatrix() : glm::mat4(1.0f);
    DrawNode(root, parent, 1.0f, std::nullopt, canvas->ScaleFactor(), builder);
  }
  // Comes after the walk, because text asks the atlas for glyphs while its quads are collected.
  atlas_.ApplyChanges();
}

void UiSystem::DrawNode(RectTransform& node, const glm::mat4& parentMatrix, float parentAlpha,
                        std::optional<UiRect> clip, float scale, UiMeshBuilder& builder) {
  GameObject& object = node.GetGameObject();
  if (!object.IsActiveInHierarchy()) return;
  const glm::mat4 matrix = AffineMultiply(parentMatrix, node.LocalMatrix());
  const RectTransform::Links& links = node.UiLinks();
  float alpha = parentAlpha;
  if (links.group && links.group->IsEnabled()) {
    alpha = (links.group->IgnoreParentGroups() ? 1.0f : alpha) * links.group->GetAlpha();
  }
  if (alpha <= 0.0f) return;
  if (Graphic* graphic = links.graphic; graphic && graphic->IsActiveAndEnabled()) {
    scratch_.clear();
    graphic->CollectQuads(*this, scale, scratch_);
    if (!scratch_.empty() && !WhollyClipped(matrix, scratch_, graphic->GetOutline(), clip)) {
      builder.SetMatrix(matrix);
      builder.SetAlpha(alpha);
      builder.SetClip(clip);
      builder.SetCurrentObject(&object);
      Texture* page0 = &atlas_.Page(0);
      Outline* outline = graphic->GetOutline();
      if (outline && outline->IsActiveAndEnabled()) {
        if (std::all_of(scratch_.begin(), scratch_.end(), IsPlainShape)) {
          // Each shape and its outline in one quad: every pixel is written once, not five times.
          for (const UiQuad& quad : scratch_) builder.AddQuad(WithOutline(quad, *outline, atlas_.WhiteUV()), page0);
        } else {
          DrawOutlineCopies(*outline, builder);
          for (const UiQuad& quad : scratch_) builder.AddQuad(quad, quad.texture ? quad.texture : page0);
        }
      } else {
        for (const UiQuad& quad : scratch_) builder.AddQuad(quad, quad.texture ? quad.texture : page0);
      }
    }
  }
  if (links.mask && links.mask->IsEnabled()) {
    const UiRect bounds = ScreenBounds(matrix, node.GetRect());
    clip = clip ? Intersect(*clip, bounds) : bounds;
  }
  for (Transform* child : node.Children()) {
    if (auto* rectChild = RectTransform::From(child)) {
      DrawNode(*rectChild, matrix, alpha, clip, scale, builder);
    } else {
      DrawMeshes(*child, matrix, alpha, clip, builder);
    }
  }
}

void UiSystem::DrawOutlineCopies(const Outline& outline, UiMeshBuilder& builder) {
  Texture* page0 = &atlas_.Page(0);
  const glm::vec2 d = outline.EffectDistance();
  const glm::vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  for (const glm::vec2& offset : offsets) {
    for (UiQuad quad : scratch_) {
      quad.rect.x += offset.x;
      quad.rect.y += offset.y;
      quad.centre += offset;
      quad.color = OutlineColor(outline, quad);
      builder.AddQuad(quad, quad.texture ? quad.texture : page0);
    }
  }
}

void UiSystem::DrawMeshes(Transform& node, const glm::mat4& parentMatrix, float alpha, std::optional<UiRect> clip,
                          UiMeshBuilder& builder) {
  GameObject& object = node.GetGameObject();
  if (!object.IsActiveInHierarchy()) return;
  const glm::mat4 matrix = AffineMultiply(parentMatrix, node.LocalMatrix());
  auto* renderer = MeshRenderer::Of(node);
  MeshFilter* filter = renderer ? renderer->Filter() : nullptr;
  if (renderer && renderer->IsActiveAndEnabled() && filter && filter->GetMesh() &&
      !MeshWhollyClipped(matrix, filter->GetMesh()->GetBounds(), clip)) {
    const std::shared_ptr<Material>& material = renderer->SharedMaterial();
    const Color tint = material && material->HasProperty("_Color") ? material->GetMainColor() : Color::White();
    builder.SetMatrix(matrix);
    builder.SetAlpha(alpha);
    builder.SetClip(clip);
    builder.SetCurrentObject(&object);
    // Page 0 is also the default texture of quads, so a mesh can join their command when the clip
    // matches.
    builder.AddMesh(*filter->GetMesh(), tint, &atlas_.Page(0), atlas_.WhiteUV());
  }
  for (Transform* child : node.Children()) DrawMeshes(*child, matrix, alpha, clip, builder);
}

void UiSystem::Render() {
  if (!gl::HasContext() || !engine_.IsFrameDrawn()) return;
  if (!renderer_) renderer_ = std::make_unique<UiGlRenderer>();
  renderer_->Draw(drawList_, engine_.GetInput().ScreenSize());
}

// ---- hit testing ----

bool UiSystem::IsVisibleOnScreen(const RectTransform& rect) const {
  if (!rect.GetGameObject().IsActiveInHierarchy()) return false;
  const glm::vec2 screen = glm::vec2(engine_.GetInput().ScreenSize());
  UiRect visible = Intersect(ScreenBounds(rect.LocalToWorldMatrix(), rect.GetRect()), {0, 0, screen.x, screen.y});
  // Starts at the parent, so the element's own mask plays no part, and stops as soon as no visible
  // area is left.
  for (const Transform* t = rect.GetParent(); t && visible.width > 0 && visible.height > 0; t = t->GetParent()) {
    const auto* parent = RectTransform::From(t);
    if (parent && parent->UiLinks().mask && parent->UiLinks().mask->IsEnabled()) {
      visible = Intersect(visible, ScreenBounds(parent->LocalToWorldMatrix(), parent->GetRect()));
    }
  }
  return visible.width > 0 && visible.height > 0;
}

// Tries the front canvas first. canvasScale may be null, and is left unwritten when nothing is
// hit.
GameObject* UiSystem::Raycast(glm::vec2 screenPoint, float* canvasScale) {
  std::vector<Canvas*> canvases = Canvases();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    if (GameObject* hit = RaycastNode((*it)->GetRectTransform(), screenPoint)) {
      if (canvasScale) *canvasScale = (*it)->ScaleFactor();
      return hit;
    }
  }
  return nullptr;
}

GameObject* UiSystem::RaycastNode(RectTransform& node, glm::vec2 point) {
  GameObject& object = node.GetGameObject();
  if (!object.IsActiveInHierarchy()) return nullptr;
  const RectTransform::Links& links = node.UiLinks();
  // A group that does not block raycasts takes its whole branch out of the test.
  if (links.group && links.group->IsEnabled() && !links.group->BlocksRaycasts()) return nullptr;
  // A point outside the mask cannot hit anything below it, even a child that extends past its
  // edge.
  if (links.mask && links.mask->IsEnabled() && !node.ContainsWorldPoint(point)) return nullptr;
  const auto& children = node.Children();
  // Last child first, and all children before the node itself: the reverse of DrawNode, so what is
  // seen on top is hit first.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (auto* rectChild = RectTransform::From(*it)) {
      if (GameObject* hit = RaycastNode(*rectChild, point)) return hit;
    }
  }
  Graphic* graphic = links.graphic;
  if (graphic && graphic->IsActiveAndEnabled() && graphic->IsRaycastTarget() && graphic->HitTest(point)) return &object;
  return nullptr;
}

}  // namespace engine

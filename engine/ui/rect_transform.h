// RectTransform: the Transform of an interface element, a rectangle placed relative to its parent's.
//
// Every UI element has one (Graphic and the layout components add it when the object still has a plain
// Transform). The rectangle is given the usual way:
//   anchorMin / anchorMax   fractions (0..1) of the parent's rectangle; equal values pin a point, different
//                           values stretch with the parent
//   sizeDelta               the size minus the size of the anchor box (the plain size when the anchors meet)
//   pivot                   the point of the rectangle (fractions of its size) that sits at the position
//   anchoredPosition        the pivot's offset from the anchor reference point (the point between the
//                           anchors picked out by the pivot)
// Units are canvas units (the 1080 x 1920 reference resolution, see Canvas). A parent that has no
// RectTransform counts as a zero-size rectangle at its origin.
//
// The local position (Transform::LocalPosition) stays the one source of truth for where the pivot is, so
// position tweens and direct writes work on UI objects as on any other: `AnchoredPosition()` reads
// local position minus the anchor reference point last applied. When the parent's rectangle or the anchors
// change, `Refresh()` moves the local position so that the anchored position is kept: that is how anchors
// re-layout live (the safe-area fitter sets anchors every frame; the canvas calls Refresh on the whole tree
// before events and before drawing, and every setter here refreshes this element at once).
// After a re-parenting (Instantiate under a new parent, SetParent(p, false)) the anchored layout is kept;
// after SetParent(p, true), which moved the local position to keep the world position, the new local
// position is kept instead.
//
// Layout tracking: the layout pass visits only elements whose layout may have changed. Every write that can
// change a layout result marks the element (only when a value really changes): a layout value here, a
// child added, removed or reordered, the object (de)activated, re-parented or due for destruction, and
// the layout components' and texts' settings (they call MarkLayoutDirty). Since preferred sizes flow
// upwards, such a mark lays out the element and every element above it again. A written local position
// only re-places the element and re-arranges a parent with a layout group. An element whose parent
// rectangle changed is laid out again too.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/transform.h"

namespace engine {

class Graphic;
class CanvasGroup;
class RectMask;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class Canvas;

// An axis-aligned rectangle: x, y of its lower-left corner, width, height.
struct UiRect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + width, y + height}; }
  glm::vec2 Size() const { return {width, height}; }
  glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const UiRect&) const = default;
};

// Marks the layout of the element `component` sits on (see RectTransform::MarkLayoutDirty); nothing when its
// object has no RectTransform yet (it gets one, laid out in full, when the component wakes).
void MarkLayoutDirtyOf(const Component& component);

// The intersection of two rectangles (zero size when they do not overlap).
UiRect Intersect(const UiRect& a, const UiRect& b);

enum class RectAxis { Horizontal, Vertical };

class RectTransform : public Transform {
 public:
  RectTransform();
  // Copies the layout values; the copy has no links to the original's UI components.
  RectTransform(const RectTransform& other);

  glm::vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(glm::vec2 value);
  glm::vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(glm::vec2 value);
  // Both anchors at once (one refresh).
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  glm::vec2 Pivot() const { return pivot_; }
  // Changes the pivot keeping the anchored position (the rectangle moves).
  void SetPivot(glm::vec2 value);
  glm::vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(glm::vec2 value);
  glm::vec2 AnchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 value);
  // Offsets of the lower-left / upper-right corners from their anchors.
  glm::vec2 OffsetMin() const;
  void SetOffsetMin(glm::vec2 value);
  glm::vec2 OffsetMax() const;
  void SetOffsetMax(glm::vec2 value);
  // Sets the size along one axis to `size`, keeping the anchors (sizeDelta absorbs the difference).
  void SetSizeWithCurrentAnchors(RectAxis axis, float size);

  // The rectangle in this element's local space (the pivot at the origin), from the parent's as it is now.
  UiRect GetRect() const;
  glm::vec2 Size() const { return GetRect().Size(); }
  // The same for a given parent rectangle (the layout pass walks top-down and knows it).
  UiRect RectWithin(const UiRect& parentRect) const;
  // The parent's rectangle in the parent's local space (zero rectangle when the parent has none).
  UiRect ParentRect() const;
  // World corners: lower-left, upper-left, upper-right, lower-right (as other engines order them).
  void GetWorldCorners(glm::vec3 corners[4]) const;
  // True when the world point (z ignored) lies inside the rectangle.
  bool ContainsWorldPoint(glm::vec2 point) const;

  // Re-places the pivot after the parent's rectangle or this element's anchors changed, keeping the
  // anchored position. Cheap; called by the canvas on every element each layout pass.
  void Refresh();
  // The same with a parent rectangle already known (the layout pass walks top-down).
  void RefreshWith(const UiRect& parentRect);

  // ---- links to the UI components on this object (kept by those components) ----
  struct Links {
    Graphic* graphic = nullptr;
    CanvasGroup* group = nullptr;
    RectMask* mask = nullptr;
    LayoutGroup* layoutGroup = nullptr;
    LayoutElement* layoutElement = nullptr;
    ContentSizeFitter* fitter = nullptr;
    Canvas* canvas = nullptr;
  };
  Links& UiLinks() { return links_; }
  const Links& UiLinks() const { return links_; }

  // The RectTransform of `object`, adding one when it has a plain Transform.
  static RectTransform& Ensure(GameObject& object);
  // `transform` as a RectTransform when it is one, else null (no cast: Transform knows).
  static RectTransform* From(Transform* transform) {
    return transform && transform->IsRectTransform() ? static_cast<RectTransform*>(transform) : nullptr;
  }
  static const RectTransform* From(const Transform* transform) {
    return transform && transform->IsRectTransform() ? static_cast<const RectTransform*>(transform) : nullptr;
  }

  // ---- layout tracking ----
  // Something this element's layout depends on changed (a layout setting, its text, a link to a layout
  // component): it and every element above it are laid out at the next pass.
  void MarkLayoutDirty();
  // The same, and the whole subtree below is laid out too (it was re-parented, activated, or its canvas
  // was enabled: settings below may have changed while no pass reached them).
  void MarkSubtreeDirty();
  // Gives `object` a RectTransform placed in one go: anchors, pivot, size delta, then the anchored
  // position. An object that has one already is placed anew through it, so what its components linked to
  // it (graphic, mask, group, layout) stays.
  static RectTransform& Place(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta,
                              glm::vec2 anchored = glm::vec2(0.0f), glm::vec2 pivot = glm::vec2(0.5f));

 protected:
  void OnTransformParentChanged() override;
  void RectPositionWritten(const glm::vec3& position) override;
  void RectPlaceChanged() override { MarkSubtreeDirty(); }
  void RectChildrenChanged() override { MarkLayoutDirty(); }

 private:
  friend class UiSystem;

  glm::vec2 ComputeAnchorRef(const UiRect& parentRect) const;
  // Re-applies the anchor reference point after a layout value changed, keeping the anchored position.
  void Reanchor();

  glm::vec2 anchorMin_{0.5f};
  glm::vec2 anchorMax_{0.5f};
  glm::vec2 pivot_{0.5f};
  glm::vec2 sizeDelta_{100.0f};
  glm::vec2 anchorRef_{0.0f};    // anchor reference point last applied, parent space
  glm::vec2 placedLocal_{0.0f};  // local xy as of the last refresh (tells a world-keeping re-parent apart)
  Links links_;
  // Layout tracking, read and cleared by the layout pass (UiSystem).
  bool layoutDirty_ = true;   // fit and arrange again
  bool placeDirty_ = true;    // re-place only (the local position was written)
  bool childDirty_ = true;    // some element below needs the pass
  bool subtreeDirty_ = true;  // lay out the whole subtree
  bool laidOut_ = false;      // a pass has laid it out
  UiRect laidOutParent_;      // the parent rectangle of the last pass that laid it out
};

}  // namespace engine

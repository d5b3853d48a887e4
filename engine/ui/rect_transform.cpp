/*
 * Computes an element's rectangle and keeps its local position in step with its anchors. The
 * anchored position is not stored: it is the local position less anchorRef_, so a change of
 * anchors or pivot must read it first, then replace anchorRef_, then write the position back.
 * placedLocal_ records the position last placed, which OnTransformParentChanged relies on. Changed
 * layout values mark this element and those above it for layout, while a written position leaves
 * lighter marks.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

UiRect Intersect(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

RectTransform::RectTransform() { MarkAsRectTransform(); }

// links_ and the tracking flags keep their defaults, so the copy starts out marked for a full
// layout. anchorRef_ and placedLocal_ are copied because OnTransformParentChanged works from them.
RectTransform::RectTransform(const RectTransform& other)
    : Transform(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      anchorRef_(other.anchorRef_),
      placedLocal_(other.placedLocal_) {
  MarkAsRectTransform();
}

RectTransform& RectTransform::Ensure(GameObject& object) {
  if (RectTransform* rect = From(&object.GetTransform())) return *rect;
  return object.AddComponent<RectTransform>();
}

// ---- layout tracking ----

void MarkLayoutDirtyOf(const Component& component) {
  if (!component.HasGameObject()) return;
  if (RectTransform* rect = RectTransform::From(&component.GetTransform())) rect->MarkLayoutDirty();
}

void RectTransform::MarkLayoutDirty() {
  layoutDirty_ = true;
  // The walk goes on past elements already marked: RectPositionWritten can set layoutDirty_ on a
  // parent alone, so that flag says nothing about the elements above.
  for (RectTransform* t = From(GetParent()); t; t = From(t->GetParent())) {
    t->layoutDirty_ = true;
    t->childDirty_ = true;
  }
}

void RectTransform::MarkSubtreeDirty() {
  subtreeDirty_ = true;
  MarkLayoutDirty();
}

void RectTransform::RectPositionWritten(const glm::vec3& position) {
  // Writing an equal position leaves no marks, so re-placing an element where it already stands
  // does not call for more layout work.
  if (position == LocalPosition()) return;
  Transform::RectPositionWritten(position);
  placeDirty_ = true;
  RectTransform* parent = From(GetParent());
  if (parent && parent->links_.layoutGroup) parent->layoutDirty_ = true;  // it places its children itself
  // A move changes no size, so the elements above are not laid out again; they are only told that
  // something below needs the pass.
  for (RectTransform* t = parent; t; t = From(t->GetParent())) t->childDirty_ = true;
}

RectTransform& RectTransform::Place(GameObject& object, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 sizeDelta,
                                    glm::vec2 anchored, glm::vec2 pivot) {
  RectTransform& rect = Ensure(object);
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(sizeDelta);
  rect.SetAnchoredPosition(anchored);
  return rect;
}

UiRect RectTransform::ParentRect() const {
  if (const RectTransform* parent = From(GetParent())) return parent->GetRect();
  return {};
}

// Climbs the parents, since ParentRect calls GetRect in turn, so the cost grows with depth.
// RectWithin and RefreshWith avoid this when the parent's rectangle is known.
UiRect RectTransform::GetRect() const { return RectWithin(ParentRect()); }

UiRect RectTransform::RectWithin(const UiRect& parent) const {
  // In a parent 200 wide, anchors 0 and 1 with a size delta of -20 give a width of 180, and a
  // pivot of 0.5 puts x at -90. Nothing clamps the size, so it can be negative.
  const glm::vec2 size = parent.Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::ComputeAnchorRef(const UiRect& parentRect) const {
  // Anchors 0 and 1 with a pivot of 0.25 pick the fraction 0.25; in a parent from x = -100, 200
  // wide, that is -50.
  const glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parentRect.Min() + parentRect.Size() * anchor;
}

glm::vec2 RectTransform::AnchoredPosition() const { return glm::vec2(LocalPosition()) - anchorRef_; }

void RectTransform::Reanchor() {
  // Read the anchored position with the old reference point, then re-place with the new one.
  const glm::vec2 anchored = AnchoredPosition();
  anchorRef_ = ComputeAnchorRef(ParentRect());
  const glm::vec3 local = LocalPosition();
  SetLocalPosition({anchorRef_ + anchored, local.z});
  placedLocal_ = anchorRef_ + anchored;
}

void RectTransform::Refresh() { RefreshWith(ParentRect()); }

void RectTransform::RefreshWith(const UiRect& parentRect) {
  const glm::vec2 ref = ComputeAnchorRef(parentRect);
  const glm::vec3 local = LocalPosition();
  // When the reference point moves from 50 to 80, a local x of 60 (anchored 10) becomes 90. When
  // it stays, nothing is written, and a position set directly simply reads as a new anchored
  // position.
  if (ref != anchorRef_) {
    const glm::vec2 anchored = glm::vec2(local) - anchorRef_;
    anchorRef_ = ref;
    SetLocalPosition({ref + anchored, local.z});
  }
  placedLocal_ = glm::vec2(LocalPosition());
}

void RectTransform::OnTransformParentChanged() {
  const glm::vec2 local = glm::vec2(LocalPosition());
  // Exact comparison is enough: a re-parenting that keeps local values leaves the very numbers
  // recorded at the last placement.
  if (local == placedLocal_) {
    Refresh();  // local values kept by the re-parenting: keep the anchored layout
  } else {
    // The anchored position changes here instead: local x 30 with a new reference point of 10
    // reads as 20.
    anchorRef_ = ComputeAnchorRef(ParentRect());  // the world position was kept: keep the new local one
    placedLocal_ = local;
  }
}

void RectTransform::SetAnchorMin(glm::vec2 value) {
  if (value != anchorMin_) MarkLayoutDirty();
  // Read before anchorRef_ is replaced; afterwards the same local position would give a different
  // value.
  const glm::vec2 anchored = AnchoredPosition();
  anchorMin_ = value;
  anchorRef_ = ComputeAnchorRef(ParentRect());
  SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchorMax(glm::vec2 value) {
  if (value != anchorMax_) MarkLayoutDirty();
  const glm::vec2 anchored = AnchoredPosition();
  anchorMax_ = value;
  anchorRef_ = ComputeAnchorRef(ParentRect());
  SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  if (min != anchorMin_ || max != anchorMax_) MarkLayoutDirty();
  const glm::vec2 anchored = AnchoredPosition();
  anchorMin_ = min;
  anchorMax_ = max;
  anchorRef_ = ComputeAnchorRef(ParentRect());
  SetAnchoredPosition(anchored);
}

void RectTransform::SetPivot(glm::vec2 value) {
  if (value != pivot_) MarkLayoutDirty();
  const glm::vec2 anchored = AnchoredPosition();
  pivot_ = value;
  anchorRef_ = ComputeAnchorRef(ParentRect());
  SetAnchoredPosition(anchored);
}

void RectTransform::SetSizeDelta(glm::vec2 value) {
  if (value == sizeDelta_) return;
  sizeDelta_ = value;
  // The reference point does not depend on the size delta, so the position needs no rewrite.
  MarkLayoutDirty();
}

void RectTransform::SetAnchoredPosition(glm::vec2 value) {
  const glm::vec3 local = LocalPosition();
  SetLocalPosition({anchorRef_ + value, local.z});
  // Recorded with the write, so a later re-parenting sees this position as placed by the layout.
  placedLocal_ = anchorRef_ + value;
}

glm::vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }

glm::vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + sizeDelta_ * (glm::vec2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(glm::vec2 value) {
  // The opposite corner stays put. With size delta 100, pivot 0.5 and anchored position 0, moving
  // the minimum from -50 to -30 gives size delta 80 and position 10, so the maximum is still 50.
  const glm::vec2 offset = value - OffsetMin();
  SetSizeDelta(sizeDelta_ - offset);
  SetAnchoredPosition(AnchoredPosition() + offset * (glm::vec2(1.0f) - pivot_));
}

void RectTransform::SetOffsetMax(glm::vec2 value) {
  const glm::vec2 offset = value - OffsetMax();
  SetSizeDelta(sizeDelta_ + offset);
  // The pivot moves by its own fraction of the change, which leaves OffsetMin as it was.
  SetAnchoredPosition(AnchoredPosition() + offset * pivot_);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
  const int i = axis == RectAxis::Horizontal ? 0 : 1;
  const UiRect parent = ParentRect();
  glm::vec2 sizeDelta = sizeDelta_;
  // A size of 120 in a parent of 200 with anchors 0 and 0.5 needs a size delta of 120 - 100 = 20.
  sizeDelta[i] = size - parent.Size()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(sizeDelta);
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) const {
  const UiRect r = GetRect();
  const glm::mat4 m = LocalToWorldMatrix();
  corners[0] = glm::vec3(m * glm::vec4(r.x, r.y, 0, 1));
  corners[1] = glm::vec3(m * glm::vec4(r.x, r.y + r.height, 0, 1));
  corners[2] = glm::vec3(m * glm::vec4(r.x + r.width, r.y + r.height, 0, 1));
  corners[3] = glm::vec3(m * glm::vec4(r.x + r.width, r.y, 0, 1));
}

bool RectTransform::ContainsWorldPoint(glm::vec2 point) const {
  // Testing in local space lets one axis-aligned check serve rotated and scaled elements; points
  // on the edge count as inside.
  const glm::vec3 local = InverseTransformPoint({point, 0.0f});
  return GetRect().Contains(glm::vec2(local));
}

}  // namespace engine

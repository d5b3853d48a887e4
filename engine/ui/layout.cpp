/*
 * Measures preferred sizes from the children up and places children from the group's rectangle
 * down. PreferredSizeOf and LayoutGroup::PreferredSize call each other through nested groups, and
 * Arrange uses the same child filter and measurements. On one element Fit has to run before
 * Arrange, which reads the rectangle that Fit resizes. Components are found through the
 * RectTransform's links, which they take on waking if free.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {

namespace {

float AlignFraction(TextAnchor a, int axis) {
  const int index = static_cast<int>(a);
  return static_cast<float>(axis == 0 ? index % 3 : index / 3) * 0.5f;
}

template <typename T>
void Unlink(Component& component, T* RectTransform::Links::*field) {
  // A second component of the same kind never took the link, so it must not clear the first one's.
  if (auto* rect = RectTransform::From(&component.GetTransform());
      rect && rect->UiLinks().*field == static_cast<T*>(&component)) {
    rect->UiLinks().*field = nullptr;
    rect->MarkLayoutDirty();
  }
}

std::vector<RectTransform*> LayoutChildren(const Transform& parent) {
  std::vector<RectTransform*> out;
  out.reserve(parent.ChildCount());
  for (Transform* child : parent.Children()) {
    auto* rect = RectTransform::From(child);
    if (rect && TakesPartInLayout(*rect)) out.push_back(rect);
  }
  return out;
}

}  // namespace

bool TakesPartInLayout(const RectTransform& rect) {
  if (!rect.GetGameObject().IsActiveSelf() || rect.GetGameObject().IsBeingDestroyed()) return false;
  const LayoutElement* element = rect.UiLinks().layoutElement;
  return !(element && element->IsEnabled() && element->IgnoreLayout());
}

float PreferredSizeOf(RectTransform& rect, int axis) {
  const RectTransform::Links& links = rect.UiLinks();
  if (links.layoutElement && links.layoutElement->IsEnabled()) {
    const float value = axis == 0 ? links.layoutElement->PreferredWidth() : links.layoutElement->PreferredHeight();
    // The default -1 falls through to the next source, while 0 is a real size.
    if (value >= 0) return value;
  }
  if (links.layoutGroup && links.layoutGroup->IsEnabled()) return links.layoutGroup->PreferredSize(axis);
  if (auto* text = dynamic_cast<Text*>(links.graphic))
    return axis == 0 ? text->PreferredWidth() : text->PreferredHeight();
  return rect.Size()[axis];
}

// ---- LayoutElement ----

void LayoutElement::Awake() {
  RectTransform& rect = RectTransform::Ensure(GetGameObject());
  if (!rect.UiLinks().layoutElement) rect.UiLinks().layoutElement = this;
  rect.MarkLayoutDirty();
}

void LayoutElement::OnDestroy() { Unlink<LayoutElement>(*this, &RectTransform::Links::layoutElement); }

// ---- LayoutGroup ----

void LayoutGroup::Awake() {
  RectTransform& rect = RectTransform::Ensure(GetGameObject());
  if (!rect.UiLinks().layoutGroup) rect.UiLinks().layoutGroup = this;
  rect.MarkLayoutDirty();
}

void LayoutGroup::OnDestroy() { Unlink<LayoutGroup>(*this, &RectTransform::Links::layoutGroup); }

float LayoutGroup::PreferredSize(int axis) const {
  const int main = vertical_ ? 1 : 0;
  const bool controlled = axis == 0 ? childControlWidth_ : childControlHeight_;
  const std::vector<RectTransform*> children = LayoutChildren(GetTransform());
  float total = 0;
  for (RectTransform* child : children) {
    const float size = controlled ? PreferredSizeOf(*child, axis) : child->Size()[axis];
    // Along the line sizes add up, across it the largest counts: widths 30 and 50 with spacing 10
    // and 5 of padding on each side give 100 in a row, 60 in a column.
    total = axis == main ? total + size : std::max(total, size);
  }
  if (axis == main && children.size() > 1) total += spacing_ * static_cast<float>(children.size() - 1);
  return total + (axis == 0 ? padding_.left + padding_.right : padding_.top + padding_.bottom);
}

void LayoutGroup::Arrange() {
  auto& self = static_cast<RectTransform&>(GetTransform());
  const std::vector<RectTransform*> children = LayoutChildren(self);
  // Also protects the unsigned size() - 1 and the division by the count below from a zero.
  if (children.empty()) return;
  const int main = vertical_ ? 1 : 0;
  const int cross = 1 - main;
  const UiRect rect = self.GetRect();
  const glm::vec2 inner{rect.width - padding_.left - padding_.right, rect.height - padding_.top - padding_.bottom};
  const bool control[2] = {childControlWidth_, childControlHeight_};
  const bool expand[2] = {childForceExpandWidth_, childForceExpandHeight_};

  std::vector<glm::vec2> sizes(children.size());
  float total = spacing_ * static_cast<float>(children.size() - 1);
  for (size_t i = 0; i < children.size(); ++i) {
    for (int axis = 0; axis < 2; ++axis) {
      if (!control[axis]) {
        sizes[i][axis] = children[i]->Size()[axis];
      } else if (axis == cross && expand[axis]) {
        sizes[i][axis] = inner[axis];
      } else {
        sizes[i][axis] = PreferredSizeOf(*children[i], axis);
      }
    }
    total += sizes[i][main];
  }
  // Negative when the children do not fit: no shares are handed out and the line starts at 0, so
  // it overflows to the right or the bottom.
  float extra = inner[main] - total;
  float slotExtra = 0;
  if (extra > 0 && expand[main]) {
    // Two children of 50 in 300 without spacing leave 200, a share of 100: controlled ones grow to
    // 150, uncontrolled ones stay 50 in a slot of 150.
    const float share = extra / static_cast<float>(children.size());
    if (control[main]) {
      for (glm::vec2& size : sizes) size[main] += share;
    } else {
      slotExtra = share;
    }
    // The space is spent, so the alignment must not shift the whole line by it again.
    extra = 0;
  }
  const float alignMain = AlignFraction(childAlignment_, main);
  const float alignCross = AlignFraction(childAlignment_, cross);
  // Offsets from the inner rectangle's upper-left corner, x to the right and y downwards.
  float cursor = extra > 0 ? extra * alignMain : 0;
  for (size_t i = 0; i < children.size(); ++i) {
    RectTransform& child = *children[i];
    const glm::vec2 size = sizes[i];
    glm::vec2 offset;
    offset[main] = cursor + slotExtra * alignMain;
    offset[cross] = (inner[cross] - size[cross]) * alignCross;
    cursor += size[main] + slotExtra + spacing_;
    const glm::vec2 pivot = child.Pivot();
    child.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    // With both anchors on one point the size delta is the whole size, so an uncontrolled child
    // reads back the same Size() at the next pass.
    child.SetSizeDelta(size);
    // Offsets run downwards but y grows upwards, hence the minus. A 100 x 40 child with a centred
    // pivot, 10 of padding and no offset lands at (60, -30).
    child.SetAnchoredPosition(
        {padding_.left + offset.x + pivot.x * size.x, -(padding_.top + offset.y + (1.0f - pivot.y) * size.y)});
  }
}

// ---- ContentSizeFitter ----

void ContentSizeFitter::Awake() {
  RectTransform& rect = RectTransform::Ensure(GetGameObject());
  if (!rect.UiLinks().fitter) rect.UiLinks().fitter = this;
  rect.MarkLayoutDirty();
}

void ContentSizeFitter::OnDestroy() { Unlink<ContentSizeFitter>(*this, &RectTransform::Links::fitter); }

void ContentSizeFitter::Fit() {
  auto& rect = static_cast<RectTransform&>(GetTransform());
  if (horizontalFit_ == FitMode::PreferredSize) {
    rect.SetSizeWithCurrentAnchors(RectAxis::Horizontal, PreferredSizeOf(rect, 0));
  }
  // The width is written first, so whatever measures the height already sees the new width.
  if (verticalFit_ == FitMode::PreferredSize) {
    rect.SetSizeWithCurrentAnchors(RectAxis::Vertical, PreferredSizeOf(rect, 1));
  }
}

}  // namespace engine

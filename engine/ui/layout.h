// Automatic layout: layout groups that place their children, size fitters, and per-element settings.
//
// Each layout pass (UiSystem, before events and before drawing) walks every canvas top-down; at each
// element it first applies a ContentSizeFitter (the element takes its preferred size), then lets a
// LayoutGroup place the element's active children, then goes on to the children. Only elements whose
// layout may have changed are visited (see RectTransform's layout tracking): the setters below mark it.
//
// HorizontalLayoutGroup / VerticalLayoutGroup put the children one after another (left to right, top to
// bottom) inside the group's rectangle less `padding`, `spacing` apart:
//   - sizes: with childControlWidth/Height a child gets its preferred size on that axis (stretched to
//     fill the group when childForceExpand is on too); without it the child keeps its own size;
//   - along the line, childForceExpand hands out the space left over: controlled children grow by an
//     equal share, uncontrolled ones get an equal share of room and sit in it by the alignment;
//   - across the line, a controlled child with childForceExpand fills the group; others are placed by
//     `childAlignment`; the block of children as a whole is aligned the same way along the line.
// Placed children get both anchors at the group's upper-left corner and their size in sizeDelta.
// Children with a LayoutElement whose ignoreLayout is set are left alone.
//
// Preferred sizes: a LayoutElement's preferred value when set (>= 0), else a layout group's (padding +
// children + spacing), else a Text's, else the element's current size.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

struct RectOffset {
  float left = 0;
  float right = 0;
  float top = 0;
  float bottom = 0;
  bool operator==(const RectOffset&) const = default;
};

// Sets a layout setting of `owner` and marks its element's layout when the value changes.
template <typename T>
void SetLayoutSetting(const Component& owner, T& field, const T& value) {
  if (field == value) return;
  field = value;
  MarkLayoutDirtyOf(owner);
}

class LayoutElement : public Component {
 public:
  float PreferredWidth() const { return preferredWidth_; }
  void SetPreferredWidth(float value) { SetLayoutSetting(*this, preferredWidth_, value); }
  float PreferredHeight() const { return preferredHeight_; }
  void SetPreferredHeight(float value) { SetLayoutSetting(*this, preferredHeight_, value); }
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool value) { SetLayoutSetting(*this, ignoreLayout_, value); }

 protected:
  void Awake() override;
  void OnEnable() override { MarkLayoutDirtyOf(*this); }
  void OnDisable() override { MarkLayoutDirtyOf(*this); }
  void OnDestroy() override;

 private:
  float preferredWidth_ = -1;  // -1: not set
  float preferredHeight_ = -1;
  bool ignoreLayout_ = false;
};

class LayoutGroup : public Component {
 public:
  const RectOffset& Padding() const { return padding_; }
  void SetPadding(const RectOffset& padding) { SetLayoutSetting(*this, padding_, padding); }
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing) { SetLayoutSetting(*this, spacing_, spacing); }
  TextAnchor ChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment) { SetLayoutSetting(*this, childAlignment_, alignment); }
  bool ChildControlWidth() const { return childControlWidth_; }
  void SetChildControlWidth(bool value) { SetLayoutSetting(*this, childControlWidth_, value); }
  bool ChildControlHeight() const { return childControlHeight_; }
  void SetChildControlHeight(bool value) { SetLayoutSetting(*this, childControlHeight_, value); }
  bool ChildForceExpandWidth() const { return childForceExpandWidth_; }
  void SetChildForceExpandWidth(bool value) { SetLayoutSetting(*this, childForceExpandWidth_, value); }
  bool ChildForceExpandHeight() const { return childForceExpandHeight_; }
  void SetChildForceExpandHeight(bool value) { SetLayoutSetting(*this, childForceExpandHeight_, value); }

  bool IsVertical() const { return vertical_; }
  // The size the group wants on `axis` (0 x, 1 y) for its current children.
  float PreferredSize(int axis) const;
  // Places the active children (the layout pass calls it).
  void Arrange();

 protected:
  explicit LayoutGroup(bool vertical) : vertical_(vertical) {}
  void Awake() override;
  void OnEnable() override { MarkLayoutDirtyOf(*this); }
  void OnDisable() override { MarkLayoutDirtyOf(*this); }
  void OnDestroy() override;

 private:
  RectOffset padding_;
  float spacing_ = 0;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  bool childControlWidth_ = false;
  bool childControlHeight_ = false;
  bool childForceExpandWidth_ = true;
  bool childForceExpandHeight_ = true;
  bool vertical_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  VerticalLayoutGroup() : LayoutGroup(true) {}
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode HorizontalFit() const { return horizontalFit_; }
  void SetHorizontalFit(FitMode mode) { SetLayoutSetting(*this, horizontalFit_, mode); }
  FitMode VerticalFit() const { return verticalFit_; }
  void SetVerticalFit(FitMode mode) { SetLayoutSetting(*this, verticalFit_, mode); }
  // Resizes the element to its preferred size on the fitted axes (the layout pass calls it).
  void Fit();

 protected:
  void Awake() override;
  void OnEnable() override { MarkLayoutDirtyOf(*this); }
  void OnDisable() override { MarkLayoutDirtyOf(*this); }
  void OnDestroy() override;

 private:
  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

// The preferred size of `rect` on `axis` (0 x, 1 y); see the header comment.
float PreferredSizeOf(RectTransform& rect, int axis);
// True when `rect` takes part in its parent's layout (active, not ignoreLayout).
bool TakesPartInLayout(const RectTransform& rect);

}  // namespace engine

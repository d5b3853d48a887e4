// Canvas: the root of a tree of interface elements, drawn in screen space over the 3D scene.
//
// The canvas scales its tree from a reference resolution (1080 x 1920, portrait) to the screen: with
// `matchWidthOrHeight` 0 it matches the width, with 1 the height, in between a blend of the two in log
// space (so a screen twice as wide and half as tall stays at scale 1 with 0.5). Its own RectTransform
// then covers the whole screen in canvas units (screen size / scale), with the pivot in the middle, and
// the world space of the tree is screen pixels (origin bottom-left, as Input reports pointer positions).
//
// Canvases register with the engine's UiSystem, which lays them out before pointer events and before
// drawing and draws them after the 3D pass in `sortingOrder` (lower first; equal orders in the order
// they were enabled). A Canvas under another canvas is an ordinary element of the outer one.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas : public Component {
 public:
  glm::vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(glm::vec2 resolution) { referenceResolution_ = resolution; }
  // 0: match the width, 1: match the height (default 0).
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match) { match_ = match; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Screen pixels per canvas unit for `screenSize`.
  float ScaleFor(glm::vec2 screenSize) const;
  // The scale applied at the last layout pass (1 before the first).
  float ScaleFactor() const { return scaleFactor_; }
  // True when this canvas is the top one of its tree (no Canvas above it).
  bool IsRootCanvas() const;
  RectTransform& GetRectTransform() const { return static_cast<RectTransform&>(GetTransform()); }

  // Sizes and places the root rectangle for `screenSize` (the UI system calls it each layout pass).
  void FitToScreen(glm::vec2 screenSize);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  glm::vec2 referenceResolution_{1080.0f, 1920.0f};
  float match_ = 0.0f;
  int sortingOrder_ = 0;
  float scaleFactor_ = 1.0f;
};

}  // namespace engine

// CanvasGroup: settings that act on a whole subtree of interface elements.
//
//   alpha            multiplies the alpha of every graphic below (groups multiply down the tree)
//   interactable     false makes every selectable below non-interactable (buttons take no clicks and
//                    show their disabled tint)
//   blocksRaycasts   false lets pointer events pass through every graphic below, as if they were not there
//   ignoreParentGroups  the group's subtree ignores the groups above it
// A disabled CanvasGroup component has no effect.
#pragma once

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  float GetAlpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha; }
  bool IsInteractable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

  // The combined effect of the groups on `object` and above it.
  static float AlphaAt(const GameObject& object);
  static bool InteractableAt(const GameObject& object);
  static bool BlocksRaycastsAt(const GameObject& object);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine

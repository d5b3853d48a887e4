/*
 * Combines the settings of the canvas groups that apply to an object by walking from it to the
 * root. The three queries share that walk.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Calls `visit` for each enabled group from `object` upwards until one ignores its parents.
template <typename Visit>
void ForEachGroup(const GameObject& object, Visit&& visit) {
  for (const Transform* t = &object.GetTransform(); t; t = t->GetParent()) {
    const auto* rect = RectTransform::From(t);
    // Interface elements use the link set in Awake; plain transforms need a component lookup.
    const CanvasGroup* group = rect ? rect->UiLinks().group : t->GetComponent<CanvasGroup>();
    if (!group || !group->IsEnabled()) continue;
    if (!visit(*group)) return;
    // Tested after the visit, so a group that ignores its parents still counts itself.
    if (group->IgnoreParentGroups()) return;
  }
}

}  // namespace

float CanvasGroup::AlphaAt(const GameObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& group) {
    // Nested alphas of 0.5 and 0.4 give 0.2.
    alpha *= group.alpha_;
    return true;
  });
  return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
  bool result = true;
  ForEachGroup(object, [&](const CanvasGroup& group) {
    if (!group.interactable_) result = false;
    // One false settles the answer, so returning it ends the walk.
    return result;
  });
  return result;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
  bool result = true;
  ForEachGroup(object, [&](const CanvasGroup& group) {
    if (!group.blocksRaycasts_) result = false;
    return result;
  });
  return result;
}

void CanvasGroup::Awake() {
  RectTransform& rect = RectTransform::Ensure(GetGameObject());
  // The first group to wake keeps the link.
  if (!rect.UiLinks().group) rect.UiLinks().group = this;
}

void CanvasGroup::OnDestroy() {
  if (auto* rect = RectTransform::From(&GetTransform()); rect && rect->UiLinks().group == this) {
    rect->UiLinks().group = nullptr;
  }
}

}  // namespace engine

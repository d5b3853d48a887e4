/*
 * Links the mask to its RectTransform if that link is free, and on destruction clears the link
 * only when it points here.
 */
#include "engine/ui/rect_mask.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void RectMask::Awake() {
  RectTransform& rect = RectTransform::Ensure(GetGameObject());
  if (!rect.UiLinks().mask) rect.UiLinks().mask = this;
}

void RectMask::OnDestroy() {
  if (auto* rect = RectTransform::From(&GetTransform()); rect && rect->UiLinks().mask == this) {
    rect->UiLinks().mask = nullptr;
  }
}

}  // namespace engine

/*
 * Passes visibility reports on to a single callback, holding them back until Init has resumed
 * after its wait and stored that callback.
 */
#include "ui/pack_view_visibility_checker.h"

#include <utility>

#include "engine/assets/component_registry.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_visibility_notifier.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PackViewVisibilityChecker);

engine::Routine PackViewVisibilityChecker::Init(std::function<void(bool)> onBecameVisible) {
  co_await engine::NextFrame{};
  onBecameVisibleCallback = std::move(onBecameVisible);
  engine::Transform* parent = GetTransform().GetParent();
  engine::Transform* packView = parent ? parent->GetParent() : nullptr;
  if (auto* notifier = GetComponent<engine::RectVisibilityNotifier>()) {
    notifier->SetTarget(engine::RectTransform::From(packView));
  }
  isInitialised_ = true;
  // Earlier reports were only stored, so without this call a view already on screen would not hear
  // of it until the next change.
  if (onBecameVisibleCallback) onBecameVisibleCallback(IsVisible);
}

void PackViewVisibilityChecker::OnBecameVisible() { Report(true); }

void PackViewVisibilityChecker::OnBecameInvisible() { Report(false); }

void PackViewVisibilityChecker::Report(bool visible) {
  IsVisible = visible;
  // Both conditions matter: Init may still be waiting, and the callback given to it may be empty.
  if (isInitialised_ && onBecameVisibleCallback) onBecameVisibleCallback(visible);
}

}  // namespace game

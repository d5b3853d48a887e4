// VisibilityReceiver: mixin for components that want to know when their object's renderer comes into
// some camera's view or leaves every camera's view.
//
//   class Probe : public engine::Component, public engine::VisibilityReceiver {
//     void OnBecameVisible() override { ... }
//     void OnBecameInvisible() override { ... }
//   };
//
// The renderer's world bounds are tested against each enabled camera's view (and culling mask) once a
// frame, after drawing (also headless); on a change every enabled component of the object that implements
// this interface is called, visible before invisible, in component order. A renderer that is disabled,
// deactivated or destroyed while visible reports invisible in the next such pass (when its object is
// still there).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace engine {

class VisibilityReceiver {
 public:
  virtual ~VisibilityReceiver() = default;
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}
};

// Calls OnBecameVisible or OnBecameInvisible on every enabled component of `object` that implements
// VisibilityReceiver, in component order. A callback may destroy other components of the object: those
// are skipped.
inline void NotifyVisibilityReceivers(GameObject& object, bool visible) {
  std::vector<Ref<Component>> receivers;
  for (const auto& component : object.Components()) {
    if (component->IsActiveAndEnabled() && dynamic_cast<VisibilityReceiver*>(component.get())) {
      receivers.emplace_back(component.get());
    }
  }
  for (const Ref<Component>& ref : receivers) {
    Component* component = ref.Get();
    if (!component || !component->IsActiveAndEnabled()) continue;
    auto* receiver = dynamic_cast<VisibilityReceiver*>(component);
    if (visible) {
      receiver->OnBecameVisible();
    } else {
      receiver->OnBecameInvisible();
    }
  }
}

}  // namespace engine

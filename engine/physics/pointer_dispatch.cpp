/*
 * Turns the frame's pointer events into calls on the components of the object under the pointer.
 * Process walks the events in order, using ObjectAt to find the target and Deliver to call its
 * receivers, then handles dragging once after the loop. The press is kept between frames as a Ref,
 * which is resolved again before use because handlers can destroy objects.
 */
#include "engine/physics/pointer_dispatch.h"

#include <vector>

#include "engine/core/guarded_call.h"
#include "engine/input/pointer_receiver.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace engine {

PointerDispatch::PointerDispatch(Engine& engine) : engine_(&engine) {
  engine.AddSystem(FrameStage::Input, [this](Engine&) { Process(); });
}

GameObject* PointerDispatch::ObjectAt(glm::vec2 screenPosition) const {
  Camera* camera = Camera::Main(*engine_);
  if (!camera) return nullptr;
  const Ray ray = camera->ScreenPointToRay(screenPosition);
  // The camera's far plane and culling mask limit picking to the distance and layers it covers.
  const std::optional<RaycastHit> hit = Physics::Raycast(*engine_, ray, camera->FarClipPlane(), camera->CullingMask());
  return hit ? &hit->GetGameObject() : nullptr;
}

void PointerDispatch::Process() {
  const Input& input = engine_->GetInput();
  bool pressedNow = false;
  const std::vector<PointerEvent>& events = input.PointerEvents();
  for (size_t i = 0; i < events.size(); ++i) {
    const PointerEvent& event = events[i];
    if (event.type == PointerEvent::Down) {
      // Dropped even if this press is then claimed or hits nothing, so a later Up can't reach the
      // old object.
      pressed_ = nullptr;
      if (input.IsPointerEventClaimed(i) || (blocker_ && blocker_(event.position))) continue;
      if (GameObject* object = ObjectAt(event.position)) {
        pressed_ = object;
        pressedNow = true;
        Deliver(*object, Call::Down);
      }
    } else if (event.type == PointerEvent::Up) {
      if (GameObject* object = pressed_.Get()) {
        // Cleared before delivery, so handlers already see PressedObject() as null.
        pressed_ = nullptr;
        Deliver(*object, Call::Up);
        if (ObjectAt(event.position) == object) Deliver(*object, Call::UpAsButton);
      }
    }
  }
  // Read again because the loop or a handler may have ended the press.
  GameObject* object = pressed_.Get();
  if (!object) return;
  if (input.IsPointerDown()) {
    // A press made this frame gets its first drag next frame at the earliest.
    if (!pressedNow) Deliver(*object, Call::Drag);
  } else {
    // The pointer is up without an Up event for this press (the state was reset): end the press.
    pressed_ = nullptr;
    Deliver(*object, Call::Up);
  }
}

void PointerDispatch::Deliver(GameObject& object, Call call) {
  // Receivers are gathered before any is called, so a handler that adds or removes components
  // can't disturb the iteration.
  std::vector<Ref<Component>> receivers;
  for (const auto& component : object.Components()) {
    if (component->IsActiveAndEnabled() && dynamic_cast<PointerReceiver*>(component.get()))
      receivers.emplace_back(component.get());
  }
  for (const Ref<Component>& ref : receivers) {
    Component* component = ref.Get();
    // An earlier handler may have destroyed or disabled this one.
    if (!component || !component->IsActiveAndEnabled()) continue;
    auto* receiver = dynamic_cast<PointerReceiver*>(component);
    switch (call) {
      case Call::Down:
        GuardedComponentCall(ref.Id(), "OnMouseDown", [&] { receiver->OnMouseDown(); });
        break;
      case Call::Drag:
        GuardedComponentCall(ref.Id(), "OnMouseDrag", [&] { receiver->OnMouseDrag(); });
        break;
      case Call::Up:
        GuardedComponentCall(ref.Id(), "OnMouseUp", [&] { receiver->OnMouseUp(); });
        break;
      case Call::UpAsButton:
        GuardedComponentCall(ref.Id(), "OnMouseUpAsButton", [&] { receiver->OnMouseUpAsButton(); });
        break;
    }
  }
}

}  // namespace engine

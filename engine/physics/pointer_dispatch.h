// PointerDispatch: delivers the pointer to objects with colliders (engine/input/pointer_receiver.h).
//
// Runs in the engine's input stage, right after the platform fed this frame's events, so handlers run
// before Update. For each pointer event of the frame, in order:
//   Down: a ray from the main camera (engine::Camera::Main) through the pointer's screen position; the
//         nearest collider hit becomes the pressed object and its receivers get OnMouseDown. Without a
//         main camera, when the UI claimed the event (Input::ClaimPointerEvent, by a system that ran
//         earlier in the input stage) or when the UI blocker claims the point, nothing is pressed.
//   Up:   the pressed object's receivers get OnMouseUp (and OnMouseUpAsButton when the pointer is still
//         over its collider); the press ends.
// Then, while the pointer is still down and a press from an earlier frame holds, the pressed object's
// receivers get OnMouseDrag once this frame (held still or moving). Receivers are the enabled components
// of the object that implement PointerReceiver, in component order; a pressed object that is destroyed
// just ends the press.
#pragma once

#include <functional>
#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

class GameObject;

class PointerDispatch {
 public:
  explicit PointerDispatch(Engine& engine);
  PointerDispatch(const PointerDispatch&) = delete;
  PointerDispatch& operator=(const PointerDispatch&) = delete;

  // The UI event system claims screen points it handles; a press it claims reaches no collider.
  void SetBlocker(std::function<bool(glm::vec2 screenPosition)> blocker) { blocker_ = std::move(blocker); }

  // The object the pointer is pressing, or null.
  GameObject* PressedObject() const { return pressed_.Get(); }

  // The collider object under a screen point (nearest hit from the main camera), or null.
  GameObject* ObjectAt(glm::vec2 screenPosition) const;

 private:
  void Process();
  enum class Call { Down, Drag, Up, UpAsButton };
  void Deliver(GameObject& object, Call call);

  Engine* engine_;
  std::function<bool(glm::vec2)> blocker_;
  Ref<GameObject> pressed_;
  bool pressedThisFrame_ = false;
};

}  // namespace engine

// PointerReceiver: mixin for components that react to the pointer pressing, dragging and releasing on
// their object's collider.
//
//   class Dragger : public engine::Component, public engine::PointerReceiver {
//     void OnMouseDown() override { ... }
//     void OnMouseDrag() override { ... }  // every frame while held, from the frame after the press
//     void OnMouseUp() override { ... }    // where ever the pointer is released
//   };
//
// See engine/physics/pointer_dispatch.h for when each is called.
#pragma once

namespace engine {

class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  // The pointer went down over this object's collider (nearest hit of a ray from the main camera).
  virtual void OnMouseDown() {}
  // Each frame after the press while the pointer stays down, wherever it is.
  virtual void OnMouseDrag() {}
  // The pointer that pressed this object was released (wherever it is).
  virtual void OnMouseUp() {}
  // As OnMouseUp, only when released over the same collider it pressed.
  virtual void OnMouseUpAsButton() {}
};

}  // namespace engine

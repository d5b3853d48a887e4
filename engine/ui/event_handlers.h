// Pointer event data and the handler interfaces of the UI event system.
//
// A component receives an event by deriving from the handler interface as well as from Component:
//   class PressLook : public engine::Component, public engine::IPointerDownHandler { ... };
// The event system finds handlers by walking up from the element under the pointer (see event_system.h).
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class GameObject;

struct PointerEventData {
  glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
  glm::vec2 delta{0.0f};          // movement since the last event, screen pixels
  glm::vec2 pressPosition{0.0f};  // where the pointer went down
  glm::vec2 scrollDelta{0.0f};    // mouse wheel notches (scroll events only), y > 0 up
  // The press may still become a click. The event system clears it when a drag begins; handlers may
  // clear it too (a drag guard on a button in a scrolling list).
  bool eligibleForClick = false;
  // A drag is under way (a drag handler took the press and the pointer moved past the threshold).
  bool dragging = false;
  GameObject* pointerPress = nullptr;     // the object that took the press (down or click handler), or null
  GameObject* pointerDrag = nullptr;      // the object that takes the drag, or null
  GameObject* pointerEnter = nullptr;     // the topmost element under the pointer, or null
  GameObject* rawPointerPress = nullptr;  // the element that was under the pointer when it went down
  // Screen pixels per canvas unit of the canvas the pressed element belongs to (1 when unknown).
  float canvasScale = 1.0f;
  // Set by a handler that has dealt with the event; informational.
  bool used = false;
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& event) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& event) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  // The pointer went down on something this handler would drag (a scroll view stops its inertia).
  virtual void OnInitializePotentialDrag(PointerEventData& event) { (void)event; }
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& event) = 0;
  // A handler that only watches drags (a drag guard on a button) returns true: the event system then
  // keeps looking further up for the element that takes the drag (a scroll view), and sends the drag
  // events to both.
  virtual bool PassesDragToParent() const { return false; }
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& event) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& event) = 0;
};

}  // namespace engine

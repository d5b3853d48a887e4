// EventSystem: delivers the pointer to interface elements first, and leaves the rest to the 3D world.
//
// Once a frame, in the engine's input stage after the platform has fed Input, the UI system lays the
// canvases out and hands this frame's pointer events here, in order. For each:
//   Down  the topmost element under the pointer (canvases by sorting order, then drawing order; only
//         graphics with raycastTarget, inside their masks, under no canvas group that stops raycasts) is
//         hit. When there is one, the press belongs to the UI until the pointer goes up: pointer-down goes
//         to the first object from the hit upwards that has a down handler (all such components on it);
//         the object that took the press is that one, or else the first with a click handler; the object
//         that would take a drag is the first from the hit upwards with a drag handler that does not pass
//         drags on (handlers that do, below it, watch the drag too). When nothing is hit the press
//         belongs to the 3D world and the UI sends nothing until the pointer is up again.
//   Move  with a UI press, once the pointer has moved `DragThreshold()` pixels from where it went down
//         and a drag target exists, the drag begins: begin-drag, the click is cancelled, and when the drag
//         target is not the pressed object that object gets pointer-up at once (a button in a scrolling
//         list springs back). Every later move sends drag. Enter/exit follow the element under the pointer
//         (exit goes to each object that the pointer left, with `dragging` telling whether a drag runs).
//   Up    pointer-up to the pressed object; click when the press is still eligible and the element under
//         the pointer leads (walking up) to the same click handler; end-drag when dragging; then exit to
//         what the pointer was over (a finger leaves the screen).
// A press that turns into a drag therefore never clicks.
//
// Events that the UI takes (every event of a press that began on the UI, and moves over the UI while the
// pointer is up) are marked with Input::ClaimPointerEvent; 3D pointer delivery skips claimed events, and
// `IsPointerOverUI()` answers for the last pointer position. The mouse wheel goes to the first scroll
// handler above the element under the pointer.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class Engine;
class GameObject;
class UiSystem;

class EventSystem {
 public:
  explicit EventSystem(UiSystem& ui) : ui_(ui) {}

  // Screen pixels the pointer must move before a drag begins (default 10).
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }

  // Handles this frame's pointer events and wheel (the UI system calls it in the input stage).
  void Process(Engine& engine);
  // True when the last pointer position is over an element that catches the pointer.
  bool IsPointerOverUI() const { return overUi_; }
  // True while a press that began on the UI lasts.
  bool HasUiPress() const { return uiPress_; }
  // The state of the current press (valid while HasUiPress()).
  const PointerEventData& CurrentEvent() const { return data_; }

  // Sends `Down`/`Move`/`Up` handling for one position, as Process does (tests and tools).
  bool HandleDown(glm::vec2 position);
  bool HandleMove(glm::vec2 position);
  bool HandleUp(glm::vec2 position);
  void HandleScroll(glm::vec2 position, glm::vec2 delta);

 private:
  void UpdateHover(GameObject* top);
  void ResetPress();

  UiSystem& ui_;
  float dragThreshold_ = 10.0f;
  PointerEventData data_;
  bool uiPress_ = false;  // a press that began on the UI lasts
  bool pointerDown_ = false;
  bool overUi_ = false;
  Ref<GameObject> press_;
  Ref<GameObject> drag_;
  std::vector<Ref<GameObject>> dragWatchers_;  // objects below the drag target whose handlers pass drags on
  std::vector<Ref<GameObject>> hovered_;       // the element under the pointer and its ancestors
};

}  // namespace engine

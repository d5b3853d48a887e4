/*
 * Turns a frame's pointer events and wheel movement into calls on component handlers, found by
 * raycasting the UI and walking up the parents from the element hit. Process drives the Handle
 * methods, which share one PointerEventData, data_, through a press: HandleDown picks the pressed
 * object and drag target, HandleMove may turn the press into a drag, and HandleUp finishes it and
 * clears the state. Callbacks can destroy objects, so press state is held in Ref and read back
 * through Get() when needed.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/guarded_call.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// The live, enabled components of `object` that implement H.
template <typename H>
std::vector<H*> HandlersOn(GameObject* object) {
  // Gives raw pointers, so the list suits a quick look at which handlers exist; code that runs
  // callbacks goes through Execute, which can tell when a component has gone.
  std::vector<H*> out;
  if (!object || object->IsBeingDestroyed()) return out;
  for (const auto& component : object->Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (H* handler = dynamic_cast<H*>(component.get())) out.push_back(handler);
  }
  return out;
}

GameObject* ParentOf(GameObject* object) {
  Transform* parent = object->GetTransform().GetParent();
  return parent ? &parent->GetGameObject() : nullptr;
}

// The first object from `start` upwards with a handler of type H.
template <typename H>
GameObject* FindHandlerObject(GameObject* start) {
  for (GameObject* object = start; object; object = ParentOf(object)) {
    if (!HandlersOn<H>(object).empty()) return object;
  }
  return nullptr;
}

// Calls `call` on every H of `object` (the handler `callback`, named in the log should it throw), skipping
// handlers whose component an earlier one destroyed; returns whether there was one.
template <typename H, typename Call>
bool Execute(GameObject* object, const char* callback, Call&& call) {
  // The handlers are gathered with their ids before the first call, because a callback may add or
  // remove components and disturb the list being walked. The id is resolved again just before its
  // call.
  std::vector<std::pair<H*, ObjectId>> handlers;
  if (!object || object->IsBeingDestroyed()) return false;
  for (const auto& component : object->Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    if (H* handler = dynamic_cast<H*>(component.get())) handlers.emplace_back(handler, component->GetObjectId());
  }
  for (const auto& entry : handlers) {
    H* handler = entry.first;
    if (ObjectRegistry::Resolve(entry.second)) GuardedComponentCall(entry.second, callback, [&] { call(*handler); });
  }
  // Reports that handlers were found, even if some were skipped because an earlier callback
  // destroyed them.
  return !handlers.empty();
}

// Delivers to the nearest object with a handler and stops there: ancestors with the same handler
// type are not called, whatever the handler does with the event. Returns that object, or null when
// the walk reaches the root without one.
template <typename H, typename Call>
GameObject* ExecuteHierarchy(GameObject* start, const char* callback, Call&& call) {
  GameObject* object = FindHandlerObject<H>(start);
  if (object) Execute<H>(object, callback, call);
  return object;
}

}  // namespace

void EventSystem::Process(Engine& engine) {
  Input& input = engine.GetInput();
  const std::vector<PointerEvent>& events = input.PointerEvents();
  for (size_t i = 0; i < events.size(); ++i) {
    const PointerEvent event = events[i];
    bool taken = false;
    switch (event.type) {
      case PointerEvent::Down:
        taken = HandleDown(event.position);
        break;
      case PointerEvent::Move:
        taken = HandleMove(event.position);
        break;
      case PointerEvent::Up:
        taken = HandleUp(event.position);
        break;
    }
    // Claimed by index, so the event stays in the list and later readers can tell that the UI took
    // it.
    if (taken) input.ClaimPointerEvent(i);
  }
  const glm::vec2 scroll = input.ScrollDelta();
  if (scroll != glm::vec2(0.0f)) HandleScroll(input.PointerPosition(), scroll);
  // With no events the pointer has not moved, but elements may have appeared, gone or shifted
  // beneath it, so the answer is worked out afresh.
  if (events.empty()) overUi_ = ui_.Raycast(input.PointerPosition()) != nullptr;
}

// Forgets the press but leaves pointerDown_, the position and the hover chain alone, since those
// outlast a press or are handled separately.
void EventSystem::ResetPress() {
  press_ = nullptr;
  drag_ = nullptr;
  dragWatchers_.clear();
  uiPress_ = false;
  data_.dragging = false;
  data_.eligibleForClick = false;
  data_.pointerPress = nullptr;
  data_.pointerDrag = nullptr;
  data_.rawPointerPress = nullptr;
}

// Compares the old and new ancestor chains and notifies just the difference. Moving from button A
// to button B in the same panel sends exit to A and enter to B, while the panel, present in both
// chains, hears nothing.
void EventSystem::UpdateHover(GameObject* top) {
  std::vector<Ref<GameObject>> chain;
  for (GameObject* object = top; object; object = ParentOf(object)) chain.emplace_back(object);
  auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* object) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GameObject>& ref) { return ref.Get() == object; });
  };
  const std::vector<Ref<GameObject>> old = hovered_;
  // Stored before any callback runs, so the member already describes the new state while exit and
  // enter handlers execute.
  hovered_ = chain;
  data_.pointerEnter = top;
  for (const Ref<GameObject>& ref : old) {
    GameObject* object = ref.Get();
    if (object && !contains(chain, object)) {
      Execute<IPointerExitHandler>(object, "OnPointerExit", [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    }
  }
  // Exits ran from the innermost object outwards; enters run in reverse, so a parent is entered
  // before its child.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    GameObject* object = it->Get();
    if (object && !contains(old, object)) {
      Execute<IPointerEnterHandler>(object, "OnPointerEnter",
                                    [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
    }
  }
}

bool EventSystem::HandleDown(glm::vec2 position) {
  pointerDown_ = true;
  float scale = 1.0f;
  GameObject* top = ui_.Raycast(position, &scale);
  overUi_ = top != nullptr;
  // Clears leftovers of a previous press, including its drag watchers, before the new one is
  // filled in.
  ResetPress();
  data_.position = position;
  data_.delta = glm::vec2(0.0f);
  data_.pressPosition = position;
  if (!top) {
    UpdateHover(nullptr);
    return false;
  }
  uiPress_ = true;
  data_.eligibleForClick = true;
  data_.used = false;
  data_.rawPointerPress = top;
  data_.canvasScale = scale;
  UpdateHover(top);

  GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(top, "OnPointerDown",
                                                              [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
  // Without a down handler in the chain, the nearest click handler becomes the pressed object, so
  // a control that implements just the click still works.
  if (!pressed) pressed = FindHandlerObject<IPointerClickHandler>(top);
  press_ = pressed;
  data_.pointerPress = pressed;

  GameObject* dragTarget = nullptr;
  // Collects watchers on the way up until an object has at least one drag handler that keeps the
  // drag. For a button with a passing guard inside a scroll view, the button goes into
  // dragWatchers_ and the scroll view becomes dragTarget.
  for (GameObject* object = top; object; object = ParentOf(object)) {
    const std::vector<IDragHandler*> handlers = HandlersOn<IDragHandler>(object);
    if (handlers.empty()) continue;
    const bool passes =
        std::all_of(handlers.begin(), handlers.end(), [](IDragHandler* h) { return h->PassesDragToParent(); });
    if (!passes) {
      dragTarget = object;
      break;
    }
    dragWatchers_.emplace_back(object);
  }
  if (!dragTarget && !dragWatchers_.empty()) {
    // Watchers with nobody above to pass the drag to take it themselves.
    dragTarget = dragWatchers_.back().Get();
    // The last entry is the highest watcher. It is removed from the list so that it does not get
    // each drag event twice, as watcher and as target.
    dragWatchers_.pop_back();
  }
  drag_ = dragTarget;
  data_.pointerDrag = dragTarget;
  Execute<IBeginDragHandler>(dragTarget, "OnInitializePotentialDrag",
                             [&](IBeginDragHandler& h) { h.OnInitializePotentialDrag(data_); });
  return true;
}

bool EventSystem::HandleMove(glm::vec2 position) {
  if (!pointerDown_ || !uiPress_) {
    // While a press that began on the 3D world lasts, no raycast is made and the pointer counts as
    // off the UI, so dragging the world across a panel does not light the panel up.
    GameObject* top = pointerDown_ ? nullptr : ui_.Raycast(position);
    overUi_ = top != nullptr;
    if (!pointerDown_) UpdateHover(top);
    data_.position = position;
    return !pointerDown_ && top != nullptr;
  }
  // Must be computed before data_.position is overwritten on the next line.
  data_.delta = position - data_.position;
  data_.position = position;
  GameObject* top = ui_.Raycast(position);
  overUi_ = top != nullptr;
  UpdateHover(top);

  auto sendToDraggers = [&](auto call) {
    for (const Ref<GameObject>& watcher : dragWatchers_) call(watcher.Get());
    call(drag_.Get());
  };
  // Distance is measured straight from the press point, not summed along the path. With the
  // default threshold of 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and
  // starts the drag.
  if (drag_ && !data_.dragging && glm::length(position - data_.pressPosition) >= dragThreshold_) {
    data_.dragging = true;
    data_.eligibleForClick = false;
    sendToDraggers([&](GameObject* object) {
      Execute<IBeginDragHandler>(object, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    });
    GameObject* pressed = press_.Get();
    if (pressed && pressed != drag_.Get()) {
      Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
      // Dropped so that HandleUp does not send a second pointer-up. When the pressed object is
      // itself the drag target it keeps the press until the release.
      press_ = nullptr;
      data_.pointerPress = nullptr;
    }
  }
  // Not an else branch: the move that begins the drag also delivers its first OnDrag, right after
  // OnBeginDrag.
  if (data_.dragging) {
    sendToDraggers([&](GameObject* object) {
      Execute<IDragHandler>(object, "OnDrag", [&](IDragHandler& h) { h.OnDrag(data_); });
    });
  }
  return true;
}

bool EventSystem::HandleUp(glm::vec2 position) {
  // Cleared before the early return, so that releases of presses on the 3D world also end the
  // pointer-down state.
  pointerDown_ = false;
  if (!uiPress_) {
    overUi_ = ui_.Raycast(position) != nullptr;
    return false;
  }
  data_.delta = position - data_.position;
  data_.position = position;
  GameObject* top = ui_.Raycast(position);
  data_.pointerEnter = top;
  GameObject* pressed = press_.Get();
  if (pressed) Execute<IPointerUpHandler>(pressed, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
  GameObject* clickTarget = FindHandlerObject<IPointerClickHandler>(top);
  // Releasing over a different control gives no click. Nor does a press taken by an object that
  // has just a down handler, because the click search then ends at another object.
  if (pressed && pressed == clickTarget && data_.eligibleForClick && !data_.dragging) {
    Execute<IPointerClickHandler>(pressed, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
  }
  if (data_.dragging) {
    for (const Ref<GameObject>& watcher : dragWatchers_) {
      Execute<IEndDragHandler>(watcher.Get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    }
    Execute<IEndDragHandler>(drag_.Get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
  }
  // Reset after the end-drag calls, which still see dragging as true, and before the exit calls,
  // which see it as false.
  data_.dragging = false;
  UpdateHover(nullptr);  // the finger leaves the screen
  overUi_ = top != nullptr;
  ResetPress();
  return true;
}

void EventSystem::HandleScroll(glm::vec2 position, glm::vec2 delta) {
  float scale = 1.0f;
  GameObject* top = ui_.Raycast(position, &scale);
  if (!top) return;
  // A separate event object keeps the wheel from disturbing data_ while a press or drag is in
  // progress.
  PointerEventData event;
  event.position = position;
  event.scrollDelta = delta;
  event.canvasScale = scale;
  event.pointerEnter = top;
  ExecuteHierarchy<IScrollHandler>(top, "OnScroll", [&](IScrollHandler& h) { h.OnScroll(event); });
}

}  // namespace engine

/*
 * Turns raw pointer and key events into held state plus one-frame edge flags, which BeginFrame
 * clears while held state and pointer position carry over.
 */
#include "engine/input/input.h"

namespace engine {

void Input::BeginFrame() {
  pointerEvents_.clear();
  pointerClaims_.clear();
  scrollDelta_ = glm::vec2(0.0f);
  pointerPressed_ = false;
  pointerReleased_ = false;
  for (KeyState& key : keys_) {
    key.pressed = false;
    key.released = false;
  }
}

void Input::PushPointer(const PointerEvent& event) {
  pointerEvents_.push_back(event);
  pointerClaims_.push_back(false);
  pointerPosition_ = event.position;
  // Only a real transition sets a flag; a press and release within one frame leave both flags set
  // and the pointer up.
  if (event.type == PointerEvent::Down && !pointerDown_) {
    pointerDown_ = true;
    pointerPressed_ = true;
  } else if (event.type == PointerEvent::Up && pointerDown_) {
    pointerDown_ = false;
    pointerReleased_ = true;
  }
}

void Input::SetKey(Key key, bool down) {
  KeyState& state = keys_[Index(key)];
  if (down && !state.down) state.pressed = true;
  if (!down && state.down) state.released = true;
  state.down = down;
}

}  // namespace engine

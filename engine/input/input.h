// Input: the pointer and key state of the current frame.
//
// Mouse and touch are one pointer. The platform (or the test harness) feeds events during the frame's
// event stage; the engine clears the per-frame part (event queue, pressed/released flags) at the start
// of every frame, before the platform polls. Readers see, for the whole frame, the events that arrived
// for it, in order.
//
// Positions are in screen pixels with the origin at the BOTTOM-LEFT corner of the window, y up (as in
// common engines); platforms convert from their top-left window coordinates. The screen size is in
// pixels too; the headless default is 1080 x 1920 (the portrait reference resolution).
//
// Keys are an engine enum; the platform maps its scancodes onto it (Escape and the Android AC_BACK key
// both become Key::Back, the device back key).
#pragma once

#include <array>
#include <cstddef>
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

struct PointerEvent {
  enum Type { Down, Move, Up };
  Type type = Move;
  glm::vec2 position{0.0f};  // screen pixels, origin bottom-left
};

enum class Key {
  Unknown,
  Back,  // Escape / AC_BACK
  Left,
  Right,
  Up,
  Down,
  Space,
  Return,
  Tab,
  Backspace,
  H,
  F11,
  Count
};

class Input {
 public:
  // ---- fed by the platform ----
  // Clears the per-frame state; the engine calls it at the start of each frame.
  void BeginFrame();
  // Queues a pointer event and updates position and down state (Down while already down and Up while
  // up still update the position; pressed/released flags follow the transitions).
  void PushPointer(const PointerEvent& event);
  void SetKey(Key key, bool down);
  void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }
  // Adds mouse-wheel movement for this frame (in wheel notches, y > 0 away from the user: scroll up).
  void AddScroll(glm::vec2 delta) { scrollDelta_ += delta; }
  // Marks this frame's pointer event `index` as taken by the UI event system; 3D pointer delivery
  // skips claimed events. Out-of-range indices are ignored.
  void ClaimPointerEvent(size_t index) {
    if (index < pointerClaims_.size()) pointerClaims_[index] = true;
  }

  // ---- read by game code ----
  // This frame's pointer events, in arrival order.
  const std::vector<PointerEvent>& PointerEvents() const { return pointerEvents_; }
  glm::vec2 PointerPosition() const { return pointerPosition_; }
  bool IsPointerDown() const { return pointerDown_; }
  // The pointer went down / up during this frame.
  bool WasPointerPressed() const { return pointerPressed_; }
  bool WasPointerReleased() const { return pointerReleased_; }
  // True when the UI took this frame's pointer event `index` (see ClaimPointerEvent).
  bool IsPointerEventClaimed(size_t index) const { return index < pointerClaims_.size() && pointerClaims_[index]; }
  // Mouse-wheel movement of this frame (notches; y > 0 scrolls up).
  glm::vec2 ScrollDelta() const { return scrollDelta_; }

  bool IsKeyDown(Key key) const { return keys_[Index(key)].down; }
  // The key went down / up during this frame.
  bool WasKeyPressed(Key key) const { return keys_[Index(key)].pressed; }
  bool WasKeyReleased(Key key) const { return keys_[Index(key)].released; }

  glm::ivec2 ScreenSize() const { return screenSize_; }

 private:
  struct KeyState {
    bool down = false;
    bool pressed = false;
    bool released = false;
  };
  static size_t Index(Key key) { return static_cast<size_t>(key); }

  std::vector<PointerEvent> pointerEvents_;
  std::vector<bool> pointerClaims_;  // parallel to pointerEvents_
  glm::vec2 scrollDelta_{0.0f};
  glm::vec2 pointerPosition_{0.0f};
  bool pointerDown_ = false;
  bool pointerPressed_ = false;
  bool pointerReleased_ = false;
  std::array<KeyState, static_cast<size_t>(Key::Count)> keys_{};
  glm::ivec2 screenSize_{1080, 1920};
};

}  // namespace engine

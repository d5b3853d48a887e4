// DragAndRotate: turns the puzzle by dragging on it, and lets it coast after release.
//
// Pressing on the puzzle's collider stops any coasting and notes the pointer's world point (on the
// plane 10 units in front of the main camera). Each drag step sets the rotation amounts from the
// pointer's movement since the previous step (`DeltaCoef` degrees per world unit, each clamped to
// `MaxSpeed` degrees per frame). Each frame while the component is enabled, the axis lock filters the
// amounts, the puzzle turns in world space by Euler(-DeltaY, DeltaX, 0), a released pointer lets the
// amounts decay by `DumpCoef`, and the axis limits keep the angles in range.
//
// Frame rate. "Per frame" means per frame of 1/60 s (`kReferenceFrame`): at 60 frames per second the
// component does exactly the above. At other rates everything is measured in game time, so the puzzle
// moves the same way at 30, 60, 144 or 1,000 frames per second:
//   - while dragging, the puzzle turns by the pointer's movement times `DeltaCoef` (the speed limit
//     allows `MaxSpeed` per 1/60 s of the time the movement took), and `DeltaX`/`DeltaY` hold that
//     turn as degrees per 1/60 s;
//   - on release the amounts become the pointer's speed over the last 1/60 s (at least the last frame),
//     so a flick coasts even when the last frames brought no pointer movement (pointer events come
//     less often than frames at high frame rates); a movement that comes with the release still turns
//     the puzzle as a drag step, and the coasting starts after that frame;
//   - coasting decays by `DumpCoef` per 1/60 s and turns by the amount integrated over the frame, so
//     its path in game time does not depend on the frame length.
//
// The arrow keys drive the same path for desktop players: while an arrow key is held (and the pointer
// is not pressing the puzzle) a virtual pointer is pressed and moves `KeyboardStep` world units per
// 1/60 s in the arrow's direction, so the speed limits, locks and limits act as for the pointer.
// Releasing the keys stops the puzzle where it is: a key is not a flick, and a tap turns it a little.
#pragma once

#include <deque>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/input/pointer_receiver.h"
#include "puzzle/drag_axis_lock.h"

namespace game {

class DragAndRotate : public engine::Component, public engine::PointerReceiver {
 public:
  // Distance of the pointer's drag plane in front of the main camera, world units.
  static constexpr float kPointerPlaneDistance = 10.0f;
  // The XY lock keeps a movement as diagonal when |DeltaX| and |DeltaY| differ by less than this.
  static constexpr float kDiagonalTolerance = 10.0f;
  // The frame length the per-frame amounts are given for, seconds.
  static constexpr double kReferenceFrame = 1.0 / 60.0;

  float DeltaCoef = 15;    // degrees per world unit of pointer movement (replaced by SetVars)
  float MaxSpeed = 20;     // largest rotation per 1/60 s about each axis, degrees (replaced by SetVars)
  float DumpCoef = 0.95f;  // factor applied per 1/60 s to the rotation after release
  EDragAxisLock AxisLock = EDragAxisLock::NONE;
  glm::vec3 AxisLimits{0.0f};        // allowed range per Euler angle in degrees; 0 means unlimited
  float PrevX = 0, PrevY = 0;        // pointer world point at the previous drag step
  float DeltaX = 0, DeltaY = 0;      // current rotation amounts, degrees per 1/60 s
  bool MouseUp = true;               // the pointer is released
  bool FirstDrag = true;             // no drag has happened yet
  engine::Event<> OnFirstDragEvent;  // raised on the first drag step, once in the component's life
  float KeyboardStep = 0.5f;         // world units the arrow keys move the virtual pointer per 1/60 s

  // MaxSpeed and DeltaCoef from the configuration's drag settings.
  void SetVars();
  void LockAxis(EDragAxisLock lockIt) { AxisLock = lockIt; }
  void SetAxisLimits(const glm::vec3& limits) { AxisLimits = limits; }
  // Multiplies the amounts by DumpCoef once.
  void SlowDown();

  // The drag path for a pointer at a world point (x, y): press, drag step, release. A drag step belongs
  // to the current frame (its length is the clock's frame delta); Release turns the amounts into the
  // pointer's speed over the last 1/60 s.
  void PressAt(glm::vec2 worldPoint);
  void DragTo(glm::vec2 worldPoint);
  void Release();

  // The axis lock and the axis limits, as the per-frame step applies them.
  void HandleRotationLock();
  void ClampAxisLimits();

 protected:
  void Update() override;
  void OnDisable() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseUp() override;

 private:
  // The pointer's world point, or false without a main camera.
  bool PointerWorldPoint(glm::vec2& out) const;
  void HandleKeyboard(double frameScale);
  // This frame's length in 1/60 s (1 before the first frame, so that calls between frames act as one
  // frame at 60 per second).
  double FrameScale() const;
  double Now() const;

  // One drag step: the frame length it came in and the turn it gave, degrees.
  struct Step {
    double scale = 0;
    glm::vec2 turn{0.0f};
  };
  std::deque<Step> steps_;      // the steps of the last 1/60 s (at least the last one), oldest first
  double stepScale_ = 1;        // the scale of the amounts while the pointer is held (length of the last step)
  double lastMoveTime_ = 0;     // game time of the last drag step that moved the pointer
  bool stepThisFrame_ = false;  // a drag step came since the last per-frame step
  bool coastPending_ = false;   // released in the frame of a drag step: coast with coastSpeed_ next
  glm::vec2 coastSpeed_{0.0f};

  bool pointerHeld_ = false;   // a real pointer press on the puzzle is in progress
  bool keyboardHeld_ = false;  // the arrow keys hold the virtual pointer
  glm::vec2 keyboardPoint_{0.0f};
};

}  // namespace game

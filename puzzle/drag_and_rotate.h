// DragAndRotate: turns the puzzle by dragging on it, and lets it coast after release.
//
// Pressing on the puzzle's collider stops any coasting and notes the pointer's world point (on the
// plane 10 units in front of the main camera). Each drag step sets the rotation amounts from the
// pointer's movement since the previous step (`DeltaCoef` degrees per world unit, each clamped to
// `MaxSpeed` degrees per frame). Each frame while the component is enabled, the axis lock filters the
// amounts, the puzzle turns in world space by Euler(-DeltaY, DeltaX, 0), a released pointer lets the
// amounts decay by `DumpCoef`, and the axis limits keep the angles in range. Amounts are per frame;
// nothing is scaled by the frame time.
//
// The arrow keys drive the same path for desktop players: while an arrow key is held (and the pointer
// is not pressing the puzzle) a virtual pointer is pressed and moves `KeyboardStep` world units per
// frame in the arrow's direction; releasing the keys releases it. Speed limits, locks, limits and
// coasting therefore act exactly as for the pointer.
#pragma once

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

  float DeltaCoef = 15;          // degrees per world unit of pointer movement (replaced by SetVars)
  float MaxSpeed = 20;           // largest rotation per frame about each axis, degrees (replaced by SetVars)
  float DumpCoef = 0.95f;        // factor applied each frame to the rotation after release
  EDragAxisLock AxisLock = EDragAxisLock::NONE;
  glm::vec3 AxisLimits{0.0f};    // allowed range per Euler angle in degrees; 0 means unlimited
  float PrevX = 0, PrevY = 0;    // pointer world point at the previous drag step
  float DeltaX = 0, DeltaY = 0;  // current rotation amounts, degrees per frame
  bool MouseUp = true;           // the pointer is released
  bool FirstDrag = true;         // no drag has happened yet
  engine::Event<> OnFirstDragEvent;  // raised on the first drag step, once in the component's life
  float KeyboardStep = 0.5f;     // world units the arrow keys move the virtual pointer per frame

  // MaxSpeed and DeltaCoef from the configuration's drag settings.
  void SetVars();
  void LockAxis(EDragAxisLock LockIt) { AxisLock = LockIt; }
  void SetAxisLimits(const glm::vec3& limits) { AxisLimits = limits; }
  // Multiplies the amounts by DumpCoef once.
  void SlowDown();

  // The drag path for a pointer at a world point (x, y): press, drag step, release.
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
  void HandleKeyboard();

  bool pointerHeld_ = false;   // a real pointer press on the puzzle is in progress
  bool keyboardHeld_ = false;  // the arrow keys hold the virtual pointer
  glm::vec2 keyboardPoint_{0.0f};
};

}  // namespace game

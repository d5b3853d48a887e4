#include "puzzle/drag_and_rotate.h"

#include "engine/assets/component_registry.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/math/euler.h"
#include "engine/render/camera.h"
#include "puzzle/puzzle_config.h"

namespace game {

namespace {
[[maybe_unused]] const bool axisLockNames = (engine::RegisterEnumNames<EDragAxisLock>(
    {{"NONE", EDragAxisLock::NONE}, {"X", EDragAxisLock::X}, {"Y", EDragAxisLock::Y}, {"XY", EDragAxisLock::XY}}), true);
}  // namespace

ENGINE_REGISTER_COMPONENT(DragAndRotate, engine::Field("DeltaCoef", &DragAndRotate::DeltaCoef),
                          engine::Field("MaxSpeed", &DragAndRotate::MaxSpeed),
                          engine::Field("DumpCoef", &DragAndRotate::DumpCoef),
                          engine::Field("AxisLock", &DragAndRotate::AxisLock),
                          engine::Field("AxisLimits", &DragAndRotate::AxisLimits),
                          engine::Field("DeltaX", &DragAndRotate::DeltaX), engine::Field("DeltaY", &DragAndRotate::DeltaY),
                          engine::Field("KeyboardStep", &DragAndRotate::KeyboardStep));

namespace {
float SignOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }
float Signed180(float angle) { return angle > 180.0f ? angle - 360.0f : angle; }
}  // namespace

void DragAndRotate::SetVars() {
  const Drag drag = GetPuzzleConfig().GetDragSettings();
  MaxSpeed = drag.maxSpeed;
  DeltaCoef = drag.deltaCoef;
}

void DragAndRotate::SlowDown() {
  DeltaX *= DumpCoef;
  DeltaY *= DumpCoef;
}

void DragAndRotate::PressAt(glm::vec2 worldPoint) {
  DeltaX = 0;
  DeltaY = 0;
  PrevX = worldPoint.x;
  PrevY = worldPoint.y;
  MouseUp = false;
}

void DragAndRotate::DragTo(glm::vec2 worldPoint) {
  DeltaX = std::clamp((PrevX - worldPoint.x) * DeltaCoef, -MaxSpeed, MaxSpeed);
  DeltaY = std::clamp((PrevY - worldPoint.y) * DeltaCoef, -MaxSpeed, MaxSpeed);
  PrevX = worldPoint.x;
  PrevY = worldPoint.y;
  MouseUp = false;
  if (FirstDrag) {
    FirstDrag = false;
    if (OnFirstDragEvent.HasSubscribers()) OnFirstDragEvent.Invoke();
  }
}

void DragAndRotate::Release() { MouseUp = true; }

bool DragAndRotate::PointerWorldPoint(glm::vec2& out) const {
  engine::Camera* camera = engine::Camera::Main(GetEngine());
  if (!camera) return false;
  const glm::vec2 screen = GetEngine().GetInput().PointerPosition();
  const glm::vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, kPointerPlaneDistance});
  out = {world.x, world.y};
  return true;
}

void DragAndRotate::OnMouseDown() {
  glm::vec2 point;
  if (!PointerWorldPoint(point)) return;
  keyboardHeld_ = false;  // the pointer takes over from the keys
  pointerHeld_ = true;
  PressAt(point);
}

void DragAndRotate::OnMouseDrag() {
  glm::vec2 point;
  if (!pointerHeld_ || !PointerWorldPoint(point)) return;
  DragTo(point);
}

void DragAndRotate::OnMouseUp() {
  if (!pointerHeld_) return;
  pointerHeld_ = false;
  Release();
}

void DragAndRotate::OnDisable() {
  // A press cannot outlive the component's being switched off: the engine stops delivering the
  // pointer to it, so the release would be lost.
  if (pointerHeld_ || keyboardHeld_) {
    pointerHeld_ = false;
    keyboardHeld_ = false;
    Release();
  }
}

void DragAndRotate::HandleKeyboard() {
  if (pointerHeld_) return;
  const engine::Input& input = GetEngine().GetInput();
  glm::vec2 direction{0.0f};
  if (input.IsKeyDown(engine::Key::Left)) direction.x -= 1.0f;
  if (input.IsKeyDown(engine::Key::Right)) direction.x += 1.0f;
  if (input.IsKeyDown(engine::Key::Down)) direction.y -= 1.0f;
  if (input.IsKeyDown(engine::Key::Up)) direction.y += 1.0f;
  const bool anyKey = input.IsKeyDown(engine::Key::Left) || input.IsKeyDown(engine::Key::Right) ||
                      input.IsKeyDown(engine::Key::Up) || input.IsKeyDown(engine::Key::Down);
  if (anyKey && !keyboardHeld_) {
    keyboardHeld_ = true;
    keyboardPoint_ = {0.0f, 0.0f};
    PressAt(keyboardPoint_);
  } else if (anyKey) {
    keyboardPoint_ += direction * KeyboardStep;
    DragTo(keyboardPoint_);
  } else if (keyboardHeld_) {
    keyboardHeld_ = false;
    Release();
  }
}

void DragAndRotate::HandleRotationLock() {
  switch (AxisLock) {
    case EDragAxisLock::NONE:
      break;
    case EDragAxisLock::X:
      DeltaY = 0;
      break;
    case EDragAxisLock::Y:
      DeltaX = 0;
      break;
    case EDragAxisLock::XY:
      if (DeltaX != 0 && DeltaY != 0 && std::fabs(std::fabs(DeltaX) - std::fabs(DeltaY)) < kDiagonalTolerance) {
        DeltaX = DeltaY;
      } else {
        DeltaX = 0;
        DeltaY = 0;
      }
      break;
  }
}

void DragAndRotate::ClampAxisLimits() {
  if (AxisLimits == glm::vec3(0.0f)) return;
  engine::Transform& transform = GetTransform();
  glm::vec3 euler = engine::EulerAngles(transform.Rotation());
  euler = {Signed180(euler.x), Signed180(euler.y), Signed180(euler.z)};
  bool clamped = false;
  if (AxisLimits.x != 0) {
    euler.y = 0;
    euler.z = 0;
    if (std::fabs(euler.x) > AxisLimits.x) {
      euler.x = AxisLimits.x * SignOf(euler.x);
      clamped = true;
    }
  }
  if (AxisLimits.y != 0) {
    euler.x = 0;
    euler.z = 0;
    if (std::fabs(euler.y) > AxisLimits.y) {
      euler.y = AxisLimits.y * SignOf(euler.y);
      clamped = true;
    }
  }
  bool write = clamped;
  if (AxisLimits.z != 0) {
    euler.x = 0;
    euler.y = 0;
    if (std::fabs(euler.z) > AxisLimits.z) {
      euler.z = AxisLimits.z * SignOf(euler.z);
      write = true;
    }
  }
  if (write) transform.SetRotation(engine::Euler(euler));
}

void DragAndRotate::Update() {
  HandleKeyboard();
  HandleRotationLock();
  GetTransform().Rotate(glm::vec3(-DeltaY, DeltaX, 0.0f), engine::Space::World);
  if (MouseUp) SlowDown();
  ClampAxisLimits();
}

}  // namespace game

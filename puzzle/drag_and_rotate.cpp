#include "puzzle/drag_and_rotate.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/math/euler.h"
#include "engine/render/camera.h"
#include "puzzle/puzzle_config.h"

namespace game {

namespace {
[[maybe_unused]] const bool axisLockNames =
    (engine::RegisterEnumNames<EDragAxisLock>(
         {{"NONE", EDragAxisLock::NONE}, {"X", EDragAxisLock::X}, {"Y", EDragAxisLock::Y}, {"XY", EDragAxisLock::XY}}),
     true);
}  // namespace

ENGINE_REGISTER_COMPONENT(DragAndRotate, engine::Field("DeltaCoef", &DragAndRotate::DeltaCoef),
                          engine::Field("MaxSpeed", &DragAndRotate::MaxSpeed),
                          engine::Field("DumpCoef", &DragAndRotate::DumpCoef),
                          engine::Field("AxisLock", &DragAndRotate::AxisLock),
                          engine::Field("AxisLimits", &DragAndRotate::AxisLimits),
                          engine::Field("DeltaX", &DragAndRotate::DeltaX),
                          engine::Field("DeltaY", &DragAndRotate::DeltaY),
                          engine::Field("KeyboardStep", &DragAndRotate::KeyboardStep));

namespace {
float SignOf(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

constexpr double kCoastRestDegrees = 1e-4;

// The whole turn still to coast per degree of the current amount: 1 / (1 - q); a coast that does not
// decay (q of 1 or more) never ends by itself.
double CoastLeftPerAmount(double q) {
  if (q <= 0.0) return 1.0;
  if (q >= 1.0) return std::numeric_limits<double>::infinity();
  return 1.0 / (1.0 - q);
}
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

double DragAndRotate::FrameScale() const {
  const engine::Clock& clock = GetEngine().GetClock();
  if (clock.FrameCount() == 0) return 1.0;
  return clock.DeltaTime() / kReferenceFrame;
}

double DragAndRotate::Now() const { return GetEngine().GetClock().Time(); }

void DragAndRotate::PressAt(glm::vec2 worldPoint) {
  DeltaX = 0;
  DeltaY = 0;
  PrevX = worldPoint.x;
  PrevY = worldPoint.y;
  MouseUp = false;
  steps_.clear();
  coastPending_ = false;
  stepScale_ = FrameScale();
  lastMoveTime_ = Now();
}

void DragAndRotate::DragTo(glm::vec2 worldPoint) {
  const double frame = FrameScale();
  // The movement stands for the time since the pointer last moved (pointer events may come less often
  // than frames), up to 1/60 s, and for at least this frame.
  const double sinceMove = (Now() - lastMoveTime_) / kReferenceFrame;
  const double scale = std::max(frame, std::min(sinceMove, 1.0));
  const float limit = MaxSpeed * static_cast<float>(scale);
  glm::vec2 turn{std::clamp((PrevX - worldPoint.x) * DeltaCoef, -limit, limit),
                 std::clamp((PrevY - worldPoint.y) * DeltaCoef, -limit, limit)};
  if (scale > 0) {
    DeltaX = turn.x / static_cast<float>(scale);
    DeltaY = turn.y / static_cast<float>(scale);
  } else {  // game time stands still
    turn = glm::vec2(0.0f);
    DeltaX = 0;
    DeltaY = 0;
  }
  stepScale_ = scale;
  stepThisFrame_ = true;
  if (worldPoint.x != PrevX || worldPoint.y != PrevY) lastMoveTime_ = Now();
  PrevX = worldPoint.x;
  PrevY = worldPoint.y;
  MouseUp = false;
  // Keep the steps of the last 1/60 s for the speed at release.
  steps_.push_back({frame, turn});
  double newer = 0;
  for (const Step& step : steps_) newer += step.scale;
  while (steps_.size() > 1 && newer - steps_.front().scale >= 1.0) {
    newer -= steps_.front().scale;
    steps_.pop_front();
  }
  if (FirstDrag) {
    FirstDrag = false;
    if (OnFirstDragEvent.HasSubscribers()) OnFirstDragEvent.Invoke();
  }
}

void DragAndRotate::Release() {
  MouseUp = true;
  // The amounts to coast with: the pointer's speed over the last 1/60 s of steps (at 60 frames per
  // second, the last step's amounts).
  double covered = 0;
  glm::vec2 turned{0.0f};
  for (auto step = steps_.rbegin(); step != steps_.rend() && covered < 1.0; ++step) {
    covered += step->scale;
    turned += step->turn;
  }
  if (covered > 0) {
    const glm::vec2 speed{std::clamp(turned.x / static_cast<float>(covered), -MaxSpeed, MaxSpeed),
                          std::clamp(turned.y / static_cast<float>(covered), -MaxSpeed, MaxSpeed)};
    if (stepThisFrame_) {
      // This frame still turns by its drag step; the coasting starts after it.
      coastPending_ = true;
      coastSpeed_ = speed;
    } else {
      DeltaX = speed.x;
      DeltaY = speed.y;
    }
  }
  steps_.clear();
}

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
  // The movement that came with the release (in the same frame) still counts.
  glm::vec2 point;
  if (PointerWorldPoint(point) && (point.x != PrevX || point.y != PrevY)) DragTo(point);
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

void DragAndRotate::HandleKeyboard(double frameScale) {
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
    keyboardPoint_ += direction * (KeyboardStep * static_cast<float>(frameScale));
    DragTo(keyboardPoint_);
  } else if (keyboardHeld_) {
    keyboardHeld_ = false;
    Release();
    coastPending_ = false;  // the keys do not coast
    DeltaX = 0;
    DeltaY = 0;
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
  const double frame = FrameScale();
  HandleKeyboard(frame);
  HandleRotationLock();
  // Held, or released in the frame of a drag step: the turn of the drag step. Coasting: the amounts
  // decay by DumpCoef per 1/60 s, and the frame turns by their integral over its length,
  // (1 - q^s) / (1 - q) times the amounts for a frame of s sixtieths: exactly the amounts at 60
  // frames per second.
  const bool coasting = MouseUp && !coastPending_;
  double travel = stepScale_;
  double decay = 1.0;
  if (coasting) {
    const double q = DumpCoef;
    if (q <= 0.0) {
      travel = frame > 0 ? 1.0 : 0.0;
      decay = frame > 0 ? 0.0 : 1.0;
    } else if (q == 1.0) {
      travel = frame;
    } else {
      decay = std::pow(q, frame);
      travel = (1.0 - decay) / (1.0 - q);
    }
  }
  const float t = static_cast<float>(travel);
  // A puzzle at rest is not turned by nothing: the turn's rounding would move its pieces every frame.
  const glm::vec3 turn(-DeltaY * t, DeltaX * t, 0.0f);
  if (turn != glm::vec3(0.0f)) GetTransform().Rotate(turn, engine::Space::World);
  if (coastPending_) {
    DeltaX = coastSpeed_.x;
    DeltaY = coastSpeed_.y;
    coastPending_ = false;
  } else if (coasting) {
    DeltaX *= static_cast<float>(decay);
    DeltaY *= static_cast<float>(decay);
    // What is left to coast, the amounts over (1 - DumpCoef), below a ten-thousandth of a degree is
    // nothing anyone sees: the coast ends there instead of decaying for half a minute.
    const double left = CoastLeftPerAmount(DumpCoef);
    if (std::fabs(DeltaX) * left < kCoastRestDegrees && std::fabs(DeltaY) * left < kCoastRestDegrees) {
      DeltaX = 0;
      DeltaY = 0;
    }
  }
  stepThisFrame_ = false;
  ClampAxisLimits();
}

}  // namespace game

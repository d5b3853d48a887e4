/*
 * Keeps colliders registered with the engine's PhysicsWorld while they are enabled, and works out
 * where a ray first meets a box or a sphere. Awake fetches the world pointer that the later
 * callbacks rely on. Both ray tests read the transform on every call, so moving an object needs no
 * re-registration.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/pointer_dispatch.h"

namespace engine {

void Collider::Awake() {
  world_ = &GetEngine().Service<PhysicsWorld>();
  // Colliders are what pointer presses go to: make sure the dispatcher runs.
  GetEngine().Service<PointerDispatch>();
}

void Collider::OnEnable() {
  if (world_) world_->Add(*this);
}

void Collider::OnDisable() {
  if (world_) world_->Remove(*this);
}

void Collider::OnDestroy() {
  // Harmless after OnDisable, since removing an absent collider does nothing.
  if (world_) world_->Remove(*this);
}

std::optional<float> BoxCollider::IntersectRay(const Ray& ray) const {
  // Slab test in the box's own frame (rotation and position removed, scale folded into the half size).
  const Transform& transform = GetTransform();
  const glm::quat inverse = glm::conjugate(transform.Rotation());
  const glm::vec3 scale = transform.LossyScale();
  const glm::vec3 center = transform.Position() + transform.Rotation() * (center_ * scale);
  // The absolute value keeps the half size positive when an axis is mirrored by negative scale.
  const glm::vec3 half = glm::abs(size_ * scale) * 0.5f;
  const glm::vec3 origin = inverse * (ray.origin - center);
  const glm::vec3 direction = inverse * ray.direction;
  // Starting at 0 rather than minus infinity drops boxes behind the ray and yields 0 from inside.
  float enter = 0.0f;
  float exit = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces can't be divided by; it misses unless it starts between
    // them.
    if (std::abs(direction[axis]) < 1e-12f) {
      if (std::abs(origin[axis]) > half[axis]) return std::nullopt;
      continue;
    }
    float t0 = (-half[axis] - origin[axis]) / direction[axis];
    float t1 = (half[axis] - origin[axis]) / direction[axis];
    if (t0 > t1) std::swap(t0, t1);
    // The ray is inside the box only where all three intervals overlap. With half size 0.5, origin
    // z -3 and direction +z, that axis gives 2.5 to 3.5.
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return std::nullopt;
  }
  return enter;
}

std::optional<float> SphereCollider::IntersectRay(const Ray& ray) const {
  const Transform& transform = GetTransform();
  const glm::vec3 scale = glm::abs(transform.LossyScale());
  const float radius = radius_ * std::max({scale.x, scale.y, scale.z});
  const glm::vec3 center = transform.Position() + transform.Rotation() * (center_ * transform.LossyScale());
  const glm::vec3 toCenter = center - ray.origin;
  // Needs a unit-length direction. For a centre 5 ahead and 3 aside with radius 5: distanceSq is
  // 34 - 25 = 9, half is 4, and the ray enters at 1.
  const float along = glm::dot(toCenter, ray.direction);
  const float distanceSq = glm::dot(toCenter, toCenter) - along * along;
  const float radiusSq = radius * radius;
  if (distanceSq > radiusSq) return std::nullopt;
  const float half = std::sqrt(radiusSq - distanceSq);
  const float t0 = along - half;
  const float t1 = along + half;
  if (t1 < 0.0f) return std::nullopt;
  return std::max(t0, 0.0f);
}

}  // namespace engine

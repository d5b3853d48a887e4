// Colliders: shapes that rays hit, for pointer picking (there is no simulation).
//
// A collider is attached to an object and takes the object's world transform (position, rotation and
// lossy scale). Enabled colliders on active objects register with the engine's PhysicsWorld;
// `Physics::Raycast` (engine/physics/physics.h) returns the nearest one a ray hits. `BoxCollider` is a box
// of `Size` around `Center` in local space (an oriented box in the world); `SphereCollider` a sphere of
// `Radius` around `Center`, its world radius scaled by the largest absolute axis scale.
#pragma once

#include <glm/vec3.hpp>
#include <optional>

#include "engine/core/component.h"
#include "engine/math/ray.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other) : Component(other) {}

  // Distance along `ray` to the first point of this shape, or nothing when the ray misses it. A ray
  // starting inside the shape hits at distance 0.
  virtual std::optional<float> IntersectRay(const Ray& ray) const = 0;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center) { center_ = center; }
  const glm::vec3& Size() const { return size_; }  // default (1, 1, 1)
  void SetSize(const glm::vec3& size) { size_ = size; }
  std::optional<float> IntersectRay(const Ray& ray) const override;

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

class SphereCollider : public Collider {
 public:
  const glm::vec3& Center() const { return center_; }
  void SetCenter(const glm::vec3& center) { center_ = center; }
  float Radius() const { return radius_; }  // default 0.5
  void SetRadius(float radius) { radius_ = radius; }
  std::optional<float> IntersectRay(const Ray& ray) const override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace engine

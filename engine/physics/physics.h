// Physics: ray queries against the colliders of one engine.
//
// PhysicsWorld (`engine.Service<PhysicsWorld>()`) keeps the enabled colliders; Raycast tests them all
// (pointer picking needs one ray per press, so no acceleration structure) and returns the nearest hit
// within `maxDistance` whose object's layer is in `layerMask`. Ties keep the collider enabled first.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <optional>
#include <vector>

#include "engine/math/ray.h"

namespace engine {

class Engine;
class Collider;
class GameObject;

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  float distance = 0.0f;
  GameObject& GetGameObject() const;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine) : engine_(&engine) {}
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void Add(Collider& collider);
  void Remove(Collider& collider);
  size_t ColliderCount() const { return colliders_.size(); }

  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                    uint32_t layerMask = 0xffffffffu) const;

 private:
  Engine* engine_;
  std::vector<Collider*> colliders_;
};

namespace Physics {
// Raycast against the colliders of `engine`.
std::optional<RaycastHit> Raycast(Engine& engine, const Ray& ray,
                                  float maxDistance = std::numeric_limits<float>::infinity(),
                                  uint32_t layerMask = 0xffffffffu);
}  // namespace Physics

}  // namespace engine

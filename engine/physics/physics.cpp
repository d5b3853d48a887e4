/*
 * Holds a flat list of raw collider pointers that colliders add themselves to and remove
 * themselves from, and scans it for the nearest ray hit. The list owns nothing, so each collider
 * must leave it before it dies.
 */
#include "engine/physics/physics.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"

namespace engine {

GameObject& RaycastHit::GetGameObject() const { return collider->GetGameObject(); }

PhysicsWorld::~PhysicsWorld() {
  // Colliders may outlive the world; a null pointer makes their later callbacks skip it.
  for (Collider* collider : colliders_) collider->world_ = nullptr;
}

void PhysicsWorld::Add(Collider& collider) {
  if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end()) colliders_.push_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) { std::erase(colliders_, &collider); }

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) const {
  std::optional<RaycastHit> best;
  for (Collider* collider : colliders_) {
    if (!collider->IsActiveAndEnabled()) continue;
    const int layer = collider->GetGameObject().GetLayer();
    // The range check comes first because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) continue;
    const std::optional<float> distance = collider->IntersectRay(ray);
    if (!distance || *distance > maxDistance) continue;
    // Strictly less, so an equal distance keeps the earlier entry.
    if (!best || *distance < best->distance) best = RaycastHit{collider, ray.GetPoint(*distance), *distance};
  }
  return best;
}

namespace Physics {
std::optional<RaycastHit> Raycast(Engine& engine, const Ray& ray, float maxDistance, uint32_t layerMask) {
  return engine.Service<PhysicsWorld>().Raycast(ray, maxDistance, layerMask);
}
}  // namespace Physics

}  // namespace engine

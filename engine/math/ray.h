// Ray: a half-line from `origin` along the unit vector `direction`, in world space.
#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

  Ray() = default;
  // Normalises `dir` (a zero vector leaves +z).
  Ray(const glm::vec3& from, const glm::vec3& dir) : origin(from) {
    const float length = glm::length(dir);
    if (length > 0.0f) direction = dir / length;
  }
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine

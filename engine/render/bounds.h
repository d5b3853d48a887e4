// Bounds: an axis-aligned box given by its centre and half extents, as meshes and renderers report it.
#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size on each axis, never negative

  glm::vec3 Min() const { return center - extents; }
  glm::vec3 Max() const { return center + extents; }
  glm::vec3 Size() const { return extents * 2.0f; }
  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  bool Contains(const glm::vec3& point) const;
  // The smallest axis-aligned box around this box carried through `matrix` (an affine transform).
  Bounds Transformed(const glm::mat4& matrix) const;
  bool operator==(const Bounds&) const = default;
};

}  // namespace engine

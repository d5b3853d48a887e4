#include "engine/render/bounds.h"

#include <cmath>

namespace engine {

bool Bounds::Contains(const glm::vec3& point) const {
  const glm::vec3 d = glm::abs(point - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
  // Arvo's method: the new half extent on each axis is the sum of the absolute matrix entries times the
  // old half extents.
  Bounds out;
  out.center = glm::vec3(m * glm::vec4(center, 1.0f));
  for (int row = 0; row < 3; ++row) {
    out.extents[row] =
        std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y + std::abs(m[2][row]) * extents.z;
  }
  return out;
}

}  // namespace engine

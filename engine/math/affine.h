// Affine 4x4 matrices (last row 0, 0, 0, 1): the transforms of the scene hierarchy.
//
// `TrsMatrix` builds T * R * S directly (the rotation's columns scaled, the position in the last column),
// with the same values as multiplying out glm::translate, glm::mat4_cast and glm::scale. `AffineMultiply`
// is a * b for such matrices with 36 multiplications instead of 64; it equals the full product, whose
// extra terms are products with the zeros of b's last row.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline glm::mat4 TrsMatrix(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale) {
  const glm::mat3 r = glm::mat3_cast(rotation);
  return {glm::vec4(r[0] * scale.x, 0.0f), glm::vec4(r[1] * scale.y, 0.0f), glm::vec4(r[2] * scale.z, 0.0f),
          glm::vec4(position, 1.0f)};
}

inline glm::mat4 AffineMultiply(const glm::mat4& a, const glm::mat4& b) {
  const glm::mat3 a3(a);
  const glm::vec3 at(a[3]);
  return {glm::vec4(a3 * glm::vec3(b[0]), 0.0f), glm::vec4(a3 * glm::vec3(b[1]), 0.0f),
          glm::vec4(a3 * glm::vec3(b[2]), 0.0f), glm::vec4(a3 * glm::vec3(b[3]) + at, 1.0f)};
}

}  // namespace engine

#include "engine/math/euler.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Below this cos(x) the rotation is treated as sitting on a pole (see the header).
constexpr double kPoleCosine = 1e-4;

}  // namespace

glm::quat Euler(float x, float y, float z) {
  // Half-angle products worked out in double: the puzzle compares orientations within tolerances of a
  // few degrees, but the read-back near the poles is sensitive to every bit of the quaternion.
  const double hx = x * kDegToRad * 0.5;
  const double hy = y * kDegToRad * 0.5;
  const double hz = z * kDegToRad * 0.5;
  const double sx = std::sin(hx), cx = std::cos(hx);
  const double sy = std::sin(hy), cy = std::cos(hy);
  const double sz = std::sin(hz), cz = std::cos(hz);
  // qy * qx * qz with qx = (sx, 0, 0, cx), qy = (0, sy, 0, cy), qz = (0, 0, sz, cz).
  const double w = cy * cx * cz + sy * sx * sz;
  const double qx = cy * sx * cz + sy * cx * sz;
  const double qy = sy * cx * cz - cy * sx * sz;
  const double qz = cy * cx * sz - sy * sx * cz;
  return glm::quat(static_cast<float>(w), static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(qz));
}

glm::quat Euler(const glm::vec3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

glm::vec3 EulerAngles(const glm::quat& q) {
  double w = q.w, x = q.x, y = q.y, z = q.z;
  const double length = std::sqrt(w * w + x * x + y * y + z * z);
  if (length == 0.0 || !std::isfinite(length)) return glm::vec3(0.0f);
  w /= length;
  x /= length;
  y /= length;
  z /= length;

  // The rotation matrix M = Ry * Rx * Rz has
  //   m12 = -sin(x),  m10 = cos(x) sin(z),  m11 = cos(x) cos(z),
  //   m02 = sin(y) cos(x),  m22 = cos(y) cos(x),
  // and on the poles m00 = cos(y -+ z), m20 = -sin(y -+ z).
  const double m12 = 2.0 * (y * z - w * x);
  const double m10 = 2.0 * (x * y + w * z);
  const double m11 = 1.0 - 2.0 * (x * x + z * z);
  const double m02 = 2.0 * (x * z + w * y);
  const double m22 = 1.0 - 2.0 * (x * x + y * y);

  // cos(x) from the z column rather than asin(-m12): asin loses precision near +-90.
  const double cosX = std::sqrt(m10 * m10 + m11 * m11);
  const double angleX = std::atan2(-m12, cosX);
  double angleY = 0.0;
  double angleZ = 0.0;
  if (cosX < kPoleCosine) {
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m20 = 2.0 * (x * z - w * y);
    angleY = std::atan2(-m20, m00);
  } else {
    angleY = std::atan2(m02, m22);
    angleZ = std::atan2(m10, m11);
  }
  return WrapAngles360(glm::vec3(static_cast<float>(angleX * kRadToDeg), static_cast<float>(angleY * kRadToDeg),
                                 static_cast<float>(angleZ * kRadToDeg)));
}

glm::vec3 WrapAngles360(const glm::vec3& degrees) {
  return glm::vec3(WrapAngle360(degrees.x), WrapAngle360(degrees.y), WrapAngle360(degrees.z));
}

}  // namespace engine

// The engine's Euler-angle convention, in degrees.
//
// `Euler(x, y, z)` turns z degrees about the z axis, then x about the x axis, then y about the y axis:
// the matrix Ry * Rx * Rz applied to column vectors, built from the standard right-hand formulas (the
// world is left-handed, x right, y up, z forward; handedness lives only in the camera's projection, so
// the quaternion arithmetic here is the ordinary one). As a quaternion that is qy * qx * qz.
//
// `EulerAngles(q)` reads a rotation back: x is taken from [-90, 90] and then, like y and z, mapped to
// [0, 360). Every rotation except the poles has exactly one such triple, so Euler(EulerAngles(q)) == q
// up to sign and rounding.
//
// Gimbal lock: at x = +-90 the z and y turns act about the same world axis and only their sum (x = -90)
// or difference (x = +90) is defined. There the whole turn is put into y and z reads 0. The pole is
// detected when cos(x) falls below 1e-4 (x within about 0.006 degrees of +-90), which absorbs the
// float noise of quaternions that were meant to sit exactly on the pole; the x read back is still the
// exact angle, so a rotation near the pole is reproduced to well under 0.01 degrees.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/math/math.h"

namespace engine {

// The rotation that turns z degrees about z, then x about x, then y about y.
glm::quat Euler(float x, float y, float z);
// Same as Euler(degrees.x, degrees.y, degrees.z).
glm::quat Euler(const glm::vec3& degrees);

// The Euler angles of `q` in degrees, each in [0, 360), x read from [-90, 90]. `q` need not be unit
// length; a zero quaternion reads as (0, 0, 0). At the poles z is 0 and y carries the whole turn.
glm::vec3 EulerAngles(const glm::quat& q);

// Each component passed through WrapAngle360.
glm::vec3 WrapAngles360(const glm::vec3& degrees);

}  // namespace engine

// PieceRoll: the pieces' rotations of one frame, worked out for all pieces of a puzzle at once.
//
// A puzzle keeps each piece's tilt (its fixed Euler(x, y, 0)) in `QuatArrays`, one array per quaternion
// component, so the frame's roll reads and writes plain runs of floats. `RollTilts` gives each piece's
// local rotation under the pieces' parent, normalize(parentInverse * (tilt * rollTurn)), with the same
// operations in the same order as the scalar glm expression (products, sums, one square root and one
// division per piece), so the results are the same to the bit wherever the compiler fuses no multiply
// and add (x86-64's default). Four pieces go at a time through the vector unit where there is one (SSE2
// on x86-64, NEON on 64-bit ARM); the rest, and every other processor, take the scalar loop.
#pragma once

#include <cstddef>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace game {

// Quaternions stored one array per component.
struct QuatArrays {
  std::vector<float> x, y, z, w;

  size_t Size() const { return w.size(); }
  void Resize(size_t count);
  void Set(size_t i, const glm::quat& q) {
    x[i] = q.x;
    y[i] = q.y;
    z[i] = q.z;
    w[i] = q.w;
  }
  glm::quat Get(size_t i) const { return {w[i], x[i], y[i], z[i]}; }
  void PushBack(const glm::quat& q);
  // Moves the last quaternion to `i` and drops the last place (a swap-removal of `i`).
  void RemoveBySwap(size_t i);
};

// out[i] = normalize(parentInverse * (tilts[i] * rollTurn)) for every i (a zero-length result becomes
// the identity, as glm::normalize makes it). `out` is resized to the tilts' size.
void RollTilts(const QuatArrays& tilts, const glm::quat& rollTurn, const glm::quat& parentInverse, QuatArrays& out);

}  // namespace game

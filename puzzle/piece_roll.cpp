/*
 * Multiplies a whole array of quaternions by one fixed factor on the right and one on the left,
 * then normalizes each product. RollTilts sizes the output and works in blocks of four when a
 * vector unit was chosen at compile time; RollOne takes the places left over, or all of them
 * without one. Both spell out the same formula, so a change to one must be made in the other, or a
 * result would depend on its place in the array.
 */
#include "puzzle/piece_roll.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON) && defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace game {

// Size() reads `w` alone, so the four arrays must change length together. Places gained by growing
// hold (0, 0, 0, 0), not the identity, until they are written.
void QuatArrays::Resize(size_t count) {
  x.resize(count);
  y.resize(count);
  z.resize(count);
  w.resize(count);
}

void QuatArrays::PushBack(const glm::quat& q) {
  x.push_back(q.x);
  y.push_back(q.y);
  z.push_back(q.z);
  w.push_back(q.w);
}

// Needs at least one element, since Size() - 1 wraps round at 0. Removing place 1 of a, b, c, d
// leaves a, d, c, so arrays kept parallel to this one must make the same swap.
void QuatArrays::RemoveBySwap(size_t i) {
  Set(i, Get(Size() - 1));
  x.pop_back();
  y.pop_back();
  z.pop_back();
  w.pop_back();
}

namespace {

// One piece, in the order of glm's quaternion product (p * q) and glm::normalize.
void RollOne(const QuatArrays& tilts, size_t i, const glm::quat& r, const glm::quat& p, QuatArrays& out) {
  const float tw = tilts.w[i], tx = tilts.x[i], ty = tilts.y[i], tz = tilts.z[i];
  const float ww = tw * r.w - tx * r.x - ty * r.y - tz * r.z;
  const float wx = tw * r.x + tx * r.w + ty * r.z - tz * r.y;
  const float wy = tw * r.y + ty * r.w + tz * r.x - tx * r.z;
  const float wz = tw * r.z + tz * r.w + tx * r.y - ty * r.x;
  const float qw = p.w * ww - p.x * wx - p.y * wy - p.z * wz;
  const float qx = p.w * wx + p.x * ww + p.y * wz - p.z * wy;
  const float qy = p.w * wy + p.y * ww + p.z * wx - p.x * wz;
  const float qz = p.w * wz + p.z * ww + p.x * wy - p.y * wx;
  // Summed in the same pairs as in the block loop: float addition is not associative, and another
  // grouping could change the last bit.
  const float length = std::sqrt((qw * qw + qx * qx) + (qy * qy + qz * qz));
  if (length <= 0.0f) {
    out.Set(i, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return;
  }
  const float inverse = 1.0f / length;
  out.w[i] = qw * inverse;
  out.x[i] = qx * inverse;
  out.y[i] = qy * inverse;
  out.z[i] = qz * inverse;
}

#if defined(__SSE2__)
using Lanes = __m128;
// The unaligned load is needed because a vector of floats does not promise the 16-byte alignment
// that _mm_load_ps demands.
inline Lanes Load(const float* p) { return _mm_loadu_ps(p); }
inline void Store(float* p, Lanes v) { _mm_storeu_ps(p, v); }
inline Lanes Splat(float v) { return _mm_set1_ps(v); }
inline Lanes Add(Lanes a, Lanes b) { return _mm_add_ps(a, b); }
inline Lanes Sub(Lanes a, Lanes b) { return _mm_sub_ps(a, b); }
inline Lanes Mul(Lanes a, Lanes b) { return _mm_mul_ps(a, b); }
inline Lanes Div(Lanes a, Lanes b) { return _mm_div_ps(a, b); }
inline Lanes Sqrt(Lanes a) { return _mm_sqrt_ps(a); }
// Lanes where !(length <= 0) take `value`, the others `fallback` (NaN lengths keep their value, as in glm).
inline Lanes Pick(Lanes length, Lanes value, Lanes fallback) {
  // A full mask of ones or zeros per lane: length 2 gives ones and keeps `value`, length 0 gives
  // zeros and lets `fallback` through.
  const Lanes keep = _mm_cmpnle_ps(length, _mm_setzero_ps());
  return _mm_or_ps(_mm_and_ps(keep, value), _mm_andnot_ps(keep, fallback));
}
#define PRISMORA_PIECE_ROLL_LANES 1
#elif defined(__ARM_NEON) && defined(__aarch64__)
using Lanes = float32x4_t;
inline Lanes Load(const float* p) { return vld1q_f32(p); }
inline void Store(float* p, Lanes v) { vst1q_f32(p, v); }
inline Lanes Splat(float v) { return vdupq_n_f32(v); }
inline Lanes Add(Lanes a, Lanes b) { return vaddq_f32(a, b); }
inline Lanes Sub(Lanes a, Lanes b) { return vsubq_f32(a, b); }
inline Lanes Mul(Lanes a, Lanes b) { return vmulq_f32(a, b); }
inline Lanes Div(Lanes a, Lanes b) { return vdivq_f32(a, b); }
inline Lanes Sqrt(Lanes a) { return vsqrtq_f32(a); }
inline Lanes Pick(Lanes length, Lanes value, Lanes fallback) {
  // The mask has the opposite sense to the SSE2 one, so `fallback` comes first in the select. A
  // NaN compares false and keeps `value`.
  const uint32x4_t notPositive = vcleq_f32(length, vdupq_n_f32(0.0f));
  return vbslq_f32(notPositive, fallback, value);
}
#define PRISMORA_PIECE_ROLL_LANES 1
#endif

}  // namespace

void RollTilts(const QuatArrays& tilts, const glm::quat& rollTurn, const glm::quat& parentInverse, QuatArrays& out) {
  const size_t count = tilts.Size();
  out.Resize(count);
  size_t i = 0;
#if defined(PRISMORA_PIECE_ROLL_LANES)
  const Lanes rw = Splat(rollTurn.w), rx = Splat(rollTurn.x), ry = Splat(rollTurn.y), rz = Splat(rollTurn.z);
  const Lanes pw = Splat(parentInverse.w), px = Splat(parentInverse.x), py = Splat(parentInverse.y),
              pz = Splat(parentInverse.z);
  const Lanes one = Splat(1.0f), zero = Splat(0.0f);
  // Written as i + 4 <= count because count - 4 would wrap for counts below 4. With 10 pieces the
  // blocks start at 0 and 4, and places 8 and 9 go to the scalar loop.
  for (; i + 4 <= count; i += 4) {
    const Lanes tw = Load(&tilts.w[i]), tx = Load(&tilts.x[i]), ty = Load(&tilts.y[i]), tz = Load(&tilts.z[i]);
    const Lanes ww = Sub(Sub(Sub(Mul(tw, rw), Mul(tx, rx)), Mul(ty, ry)), Mul(tz, rz));
    const Lanes wx = Sub(Add(Add(Mul(tw, rx), Mul(tx, rw)), Mul(ty, rz)), Mul(tz, ry));
    const Lanes wy = Sub(Add(Add(Mul(tw, ry), Mul(ty, rw)), Mul(tz, rx)), Mul(tx, rz));
    const Lanes wz = Sub(Add(Add(Mul(tw, rz), Mul(tz, rw)), Mul(tx, ry)), Mul(ty, rx));
    const Lanes qw = Sub(Sub(Sub(Mul(pw, ww), Mul(px, wx)), Mul(py, wy)), Mul(pz, wz));
    const Lanes qx = Sub(Add(Add(Mul(pw, wx), Mul(px, ww)), Mul(py, wz)), Mul(pz, wy));
    const Lanes qy = Sub(Add(Add(Mul(pw, wy), Mul(py, ww)), Mul(pz, wx)), Mul(px, wz));
    const Lanes qz = Sub(Add(Add(Mul(pw, wz), Mul(pz, ww)), Mul(px, wy)), Mul(py, wx));
    const Lanes length = Sqrt(Add(Add(Mul(qw, qw), Mul(qx, qx)), Add(Mul(qy, qy), Mul(qz, qz))));
    // A lane of length 0 becomes infinity here and NaN once multiplied; Pick then replaces it with
    // the identity's component.
    const Lanes inverse = Div(one, length);
    Store(&out.w[i], Pick(length, Mul(qw, inverse), one));
    Store(&out.x[i], Pick(length, Mul(qx, inverse), zero));
    Store(&out.y[i], Pick(length, Mul(qy, inverse), zero));
    Store(&out.z[i], Pick(length, Mul(qz, inverse), zero));
  }
#endif
  for (; i < count; ++i) RollOne(tilts, i, rollTurn, parentInverse, out);
}

}  // namespace game

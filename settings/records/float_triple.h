// FloatTriple: three floats holding Euler angles in degrees (about x, y, z) or per-axis tolerances in
// degrees. Default-constructed all 0; copying copies the values.
#pragma once

#include "settings/records/record_types.h"

namespace game {

struct FloatTriple {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.FloatTriple";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  float x = 0;
  float y = 0;
  float z = 0;

  FloatTriple() = default;
  FloatTriple(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("x", self.x);
    v("y", self.y);
    v("z", self.z);
  }
};

}  // namespace game

#include <cmath>

#include "settings/records/general_settings.h"

namespace game {

float MessPuzzleCurve::GetMessTime(int levelNum) const {
  // The product is a float product; only the sine and the scaling run in double.
  const float phase = sinFreq * static_cast<float>(levelNum);
  const double s = std::sin(static_cast<double>(phase));
  const float a = std::fabs(static_cast<float>(s * static_cast<double>(sinAmp)));
  // % truncates toward zero, so the remainder takes the sign of LevelNum. A period of 0 has no defined
  // result and -1 would overflow for the smallest int; both give a saw-tooth term of 0.
  const int remainder = (linearMOD == 0 || linearMOD == -1) ? 0 : levelNum % linearMOD;
  return a + static_cast<float>(remainder);
}

}  // namespace game

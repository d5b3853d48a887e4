/*
 * Turns the switch and a difficulty into a strength; difficulties above 2 count as hard.
 */
#include "fx/closeness_feedback.h"

namespace game {

bool ClosenessFeedback::IsOn = true;

float ClosenessFeedback::Strength(uint8_t difficulty) {
  if (!IsOn) return 0.0f;
  return difficulty >= 2 ? 0.5f : 1.0f;
}

}  // namespace game

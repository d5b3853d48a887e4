#include "fx/handedness.h"

namespace game {

bool Handedness::IsLeftHanded = false;

}  // namespace game

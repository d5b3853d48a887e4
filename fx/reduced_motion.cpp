#include "fx/reduced_motion.h"

namespace game {

bool ReducedMotion::IsOn = false;

}  // namespace game

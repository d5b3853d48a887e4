/*
 * Answers the puzzle's tuning questions from the registered configuration, or from fixed defaults
 * when there is none.
 */
#include "puzzle/puzzle_config.h"

#include "core/interface_registry.h"

namespace game {

float DefaultPuzzleConfig::GetMessTime(int) const { return 0.0f; }
float DefaultPuzzleConfig::GetMessDeltaAngle() const { return 30.0f; }
float DefaultPuzzleConfig::GetSolutionCheckFreq() const { return 1.0f; }
int DefaultPuzzleConfig::GetNormalDifficultySolutionCount() const { return 0; }
std::shared_ptr<FloatTriple> DefaultPuzzleConfig::GetSolutionPrecision() const {
  return std::make_shared<FloatTriple>(5.0f, 5.0f, 10.0f);
}
Drag DefaultPuzzleConfig::GetDragSettings() const {
  Drag drag;
  drag.deltaCoef = 10.0f;
  drag.maxSpeed = 10.0f;
  drag.axisLock = 0;
  return drag;
}
float DefaultPuzzleConfig::GetFastSolutionSec() const { return 5.0f; }

// The lookup is repeated on every call, so a configuration registered later takes effect at the
// next one. Callers should not keep the reference beyond the registered object's life.
const IPuzzleConfig& GetPuzzleConfig() {
  static const DefaultPuzzleConfig defaults;
  const IPuzzleConfig* registered = Find<IPuzzleConfig>();
  return registered ? *registered : defaults;
}

}  // namespace game

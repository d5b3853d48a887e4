// `--realtime`: a run on the fixed clock (headless, recording, replaying) kept in step with the wall
// clock. Each frame ends no sooner than its game time (unscaled, counted from the end of the first
// frame, so the loading before it is not made up for). The mixer plays sounds in real time, so only then
// are they heard, or written by SDL's "disk" audio driver, when the game plays them.
#pragma once

#include "engine/core/engine.h"

namespace game {

// Adds the pacing to `engine` as an end-of-frame system.
void KeepInStepWithTheWallClock(engine::Engine& engine);

}  // namespace game

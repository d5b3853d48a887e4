/*
 * Scales the turn by frame time, keeping the speed independent of frame rate: 10 degrees per
 * second over 0.02 s gives 0.2.
 */
#include "fx/rotate.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"

namespace game {

ENGINE_REGISTER_COMPONENT(Rotate, engine::Field("Angle", &Rotate::Angle));

void Rotate::Update() {
  GetTransform().Rotate(Angle * static_cast<float>(GetEngine().GetClock().DeltaTime()), engine::Space::Self);
}

}  // namespace game

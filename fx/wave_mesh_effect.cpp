/*
 * Moves its object frame by frame from a small clock held in the component's own fields. Start
 * records the resting position and arms phase 0; Update compares the time since StartTime with
 * Duration, and when that time is up in phase 0 it restarts the clock for phase 1.
 */
#include "fx/wave_mesh_effect.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"

namespace game {

ENGINE_REGISTER_COMPONENT(WaveMeshEffect, engine::Field("Duration", &WaveMeshEffect::Duration),
                          engine::Field("Phase", &WaveMeshEffect::Phase),
                          engine::Field("Center", &WaveMeshEffect::Center),
                          engine::Field("StartTime", &WaveMeshEffect::StartTime),
                          engine::Field("WaveRange", &WaveMeshEffect::WaveRange),
                          engine::Field("Speed", &WaveMeshEffect::Speed),
                          engine::Field("InitialPos", &WaveMeshEffect::InitialPos));

float WaveMeshEffect::SceneTime() const { return static_cast<float>(GetEngine().GetClock().SceneTime()); }

void WaveMeshEffect::Init(glm::vec2 centerToSet, float durationToSet, int waveRangeToSet, int phaseToSet,
                          float startTimeToSet) {
  Center = centerToSet;
  Duration = durationToSet;
  WaveRange = waveRangeToSet;
  Phase = phaseToSet;
  StartTime = startTimeToSet;
}

void WaveMeshEffect::Start() {
  InitialPos = GetTransform().Position();
  // Start overwrites the values the template gave for the wave and for InitialPos; of the
  // registered fields, Speed alone keeps its template value.
  Init({0, 0}, 0.15f, 10, 0, SceneTime());
}

void WaveMeshEffect::Update() {
  engine::Transform& transform = GetTransform();
  const float t = SceneTime() - StartTime;
  const float dt = static_cast<float>(GetEngine().GetClock().DeltaTime());
  if (t < Duration) {
    if (Phase != 0) return;
    const glm::vec3 position = transform.Position();
    const glm::vec2 fromCenter = glm::vec2(position.x, position.y) - Center;
    const float distance = glm::length(fromCenter);
    // An object at the very centre has no outward direction and stays where it is.
    if (distance <= 0.0f || WaveRange <= 0) return;
    // The front covers WaveRange in Duration at an even pace. With 0.15 s and range 10, an object
    // 4 units out waits until t / Duration reaches 0.4, which is 0.06 s. At 10 units or more the
    // share needed is at least 1, which t cannot reach in this branch, so the object is never
    // pushed.
    if (t / Duration < distance / static_cast<float>(WaveRange)) return;
    const glm::vec2 d = fromCenter / distance;
    transform.SetPosition(position + glm::vec3(d.x, d.y, 0.0f) * Speed * dt);
    return;
  }
  if (Phase == 0) {
    StartTime = SceneTime();
    Phase = 1;
    return;
  }
  // The clamp keeps a long frame from overshooting: at Speed 2 a frame of 0.6 s gives 1.2, which
  // becomes 1 and lands exactly on InitialPos.
  transform.SetPosition(glm::mix(transform.Position(), InitialPos, std::clamp(Speed * dt, 0.0f, 1.0f)));
}

}  // namespace game

// WaveMeshEffect: the object is pushed outwards by a wave that spreads from a centre, then drawn back.
//
// The wave leaves `Center` (world x, y) at `StartTime` (scene time) and reaches `WaveRange` world units
// out after `Duration` seconds. From the moment the front reaches the object, the object moves straight
// away from the centre at `Speed` world units per second until `Duration` has passed (phase 0). The next
// frame starts phase 1 with a new `StartTime`: after a pause of `Duration` seconds the object eases back
// to `InitialPos` (each frame a `Speed` × frame time share of the way), from then on. On its first frame
// the effect takes its own position as `InitialPos` and starts a default wave (centre (0, 0), 0.15 s,
// range 10); `Init` sets up another wave.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"

namespace game {

class WaveMeshEffect : public engine::Component {
 public:
  float Duration = 0;       // seconds the wave takes to cross WaveRange
  int Phase = 0;            // 0: pushed by the wave, 1: drawn back
  glm::vec2 Center{0.0f};   // world x and y the wave starts from
  float StartTime = 0;      // scene time the phase started
  int WaveRange = 0;        // world units
  float Speed = 2;          // world units per second outwards; share per second on the way back
  glm::vec3 InitialPos{0};  // world position to come back to

  void Init(glm::vec2 centerToSet, float durationToSet, int waveRangeToSet, int phaseToSet, float startTimeToSet);

 protected:
  void Start() override;
  void Update() override;

 private:
  float SceneTime() const;
};

}  // namespace game

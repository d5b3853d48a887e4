// The particle demo scene, "particles-demo" (`prismora --scene particles-demo`): the particle system's
// settings at work, all drawn with one material in one draw call.
//
//   Fountain  world space, a steady rate up a narrow cone, gravity, shrinking and cooling from yellow
//             to a fading violet
//   Fireworks local space, a burst of 150 in every direction once a cycle (1.5 s, looping), falling
//             slowly and fading from white through cyan
//   Comet     world space on an emitter that circles the middle: its particles stay where they were
//             emitted, so it leaves a trail
//   Halo      local space on an emitter circling the other way: its particles turn with it, a ring
//             that keeps its shape
#pragma once

#include <string_view>

namespace engine {

class Engine;

inline constexpr std::string_view kParticlesDemoScene = "particles-demo";

// Registers the "particles-demo" scene.
void RegisterParticlesDemoScene(Engine& engine);

}  // namespace engine

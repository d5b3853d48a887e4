// Particles: 1,000 live particles, as a busy effect has them, updated and submitted for drawing.
//
//   BM_ParticlesFrame  one frame's particle work for one camera: ParticleSystem::Simulate (ageing,
//                      gravity, retiring and emitting: 500 new particles a second, each living 2 s, so
//                      about 1,000 are alive) and RenderWorld::BuildDrawList (culling, sorting, the
//                      camera-facing quads with their size and colour over life, batched into one call)
//
// Counters: particles alive and draw_calls. Goal: at most 0.2 ms of CPU per frame (docs/performance.md).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_ParticlesFrame(benchmark::State& state) {
  engine::Engine engine(engine::EngineDesc{.platform = engine::MakeHeadlessPlatform()});
  engine::GameObject& cameraObject = engine.CreateObject("Main Camera");
  cameraObject.GetTransform().SetPosition({0, 0, -12});
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  engine::GameObject& object = engine.CreateObject("Sparks");
  object.SetActive(false);
  engine::ParticleSystem& system = object.AddComponent<engine::ParticleSystem>();
  system.ParticleMaterial = std::make_shared<engine::Material>(engine::Shader::Find("particle"), "Sparks");
  system.SimulationSpace = engine::ParticleSpace::World;
  system.EmissionRate = 500;
  system.StartLifetime = {2, 2};
  system.StartSpeed = {2, 4};
  system.ShapeAngle = 40;
  system.Gravity = {0, -3, 0};
  system.StartSize = {0.1f, 0.2f};
  system.SizeOverLifetime = {1.0f, 0.5f, 0.0f};
  system.ColorOverLifetime = {{1, 1, 0.5f, 1}, {1, 0.4f, 0.1f, 0.7f}, {0.4f, 0.1f, 0.5f, 0}};
  system.MaxParticles = 2000;
  object.SetActive(true);
  for (int i = 0; i < 150; ++i) system.Simulate(kDt);  // into the steady state
  engine::RenderWorld& world = engine.Service<engine::RenderWorld>();
  engine::DrawList list;
  for (auto _ : state) {
    system.Simulate(kDt);
    world.BuildDrawList(camera, list);
    benchmark::DoNotOptimize(list.vertices.data());
  }
  state.counters["particles"] = static_cast<double>(system.ParticleCount());
  state.counters["draw_calls"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

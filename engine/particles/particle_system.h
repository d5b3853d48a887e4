// ParticleSystem: an emitter of small camera-facing quads that move, fall, grow or shrink and change
// colour over their lives.
//
// Emission. While playing, a cycle of `Duration` seconds runs (again and again when `Looping`):
// `EmissionRate` particles a second are emitted evenly, and each burst (x: seconds into the cycle,
// y: count) emits its count once per cycle when the cycle passes its time. `Emit(n)` emits at once,
// playing or not. A non-looping system stops emitting at the end of its cycle; the particles already
// out live on. At most `MaxParticles` live at once; emission beyond that is dropped.
//
// A new particle starts at a random point within `ShapeRadius` of the emitter, moving at a speed drawn
// from `StartSpeed` (min, max) in a random direction within `ShapeAngle` degrees of the emitter's local
// +y axis (0: straight up the axis, 180: any direction), with a lifetime from `StartLifetime` and a size
// from `StartSize` (world units across). `Gravity` (world units/s², in world axes) accelerates it.
//
// Over its life (t = age / lifetime, 0 to 1) its size is StartSize × `SizeOverLifetime` and its colour
// `StartColor` × `ColorOverLifetime`; both lists are keys evenly spaced over the life, linearly
// interpolated (empty: 1 and white; one key: constant).
//
// Space. In `World` space particles are placed in the world when emitted and stay there when the
// emitter moves (trails); in `Local` space they are kept relative to the emitter and move, turn and
// scale with it.
//
// Drawing: each live particle is a quad facing the camera, coloured by its vertex colour, with UVs 0..1
// across it for the material's shader (the shipped "particle" shader draws a soft disc). Systems are
// dynamic drawables of the RenderWorld (engine/render/dynamic_drawable.h): every system sharing a
// material lands in one draw call per camera.
//
// Time: it advances in Update by the frame's scaled delta (`Simulate` advances it by hand, for tests
// and tools). Random numbers come from the system's own generator, seeded from `Seed` when it is not 0,
// so particles never disturb the game's random sequence and a seeded system repeats itself exactly.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/color.h"
#include "engine/render/dynamic_drawable.h"
#include "engine/render/material.h"

namespace engine {

class RenderWorld;

enum class ParticleSpace { Local, World };

class ParticleSystem : public Component, public DynamicDrawable {
 public:
  // ---- settings (templates set them; changes apply from the next emission or frame) ----
  float Duration = 5.0f;  // seconds of one emission cycle
  bool Looping = true;
  bool PlayOnAwake = true;              // starts playing when first enabled
  glm::vec2 StartLifetime{5.0f, 5.0f};  // seconds (min, max)
  glm::vec2 StartSpeed{5.0f, 5.0f};     // world units per second (min, max)
  glm::vec2 StartSize{1.0f, 1.0f};      // world units across (min, max)
  Color StartColor = Color::White();
  std::vector<float> SizeOverLifetime;   // multipliers, keys evenly spaced over the life
  std::vector<Color> ColorOverLifetime;  // multipliers, keys evenly spaced over the life
  glm::vec3 Gravity{0.0f};               // world units per second squared, world axes
  ParticleSpace SimulationSpace = ParticleSpace::Local;
  float EmissionRate = 10.0f;     // particles per second while playing
  std::vector<glm::vec2> Bursts;  // (seconds into the cycle, count)
  int MaxParticles = 1000;
  float ShapeAngle = 25.0f;  // degrees off the local +y axis
  float ShapeRadius = 0.0f;  // world units (local units in Local space)
  std::shared_ptr<engine::Material> ParticleMaterial;
  int SortingOrder = 0;
  uint32_t Seed = 0;  // 0: a seed of its own

  ParticleSystem() = default;
  ParticleSystem(const ParticleSystem& other);
  ~ParticleSystem() override;

  // ---- control ----
  void Play();
  // Stops emitting; with `clear` the live particles go too.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now.
  void Emit(int count);
  // Advances the system by `seconds`: ages, moves and removes particles, then emits.
  void Simulate(float seconds);

  bool IsPlaying() const { return playing_; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  size_t ParticleCount() const { return particles_.size(); }
  // Seconds into the current cycle.
  float CycleTime() const { return cycleTime_; }

  // One live particle, for tests and tools: position in the system's space, size and colour now.
  struct ParticleView {
    glm::vec3 position;
    glm::vec3 velocity;
    float size;
    Color color;
    float age;
    float lifetime;
  };
  ParticleView GetParticle(size_t index) const;
  // A particle's position in the world.
  glm::vec3 WorldPosition(size_t index) const;

  // ---- DynamicDrawable ----
  engine::Material* DrawMaterial() const override { return ParticleMaterial.get(); }
  int DrawSortingOrder() const override { return SortingOrder; }
  int DrawLayer() const override;
  bool WantsDraw() const override;
  Bounds DrawBounds() const override;
  uint64_t DrawOrder() const override { return order_; }
  uint32_t AppendGeometry(const Camera& camera, DrawList& list) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Particle {
    glm::vec3 position;  // in the simulation space
    glm::vec3 velocity;
    float age;
    float lifetime;
    float startSize;
  };
  static constexpr int kCurveSteps = 64;  // entries of the baked size and colour curves

  void Spawn(float age);
  float RandomUnit();  // [0, 1)
  float RandomRange(glm::vec2 range) { return range.x + (range.y - range.x) * RandomUnit(); }
  void BakeCurves();
  Color ColorAt(float t) const;
  float SizeAt(float t) const;

  std::vector<Particle> particles_;
  bool playing_ = false;
  bool startedOnAwake_ = false;
  float cycleTime_ = 0.0f;
  float emitCarry_ = 0.0f;  // fraction of a particle owed by the rate
  uint64_t random_ = 0;     // generator state (splitmix64)
  RenderWorld* world_ = nullptr;
  uint64_t order_ = 0;
  // Baked once per frame from the lists (they are public and may change between frames).
  float sizeCurve_[kCurveSteps + 1];
  Color colorCurve_[kCurveSteps + 1];
};

}  // namespace engine

/*
 * Keeps a pool of live particles on the CPU, steps it each frame and writes it out as
 * camera-facing quads. Update feeds the frame time to Simulate, which bakes the curves, ages and
 * moves what is alive, then emits through Spawn; Play and Emit reach Spawn directly. Drawing reads
 * the same pool and baked tables, so BakeCurves has to run first, which Awake sees to.
 * Registration with the RenderWorld follows enabling and disabling.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"

namespace engine {

namespace {
uint64_t g_nextSeed = 0x9e3779b97f4a7c15ull;  // systems without a seed of their own draw from this

// A burst's count as a number of particles: whole, at least 0, at most `cap` (more could not live).
int BurstCount(float count, int cap) {
  // Written as a negated test so that a NaN count also gives 0.
  if (!(count > 0.0f)) return 0;
  // The cap is compared before the cast because converting a float too large for int is undefined.
  // With a cap of 1000, 2.7 gives 2 and 1e20 gives 1000.
  return count >= static_cast<float>(cap) ? cap : static_cast<int>(count);
}
}  // namespace

// Copies settings only. Live particles, play state, generator state and the world pointer keep
// their defaults, so a copy starts empty and unregistered until its own Awake. A new setting must
// be added to this list or copies lose it.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Component(other),
      DynamicDrawable(other),
      Duration(other.Duration),
      Looping(other.Looping),
      PlayOnAwake(other.PlayOnAwake),
      StartLifetime(other.StartLifetime),
      StartSpeed(other.StartSpeed),
      StartSize(other.StartSize),
      StartColor(other.StartColor),
      SizeOverLifetime(other.SizeOverLifetime),
      ColorOverLifetime(other.ColorOverLifetime),
      Gravity(other.Gravity),
      SimulationSpace(other.SimulationSpace),
      EmissionRate(other.EmissionRate),
      Bursts(other.Bursts),
      MaxParticles(other.MaxParticles),
      ShapeAngle(other.ShapeAngle),
      ShapeRadius(other.ShapeRadius),
      ParticleMaterial(other.ParticleMaterial),
      SortingOrder(other.SortingOrder),
      Seed(other.Seed) {}

// `world_` is still null if Awake never ran, as with an unused copy.
ParticleSystem::~ParticleSystem() {
  if (world_) world_->RemoveDynamic(*this);
}

// ---- lifecycle ----

void ParticleSystem::Awake() {
  random_ = Seed != 0 ? Seed : (g_nextSeed += 0x9e3779b97f4a7c15ull);
  world_ = &GetEngine().Service<RenderWorld>();
  order_ = world_->NextOrder();
  // The size table has no initial values, so it is filled before anything can read it.
  BakeCurves();
}

void ParticleSystem::OnEnable() {
  if (world_) world_->AddDynamic(*this);
  // Automatic play happens once per instance: a system that was stopped, then disabled and enabled
  // again, stays stopped.
  if (PlayOnAwake && !startedOnAwake_) {
    startedOnAwake_ = true;
    Play();
  }
}

// Drops only the drawing registration; particles, play state and cycle time are kept for the next
// enable.
void ParticleSystem::OnDisable() {
  if (world_) world_->RemoveDynamic(*this);
}

void ParticleSystem::Update() { Simulate(static_cast<float>(GetEngine().GetClock().DeltaTime())); }

// ---- control ----

void ParticleSystem::Play() {
  // Calling Play while playing does not restart the cycle; call Stop first for that.
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0.0f;
  emitCarry_ = 0.0f;
  // Bursts at the very start of the cycle fire at once.
  for (const glm::vec2& burst : Bursts) {
    // Simulate's burst test excludes the start of its interval, so a burst at 0 would be missed in
    // the first cycle without this.
    if (burst.x <= 0.0f) {
      for (int i = 0; i < BurstCount(burst.y, MaxParticles); ++i) Spawn(0.0f);
    }
  }
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  BakeCurves();
  for (int i = 0; i < std::min(count, MaxParticles); ++i) Spawn(0.0f);
}

float ParticleSystem::RandomUnit() {
  // splitmix64: small, fast and the same on every platform.
  uint64_t z = (random_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  z ^= z >> 31;
  // The shift keeps the top 24 bits, which a float holds exactly, so the largest result is 1 -
  // 2^-24 and 1 is never returned.
  return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

// The order and number of random draws here decide what a seeded system replays; adding or moving
// one changes its whole sequence.
void ParticleSystem::Spawn(float age) {
  if (static_cast<int>(particles_.size()) >= MaxParticles) return;
  // A direction within ShapeAngle of +y: uniform over that cap of the sphere.
  const float maxAngle = glm::radians(std::clamp(ShapeAngle, 0.0f, 180.0f));
  // A sphere cap's area grows linearly with its height, so the cosine is drawn evenly, not the
  // angle. At 90 degrees it runs from 1 down towards 0.
  const float cosTheta = 1.0f - RandomUnit() * (1.0f - std::cos(maxAngle));
  const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = 2.0f * glm::pi<float>() * RandomUnit();
  glm::vec3 direction(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
  // A point within ShapeRadius: a random direction, and a radius weighted so the ball fills evenly.
  glm::vec3 offset(0.0f);
  if (ShapeRadius > 0.0f) {
    const float z = 2.0f * RandomUnit() - 1.0f, a = 2.0f * glm::pi<float>() * RandomUnit();
    // Volume grows with the cube of the radius, hence the cube root: a draw of 0.125 lands at half
    // the radius, and that inner ball holds one eighth of the volume.
    const float r = ShapeRadius * std::cbrt(RandomUnit()), s = std::sqrt(1.0f - z * z);
    offset = r * glm::vec3(s * std::cos(a), z, s * std::sin(a));
  }
  glm::vec3 velocity = direction * RandomRange(StartSpeed);
  // The lifetime floor keeps age / lifetime from dividing by zero.
  Particle p{offset, velocity, 0.0f, std::max(1e-3f, RandomRange(StartLifetime)), RandomRange(StartSize)};
  if (SimulationSpace == ParticleSpace::World) {
    const Transform& transform = GetTransform();
    p.position = transform.TransformPoint(offset);
    // Only the rotation is applied, so the emitter's scale does not change the speed.
    p.velocity = transform.Rotation() * velocity;
  }
  // Emitted `age` seconds ago within this step: carried on so a steady stream does not clump.
  if (age > 0.0f) {
    p.age = age;
    p.position += p.velocity * age;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds < 0.0f) seconds = 0.0f;
  BakeCurves();
  // Age, move and retire.
  const glm::vec3 gravity = SimulationSpace == ParticleSpace::World
                                ? Gravity
                                : glm::inverse(GetTransform().Rotation()) * Gravity;  // scale aside
  // For Local space gravity was turned into the emitter's axes above, so it pulls the same way in
  // the world however the emitter is rotated.
  const glm::vec3 dv = gravity * seconds;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, which avoids shifting the rest but changes their order.
      // `i` stays put so that the moved particle is stepped too.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += dv;
    p.position += p.velocity * seconds;
    ++i;
  }
  if (!playing_ || seconds == 0.0f) return;

  // Emit: bursts whose time the cycle passes in this step, and the rate spread over the step.
  const float duration = std::max(Duration, 1e-3f);
  float from = cycleTime_;
  float left = seconds;
  // One pass per cycle touched. With Duration 1, cycle time 0.9 and a step of 0.25, the first pass
  // covers 0.9 to 1 and the second 0 to 0.15.
  while (left > 0.0f && playing_) {
    // The step ends the cycle when it reaches its end (compared before adding, so that rounding of
    // the sum cannot leave the cycle a hair short of its end).
    const bool endsCycle = left >= duration - from;
    const float step = endsCycle ? duration - from : left;
    const float to = endsCycle ? duration : from + step;
    for (const glm::vec2& burst : Bursts) {
      // Open at the start and closed at the end, so a burst on the border between two steps fires
      // once.
      if (burst.x > from && burst.x <= to) {
        for (int i = 0; i < BurstCount(burst.y, MaxParticles); ++i) Spawn(to - burst.x);
      }
    }
    emitCarry_ += std::max(0.0f, EmissionRate) * step;
    const int count = static_cast<int>(std::min(emitCarry_, static_cast<float>(std::max(0, MaxParticles))));
    // Drops every whole particle, even those above the cap, so no backlog builds up: 2.6 emits 2
    // and carries 0.6.
    emitCarry_ -= std::floor(emitCarry_);
    // Ages sit at the middle of equal slices: two particles in a 0.1 s step get 0.025 and 0.075.
    for (int i = 0; i < count; ++i) Spawn(step * (static_cast<float>(i) + 0.5f) / static_cast<float>(count));
    left = endsCycle ? left - step : 0.0f;
    from = to;
    if (endsCycle) {
      if (!Looping) {
        playing_ = false;
        from = duration;
        break;
      }
      from = 0.0f;
      // The new cycle's bursts at 0 fire here, aged by the time left in the step.
      for (const glm::vec2& burst : Bursts) {
        if (burst.x <= 0.0f) {
          for (int i = 0; i < BurstCount(burst.y, MaxParticles); ++i) Spawn(left);
        }
      }
    }
  }
  cycleTime_ = from;
}

// ---- curves ----

void ParticleSystem::BakeCurves() {
  // The key list at t: evenly spaced keys, linearly interpolated.
  const auto at = [](size_t keys, float t, size_t& k) {
    const float x = t * static_cast<float>(keys - 1);
    // Stopping at the second-last key keeps `k + 1` valid at t = 1: three keys give k = 1 and
    // fraction 1. Needs at least two keys, since `keys - 2` is unsigned.
    k = std::min(keys - 2, static_cast<size_t>(x));
    return x - static_cast<float>(k);
  };
  for (int i = 0; i <= kCurveSteps; ++i) {
    const float t = static_cast<float>(i) / kCurveSteps;
    size_t k = 0;
    float size = 1.0f;
    if (SizeOverLifetime.size() == 1) size = SizeOverLifetime[0];
    if (SizeOverLifetime.size() > 1) {
      const float f = at(SizeOverLifetime.size(), t, k);
      size = SizeOverLifetime[k] + (SizeOverLifetime[k + 1] - SizeOverLifetime[k]) * f;
    }
    Color color = Color::White();
    if (ColorOverLifetime.size() == 1) color = ColorOverLifetime[0];
    if (ColorOverLifetime.size() > 1) {
      const float f = at(ColorOverLifetime.size(), t, k);
      color = Lerp(ColorOverLifetime[k], ColorOverLifetime[k + 1], f);
    }
    sizeCurve_[i] = size;
    // The start colour is baked in, while the start size differs per particle and is multiplied in
    // by the readers.
    colorCurve_[i] = {StartColor.r * color.r, StartColor.g * color.g, StartColor.b * color.b, StartColor.a * color.a};
  }
}

float ParticleSystem::SizeAt(float t) const {
  const float at = std::clamp(t, 0.0f, 1.0f) * kCurveSteps;
  // At t = 1 this picks the last segment with fraction 1, so `k + 1` stays inside the table.
  const int k = std::min(kCurveSteps - 1, static_cast<int>(at));
  const float f = at - static_cast<float>(k);
  return sizeCurve_[k] + (sizeCurve_[k + 1] - sizeCurve_[k]) * f;
}

Color ParticleSystem::ColorAt(float t) const {
  const float at = std::clamp(t, 0.0f, 1.0f) * kCurveSteps;
  const int k = std::min(kCurveSteps - 1, static_cast<int>(at));
  const float f = at - static_cast<float>(k);
  return Lerp(colorCurve_[k], colorCurve_[k + 1], f);
}

// ---- views ----

ParticleSystem::ParticleView ParticleSystem::GetParticle(size_t index) const {
  // Throws on a bad index. Simulate reorders particles, so an index does not identify one across
  // steps.
  const Particle& p = particles_.at(index);
  const float t = p.age / p.lifetime;
  return {p.position, p.velocity, p.startSize * SizeAt(t), ColorAt(t), p.age, p.lifetime};
}

glm::vec3 ParticleSystem::WorldPosition(size_t index) const {
  const Particle& p = particles_.at(index);
  return SimulationSpace == ParticleSpace::World ? p.position : GetTransform().TransformPoint(p.position);
}

// ---- drawing ----

int ParticleSystem::DrawLayer() const { return GetGameObject().GetLayer(); }

bool ParticleSystem::WantsDraw() const { return !particles_.empty() && ParticleMaterial && IsActiveAndEnabled(); }

Bounds ParticleSystem::DrawBounds() const {
  if (particles_.empty()) return {GetTransform().Position(), glm::vec3(0.0f)};
  glm::vec3 lo(particles_[0].position), hi(lo);
  float size = 0.0f;
  for (const Particle& p : particles_) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    size = std::max(size, p.startSize);
  }
  // Largest start size times largest curve value: possibly bigger than any live quad, but cheap
  // and never too small for them.
  float grow = 0.0f;
  for (float s : sizeCurve_) grow = std::max(grow, s);
  const glm::vec3 margin(size * grow * 0.75f);  // a quad's corner reaches out to √2 / 2 of its size
  const Bounds local = Bounds::FromMinMax(lo - margin, hi + margin);
  return SimulationSpace == ParticleSpace::World ? local : local.Transformed(GetTransform().LocalToWorldMatrix());
}

uint32_t ParticleSystem::AppendGeometry(const Camera& camera, DrawList& list) {
  const Transform& view = camera.GetTransform();
  const glm::vec3 right = view.Right(), up = view.Up();
  const bool local = SimulationSpace == ParticleSpace::Local;
  const glm::mat4 model = local ? GetTransform().LocalToWorldMatrix() : glm::mat4(1.0f);
  const glm::vec3 c0(model[0]), c1(model[1]), c2(model[2]), c3(model[3]);
  // One scale for a square quad, from the volume change: axis scales 1, 2 and 4 give the cube root
  // of 8, which is 2.
  const float scale = local ? std::cbrt(std::fabs(glm::determinant(glm::mat3(model)))) : 1.0f;
  // The list may already hold other systems' vertices, so indices are offset by its current size.
  auto base = static_cast<uint32_t>(list.vertices.size());
  list.vertices.reserve(list.vertices.size() + particles_.size() * 4);
  list.indices.reserve(list.indices.size() + particles_.size() * 6);
  for (const Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    const float half = 0.5f * p.startSize * SizeAt(t) * scale;
    const Color32 color = ColorAt(t).ToColor32();
    const glm::vec3 centre = local ? c0 * p.position.x + c1 * p.position.y + c2 * p.position.z + c3 : p.position;
    const glm::vec3 r = right * half, u = up * half;
    list.vertices.push_back({centre - r - u, color, {0.0f, 0.0f}});
    list.vertices.push_back({centre + r - u, color, {1.0f, 0.0f}});
    list.vertices.push_back({centre - r + u, color, {0.0f, 1.0f}});
    list.vertices.push_back({centre + r + u, color, {1.0f, 1.0f}});
    // Two triangles sharing the diagonal 1-2, wound the same way.
    for (uint32_t index : {0u, 1u, 2u, 1u, 3u, 2u}) list.indices.push_back(base + index);
    base += 4;
  }
  return static_cast<uint32_t>(particles_.size() * 6);
}

}  // namespace engine

// The particle system on the fixed clock: emission by rate and bursts, lifetimes, motion and gravity,
// world and local space, size and colour over life as drawn, and batching by material.
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/testing/headless_harness.h"

namespace {

using engine::ParticleSpace;
using engine::ParticleSystem;

// Gives the particle tests one headless engine, a main camera at z = -10 and a material that the
// systems share. A test gets a configured but idle system from Make, changes its public fields,
// and starts it with Play or Emit. It then advances the engine's clock through the harness and
// checks the particles directly or through the draw list that Draw builds. Systems made in one
// test live in the same engine, so each adds to the same draw list until it is destroyed, disabled
// or out of view.
class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before Shader::Find on the next line, which looks the shader up by name.
    engine::Shader::SetSearchPaths({PRISMORA_SOURCE_DIR "/assets/shaders"});
    material = std::make_shared<engine::Material>(engine::Shader::Find("particle"), "Sparks");
    engine::GameObject& cameraObject = engine().CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0, 0, -10});
    camera = &cameraObject.AddComponent<engine::Camera>();
  }

  // The search paths are static state that outlives the fixture, so they are emptied to keep them
  // from leaking into later tests.
  void TearDown() override { engine::Shader::SetSearchPaths({}); }

  // Shares its name with the namespace. Before :: only namespaces, types and templates are looked
  // up, so engine::Camera still means the namespace inside this class.
  engine::Engine& engine() { return harness.GetEngine(); }

  // A system that is not playing yet (PlayOnAwake off), with still, long-lived particles by default.
  ParticleSystem& Make(glm::vec3 position = glm::vec3(0.0f)) {
    engine::GameObject& object = engine().CreateObject("Particles");
    object.GetTransform().SetPosition(position);
    // The object stays inactive while the component is added and set up, so PlayOnAwake is already
    // false when SetActive(true) wakes it.
    object.SetActive(false);
    ParticleSystem& system = object.AddComponent<ParticleSystem>();
    system.PlayOnAwake = false;
    system.StartSpeed = {0, 0};
    // Longer than any test runs, so with this default a particle count changes only through
    // emission, the cap or Stop.
    system.StartLifetime = {100, 100};
    system.EmissionRate = 0;
    system.Seed = 7;
    system.ParticleMaterial = material;
    object.SetActive(true);
    return system;
  }

  // Builds a new list from the current state without stepping a frame, so a test can move or
  // disable a system and see the effect at once.
  engine::DrawList Draw() {
    engine::DrawList list;
    engine().Service<engine::RenderWorld>().BuildDrawList(*camera, list);
    return list;
  }

  engine::HeadlessHarness harness;
  // Borrowed: the camera component belongs to an object in the harness's engine.
  engine::Camera* camera = nullptr;
  std::shared_ptr<engine::Material> material;
};

TEST_F(Particles, RateAndBurstsEmitOncePerCycle) {
  ParticleSystem& system = Make();
  system.EmissionRate = 30;
  system.Duration = 1.0f;
  // Each burst is a time within the cycle and a count: 20 at the start, 5 halfway through.
  system.Bursts = {{0.0f, 20.0f}, {0.5f, 5.0f}};
  system.Play();
  EXPECT_EQ(system.ParticleCount(), 20u) << "the burst at 0 fires as it starts";
  harness.StepSeconds(0.5);
  // Half a second at 30 per second gives 15, and the burst due at exactly 0.5 s is already
  // included.
  EXPECT_EQ(system.ParticleCount(), 20u + 15u + 5u);
  // The cycle ends and the next one begins with its burst at 0 (0.1 s of the rate into it).
  harness.StepSeconds(0.6);
  // At 1.1 s the rate has given 33, the burst at 0.5 has fired once and the one at 0 twice: 78.
  // The tolerance of 1 allows for a fraction of a particle pending at the step boundary.
  EXPECT_NEAR(static_cast<double>(system.ParticleCount()), 20 + 33 + 5 + 20, 1);
  harness.StepSeconds(1.0);
  // At 2.1 s the rate has given 63, the half-cycle burst has fired at 0.5 and 1.5, and the opening
  // burst at 0, 1 and 2: 133 in all.
  EXPECT_NEAR(static_cast<double>(system.ParticleCount()), 20 + 63 + 2 * 5 + 2 * 20, 1);

  // Without looping the cycle runs once; the particles out live on.
  ParticleSystem& once = Make();
  once.Looping = false;
  once.Duration = 1.0f;
  once.EmissionRate = 10;
  once.Play();
  // Steps past the end of the 1 s cycle: only that second emits, so 10 particles and not 20.
  harness.StepSeconds(2.0);
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_EQ(once.ParticleCount(), 10u);
  EXPECT_TRUE(once.IsAlive());
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetimeAndNeverExceedTheCap) {
  ParticleSystem& system = Make();
  system.StartLifetime = {0.5f, 1.0f};
  // Emit works without Play. With lifetimes spread over 0.5 to 1 s, all 100 live at 0.45 s, about
  // half at 0.75 s and none at 1.05 s.
  system.Emit(100);
  harness.StepSeconds(0.45);
  EXPECT_EQ(system.ParticleCount(), 100u);
  harness.StepSeconds(0.3);
  EXPECT_GT(system.ParticleCount(), 20u);
  EXPECT_LT(system.ParticleCount(), 80u);
  harness.StepSeconds(0.3);
  EXPECT_EQ(system.ParticleCount(), 0u);
  EXPECT_FALSE(system.IsAlive());

  system.MaxParticles = 50;
  system.StartLifetime = {100, 100};
  // Would emit 1000 in the second stepped below, so the count of 50 can only come from the cap.
  system.EmissionRate = 1000;
  system.Play();
  harness.StepSeconds(1.0);
  EXPECT_EQ(system.ParticleCount(), 50u);
  // Passing true also removes the particles already out, not just further emission.
  system.Stop(true);
  EXPECT_EQ(system.ParticleCount(), 0u);
}

TEST_F(Particles, SpeedDirectionAndGravityMoveThem) {
  ParticleSystem& system = Make();
  system.StartSpeed = {2, 2};
  system.ShapeAngle = 0;  // straight up the emitter's +y
  system.Gravity = {0, -4, 0};
  system.Emit(1);
  harness.StepSeconds(1.0);
  const ParticleSystem::ParticleView p = system.GetParticle(0);
  // y = v t - g t² / 2 = 0, up and back, within the step-by-step integration's error.
  EXPECT_NEAR(p.position.y, 0.0f, 0.1f);
  // 2 - 4 * 1 = -2. Constant gravity adds up to the same velocity however the second is divided
  // into steps, so this tolerance is tighter than the one for position.
  EXPECT_NEAR(p.velocity.y, -2.0f, 1e-3f);
  EXPECT_NEAR(p.position.x, 0.0f, 1e-5f);

  // A cone of 30 degrees: every direction within it, spread around the axis.
  ParticleSystem& cone = Make();
  cone.StartSpeed = {1, 1};
  cone.ShapeAngle = 30;
  cone.Emit(200);
  float widest = 0;
  for (size_t i = 0; i < cone.ParticleCount(); ++i) {
    const glm::vec3 v = cone.GetParticle(i).velocity;
    EXPECT_NEAR(glm::length(v), 1.0f, 1e-4f);
    // The speed is 1, so v.y is the cosine of the angle to the +y axis. The clamp keeps a value
    // rounded just past 1 from making acos return NaN.
    widest = std::max(widest, glm::degrees(std::acos(std::clamp(v.y, -1.0f, 1.0f))));
  }
  EXPECT_LE(widest, 30.01f);
  // Without a lower bound, a cone that sent everything straight up would pass too.
  EXPECT_GT(widest, 25.0f);
}

TEST_F(Particles, WorldSpaceParticlesStayBehindLocalOnesMoveWithTheEmitter) {
  for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
    ParticleSystem& system = Make({1, 0, 0});
    system.SimulationSpace = space;
    system.Emit(1);
    // Moved and turned only after the emission, so the two spaces give different answers. The
    // local particle sits at the emitter's origin, where the turn does not shift it.
    system.GetTransform().SetPosition({3, 2, 0});
    system.GetTransform().SetEulerAngles({0, 0, 90});
    harness.StepFrame();
    const glm::vec3 at = system.WorldPosition(0);
    if (space == ParticleSpace::World) {
      EXPECT_NEAR(glm::distance(at, glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
    } else {
      EXPECT_NEAR(glm::distance(at, glm::vec3(3, 2, 0)), 0.0f, 1e-5f);
    }
    // Drawn where they are: the quad's centre.
    system.StartSize = {1, 1};
    const engine::DrawList list = Draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    glm::vec3 centre(0.0f);
    for (size_t i = list.vertices.size() - 4; i < list.vertices.size(); ++i) centre += list.vertices[i].position;
    EXPECT_NEAR(glm::distance(centre / 4.0f, at), 0.0f, 1e-4f);
    // Leaves the next round's draw list with only its own quad, as the check for 4 vertices needs.
    engine::DestroyImmediate(system.GetGameObject());
  }
}

TEST_F(Particles, SizeAndColourFollowTheirLifeAsDrawn) {
  ParticleSystem& system = Make();
  system.StartLifetime = {2, 2};
  system.StartSize = {2, 2};
  system.SizeOverLifetime = {1.0f, 0.0f};
  system.StartColor = {1, 1, 1, 1};
  system.ColorOverLifetime = {{1, 0, 0, 1}, {0, 0, 1, 0}};
  system.Emit(1);
  struct Case {
    double at;
    float size;
    engine::Color32 color;
  };
  double now = 0;
  // At 0.5 s a quarter of the 2 s life is over: size 2 * 0.75 = 1.5, red and alpha 255 * 0.75 =
  // 191, blue 255 * 0.25 = 64.
  for (const Case& c :
       {Case{0.0, 2.0f, {255, 0, 0, 255}}, Case{0.5, 1.5f, {191, 0, 64, 191}}, Case{1.5, 0.5f, {64, 0, 191, 64}}}) {
    // The case times are absolute, so only the difference from the previous case is stepped.
    harness.StepSeconds(c.at - now);
    now = c.at;
    const engine::DrawList list = Draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_NEAR(list.vertices[1].position.x - list.vertices[0].position.x, c.size, 1e-3f) << c.at;
    EXPECT_NEAR(list.vertices[2].position.y - list.vertices[0].position.y, c.size, 1e-3f) << c.at;
    const engine::Color32 color = list.vertices[0].color;
    EXPECT_NEAR(color.r, c.color.r, 2) << c.at;
    EXPECT_NEAR(color.b, c.color.b, 2) << c.at;
    EXPECT_NEAR(color.a, c.color.a, 2) << c.at;
  }
}

TEST_F(Particles, SystemsSharingAMaterialDrawInOneCall) {
  auto other = std::make_shared<engine::Material>(engine::Shader::Find("particle"), "Smoke");
  for (float x : {-2.0f, 0.0f, 2.0f}) Make({x, 0, 0}).Emit(10);
  engine::DrawList list = Draw();
  ASSERT_EQ(list.commands.size(), 1u);
  EXPECT_EQ(list.commands[0].renderers, 3);
  // Each particle is a quad of 4 vertices and 6 indices: 30 particles make 120 vertices and 180
  // indices.
  EXPECT_EQ(list.commands[0].indexCount, 3u * 10u * 6u);
  EXPECT_EQ(list.vertices.size(), 3u * 10u * 4u);

  ParticleSystem& smoke = Make({0, 1, 0});
  smoke.ParticleMaterial = other;
  smoke.Emit(5);
  list = Draw();
  EXPECT_EQ(list.commands.size(), 2u);
  // Out of the camera's view, or switched off: not drawn.
  smoke.GetTransform().SetPosition({0, 0, -50});
  list = Draw();
  EXPECT_EQ(list.commands.size(), 1u);
  // Moved back into view while disabled, so its position can no longer be what keeps it from being
  // drawn.
  smoke.SetEnabled(false);
  smoke.GetTransform().SetPosition({0, 1, 0});
  EXPECT_EQ(Draw().commands.size(), 1u);
}

TEST_F(Particles, ASeededSystemRepeatsItself) {
  std::vector<glm::vec3> runs[2];
  for (auto& run : runs) {
    ParticleSystem& system = Make();
    system.Seed = 99;
    system.StartSpeed = {1, 3};
    system.ShapeAngle = 60;
    system.ShapeRadius = 0.5f;
    system.Emit(20);
    harness.StepSeconds(0.5);
    for (size_t i = 0; i < system.ParticleCount(); ++i) run.push_back(system.GetParticle(i).position);
    engine::DestroyImmediate(system.GetGameObject());
  }
  // Two empty runs would also compare equal, so the size is checked first.
  ASSERT_EQ(runs[0].size(), 20u);
  // Exact float equality is intended: the same seed and the same steps must give identical
  // positions.
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace

// The particles demo scene on the fixed clock: its four emitters play and draw in one call.
#include "demo/particles_demo.h"

#include <gtest/gtest.h>

#include "engine/particles/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/shader.h"
#include "engine/testing/headless_harness.h"

namespace {

using engine::ParticleSystem;

TEST(ParticlesDemo, RunsItsFourEmittersInOneDrawCall) {
  engine::Shader::SetSearchPaths({PRISMORA_SOURCE_DIR "/assets/shaders"});
  engine::HeadlessHarness harness;
  engine::RegisterParticlesDemoScene(harness.GetEngine());
  ASSERT_TRUE(harness.LoadScene(engine::kParticlesDemoScene));
  harness.StepSeconds(2.8);  // the fireworks' second burst (at 1.5 s) still in the air
  size_t live = 0;
  for (const char* name : {"Fountain", "Fireworks", "Comet", "Halo"}) {
    engine::GameObject* object = harness.GetEngine().Find(name);
    ASSERT_NE(object, nullptr) << name;
    const ParticleSystem* system = object->GetComponent<ParticleSystem>();
    ASSERT_NE(system, nullptr) << name;
    EXPECT_TRUE(system->IsPlaying()) << name;
    EXPECT_GT(system->ParticleCount(), 20u) << name;
    live += system->ParticleCount();
  }
  engine::RenderWorld& world = harness.GetEngine().Service<engine::RenderWorld>();
  world.RenderFrame();
  EXPECT_EQ(world.FrameStats().drawCalls, 1);
  EXPECT_EQ(world.FrameStats().vertices, static_cast<int>(live * 4));
  engine::Shader::SetSearchPaths({});
}

}  // namespace

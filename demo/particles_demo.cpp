/*
 * Builds a scene of one camera and four particle systems that share a material. AddSystem creates
 * each system on an inactive object, the builder then fills in its settings, and the closing loop
 * activates all four together. Two of them also carry a DemoOrbit, which moves the emitter on each
 * update, so the world and local simulation spaces can be compared in motion.
 */
#include "demo/particles_demo.h"

#include <cmath>
#include <memory>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"

namespace engine {

namespace {

// Moves its object around a circle in the x-y plane, turning it to face along the way.
class DemoOrbit : public Component {
 public:
  glm::vec3 Centre{0.0f};
  float Radius = 2.0f;
  // The sign sets the direction: positive runs from +x towards +y. 90 takes 4 seconds for a lap,
  // -120 takes 3 seconds the other way.
  float DegreesPerSecond = 90.0f;

 protected:
  void Update() override {
    // Taken from the clock's total time, not summed per frame, so the path does not depend on the
    // frame rate. At 90 degrees per second and time 1, the object is straight above the centre.
    const float angle = glm::radians(DegreesPerSecond * static_cast<float>(GetEngine().GetClock().Time()));
    GetTransform().SetPosition(Centre + Radius * glm::vec3(std::cos(angle), std::sin(angle), 0.0f));
    // Turning by the same angle keeps the local x axis pointing away from the centre and the local
    // y axis along the circle.
    GetTransform().SetEulerAngles({0.0f, 0.0f, glm::degrees(angle)});
  }
};

ParticleSystem& AddSystem(Scene& scene, const char* name, glm::vec3 position,
                          const std::shared_ptr<Material>& material) {
  GameObject& object = scene.CreateObject(name);
  object.GetTransform().SetPosition(position);
  object.SetActive(false);  // filled before it starts playing
  ParticleSystem& system = object.AddComponent<ParticleSystem>();
  system.ParticleMaterial = material;
  return system;
}

void BuildParticlesDemo(Scene& scene) {
  std::shared_ptr<Shader> shader = Shader::Find("particle");
  if (!shader) Log::Error("The particle demo needs the shader 'particle'");
  auto material = std::make_shared<Material>(shader, "Demo Particles");

  GameObject& cameraObject = scene.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  // The emitters all lie in the z = 0 plane, 12 units from the camera.
  cameraObject.GetTransform().SetPosition({0.0f, 0.0f, -12.0f});
  Camera& camera = cameraObject.AddComponent<Camera>();
  camera.SetBackgroundColor({0.04f, 0.05f, 0.10f, 1.0f});

  ParticleSystem& fountain = AddSystem(scene, "Fountain", {-1.6f, -4.5f, 0.0f}, material);
  fountain.SimulationSpace = ParticleSpace::World;
  fountain.EmissionRate = 140;
  fountain.StartLifetime = {1.6f, 2.2f};
  // Under a gravity of 6, a particle shot straight up at 7.5 peaks after 1.25 seconds, about 4.7
  // units above the emitter. The lifetimes are longer than that, so particles are seen falling
  // back.
  fountain.StartSpeed = {6.0f, 7.5f};
  fountain.ShapeAngle = 10;
  fountain.Gravity = {0.0f, -6.0f, 0.0f};
  fountain.StartSize = {0.28f, 0.4f};
  fountain.SizeOverLifetime = {1.0f, 0.7f, 0.25f};
  fountain.ColorOverLifetime = {{1.0f, 0.95f, 0.5f, 1.0f}, {1.0f, 0.45f, 0.1f, 0.8f}, {0.6f, 0.1f, 0.6f, 0.0f}};

  ParticleSystem& fireworks = AddSystem(scene, "Fireworks", {1.8f, 2.2f, 0.0f}, material);
  fireworks.SimulationSpace = ParticleSpace::Local;
  fireworks.Duration = 1.5f;
  fireworks.EmissionRate = 0;
  // The burst is the only source, as the rate is 0. The longest lifetime, 1.4 seconds, is shorter
  // than the 1.5 second cycle, so one burst is gone before the next.
  fireworks.Bursts = {{0.0f, 150.0f}};
  fireworks.ShapeAngle = 180;
  fireworks.StartSpeed = {2.2f, 3.2f};
  fireworks.StartLifetime = {1.1f, 1.4f};
  fireworks.Gravity = {0.0f, -1.2f, 0.0f};
  fireworks.StartSize = {0.22f, 0.3f};
  fireworks.ColorOverLifetime = {{1, 1, 1, 1}, {0.3f, 0.9f, 1.0f, 0.9f}, {0.5f, 0.3f, 1.0f, 0.0f}};

  ParticleSystem& comet = AddSystem(scene, "Comet", {0, 0, 0}, material);
  comet.SimulationSpace = ParticleSpace::World;
  comet.EmissionRate = 90;
  comet.StartLifetime = {0.9f, 1.2f};
  // Nearly still particles mark the path. At 90 degrees per second, lifetimes of 0.9 to 1.2
  // seconds make a trail of about 81 to 108 degrees.
  comet.StartSpeed = {0.1f, 0.3f};
  comet.ShapeAngle = 180;
  comet.StartSize = {0.35f, 0.45f};
  comet.SizeOverLifetime = {1.0f, 0.1f};
  comet.ColorOverLifetime = {{0.6f, 1.0f, 0.6f, 1.0f}, {0.1f, 0.6f, 0.3f, 0.0f}};
  DemoOrbit& cometOrbit = comet.GetGameObject().AddComponent<DemoOrbit>();
  cometOrbit.Centre = {-1.0f, 0.8f, 0.0f};
  cometOrbit.Radius = 1.8f;

  ParticleSystem& halo = AddSystem(scene, "Halo", {0, 0, 0}, material);
  halo.SimulationSpace = ParticleSpace::Local;
  halo.EmissionRate = 120;
  // Equal ends leave no spread in lifetime or speed, so every particle travels 1.5 x 1.2 = 1.8
  // units and the ring keeps a clear edge.
  halo.StartLifetime = {1.5f, 1.5f};
  halo.StartSpeed = {1.2f, 1.2f};
  halo.ShapeAngle = 90;
  halo.StartSize = {0.3f, 0.35f};
  // Alpha is 0 at both ends, so particles fade in as well as out.
  halo.ColorOverLifetime = {{1.0f, 0.6f, 0.8f, 0.0f}, {1.0f, 0.5f, 0.7f, 1.0f}, {0.9f, 0.3f, 0.5f, 0.0f}};
  DemoOrbit& haloOrbit = halo.GetGameObject().AddComponent<DemoOrbit>();
  haloOrbit.Centre = {1.5f, -1.8f, 0.0f};
  haloOrbit.Radius = 1.0f;
  haloOrbit.DegreesPerSecond = -120.0f;

  for (ParticleSystem* system : {&fountain, &fireworks, &comet, &halo}) system->GetGameObject().SetActive(true);
}

}  // namespace

void RegisterParticlesDemoScene(Engine& engine) {
  engine.RegisterScene(std::string(kParticlesDemoScene), BuildParticlesDemo);
}

}  // namespace engine

// The engine's own components, registered for documents (see component_registry.h).
//
// Field names are the components' property names in PascalCase, as a scene author reads them. The UI
// toolkit's components are registered in builtin_ui_components.cpp.
#include "engine/animation/animator.h"
#include "engine/assets/component_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// Declared by hand, with the definition in builtin_ui_components.cpp; both signatures must stay
// the same or the call at the end will not link.
void RegisterBuiltinUiComponents(ComponentRegistry& registry);

// The strings are the keys documents use, so renaming one changes the document format even when
// the C++ member keeps its name. Property goes through a getter and setter, while Field binds a
// data member directly.
void RegisterBuiltinComponents(ComponentRegistry& registry) {
  // Position, rotation and scale are the local ones, relative to the parent.
  registry.Register<Transform>({
      Property("LocalPosition", &Transform::LocalPosition, &Transform::SetLocalPosition),
      Property("LocalRotation", &Transform::LocalRotation, &Transform::SetLocalRotation),
      Property("LocalScale", &Transform::LocalScale, &Transform::SetLocalScale),
  });

  registry.Register<MeshFilter>({Property("Mesh", &MeshFilter::GetMesh, &MeshFilter::SetMesh)});
  // The key is "Material" although the accessors are named for the shared material.
  registry.Register<MeshRenderer>({
      Property("Material", &MeshRenderer::SharedMaterial, &MeshRenderer::SetSharedMaterial),
      Property("SortingOrder", &MeshRenderer::SortingOrder, &MeshRenderer::SetSortingOrder),
  });

  // These strings are the document's spelling of each value; a new enumerator needs its own line
  // here to get a name.
  RegisterEnumNames<CameraClearFlags>({
      {"SolidColor", CameraClearFlags::SolidColor},
      {"Depth", CameraClearFlags::Depth},
      {"Nothing", CameraClearFlags::Nothing},
  });
  // FieldOfView and OrthographicSize both have fields, whichever projection Orthographic selects.
  // The Depth field is a separate property from the "Depth" value of ClearFlags.
  registry.Register<Camera>({
      Property("Orthographic", &Camera::IsOrthographic, &Camera::SetOrthographic),
      Property("FieldOfView", &Camera::FieldOfView, &Camera::SetFieldOfView),
      Property("OrthographicSize", &Camera::OrthographicSize, &Camera::SetOrthographicSize),
      Property("NearClipPlane", &Camera::NearClipPlane, &Camera::SetNearClipPlane),
      Property("FarClipPlane", &Camera::FarClipPlane, &Camera::SetFarClipPlane),
      Property("ClearFlags", &Camera::ClearFlags, &Camera::SetClearFlags),
      Property("BackgroundColor", &Camera::BackgroundColor, &Camera::SetBackgroundColor),
      Property("CullingMask", &Camera::CullingMask, &Camera::SetCullingMask),
      Property("Depth", &Camera::Depth, &Camera::SetDepth),
  });

  // Both colliders are registered without a base, so each lists its own Center.
  registry.Register<BoxCollider>({
      Property("Center", &BoxCollider::Center, &BoxCollider::SetCenter),
      Property("Size", &BoxCollider::Size, &BoxCollider::SetSize),
  });
  registry.Register<SphereCollider>({
      Property("Center", &SphereCollider::Center, &SphereCollider::SetCenter),
      Property("Radius", &SphereCollider::Radius, &SphereCollider::SetRadius),
  });

  // Keys are (time, x, y, z) and must already be sorted by time, as no setter stands between to
  // order them. For example, (0.5, 2, 2, 2) in ScaleKeys doubles the object's own scale half a
  // second into the clip, while (0.5, 0, 90, 0) in RotationKeys adds 90 degrees to its Y angle.
  registry.Register<AnimationController>({
      Field("Duration", &AnimationController::Duration),
      Field("Loop", &AnimationController::Loop),
      Field("ScaleKeys", &AnimationController::ScaleKeys),
      Field("RotationKeys", &AnimationController::RotationKeys),
  });
  // Binds the reference itself, so a value from a document does not pass through SetController.
  // The start time and saved pose are run-time state and have no fields.
  registry.Register<Animator>({Field("Controller", &Animator::Controller)});

  registry.Register<AudioSource>({
      Property("Clip", &AudioSource::Clip, &AudioSource::SetClip),
      Property("Volume", &AudioSource::Volume, &AudioSource::SetVolume),
      Property("Loop", &AudioSource::Loop, &AudioSource::SetLoop),
      Property("PlayOnAwake", &AudioSource::PlayOnAwake, &AudioSource::SetPlayOnAwake),
  });

  RegisterEnumNames<ParticleSpace>({{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}});
  // Every setting is a plain data member, so no setter sees these values. The "Material" key maps
  // to the member ParticleMaterial.
  registry.Register<ParticleSystem>({
      Field("Duration", &ParticleSystem::Duration),
      Field("Looping", &ParticleSystem::Looping),
      Field("PlayOnAwake", &ParticleSystem::PlayOnAwake),
      Field("StartLifetime", &ParticleSystem::StartLifetime),
      Field("StartSpeed", &ParticleSystem::StartSpeed),
      Field("StartSize", &ParticleSystem::StartSize),
      Field("StartColor", &ParticleSystem::StartColor),
      Field("SizeOverLifetime", &ParticleSystem::SizeOverLifetime),
      Field("ColorOverLifetime", &ParticleSystem::ColorOverLifetime),
      Field("Gravity", &ParticleSystem::Gravity),
      Field("SimulationSpace", &ParticleSystem::SimulationSpace),
      Field("EmissionRate", &ParticleSystem::EmissionRate),
      Field("Bursts", &ParticleSystem::Bursts),
      Field("MaxParticles", &ParticleSystem::MaxParticles),
      Field("ShapeAngle", &ParticleSystem::ShapeAngle),
      Field("ShapeRadius", &ParticleSystem::ShapeRadius),
      Field("Material", &ParticleSystem::ParticleMaterial),
      Field("SortingOrder", &ParticleSystem::SortingOrder),
      Field("Seed", &ParticleSystem::Seed),
  });

  // Comes after Transform is registered, because the UI set registers RectTransform as derived
  // from it. Callers of this function therefore get both sets with one call.
  RegisterBuiltinUiComponents(registry);
}

}  // namespace engine

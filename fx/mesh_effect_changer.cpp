/*
 * Moves one renderer through the wireframe, unframe and glare materials and feeds their shader
 * parameters. Init supplies the mesh and the object to hide; SetUnframeEffect then shows the
 * picture and starts a routine that waits out the unframe, runs the glare if asked and lifts the
 * hard look. The shaders animate from a start time in scene time, so no per-frame update is needed
 * here. Init copies the wireframe material, while the other materials are written in place, so a
 * change reaches everything that draws with them.
 */
#include "fx/mesh_effect_changer.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MeshEffectChanger, engine::Field("MeshFilter", &MeshEffectChanger::Filter),
                          engine::Field("MeshRenderer", &MeshEffectChanger::Renderer),
                          engine::Field("wireframeMaterial", &MeshEffectChanger::WireframeMaterial),
                          engine::Field("unframedMaterial", &MeshEffectChanger::UnframedMaterial),
                          engine::Field("glareMaterial", &MeshEffectChanger::GlareMaterial),
                          engine::Field("PolyPieceMaterial", &MeshEffectChanger::PolyPieceMaterial),
                          engine::Field("ParentGO", &MeshEffectChanger::ParentGO),
                          engine::Field("UnframedDuration", &MeshEffectChanger::UnframedDuration),
                          engine::Field("Speed", &MeshEffectChanger::Speed),
                          engine::Field("Origin", &MeshEffectChanger::Origin),
                          engine::Field("HightlightColor", &MeshEffectChanger::HightlightColor),
                          engine::Field("Delta", &MeshEffectChanger::Delta));

void MeshEffectChanger::Awake() {
  // A ParentGO that is already set wins over the parent's first child. Init later replaces either
  // one, even with null.
  if (ParentGO) return;
  engine::Transform* parent = GetTransform().GetParent();
  engine::Transform* first = parent ? parent->GetChild(0) : nullptr;
  if (first) ParentGO = &first->GetGameObject();
}

void MeshEffectChanger::Init(std::shared_ptr<engine::Mesh> mesh, engine::GameObject* parentGO) {
  if (engine::MeshFilter* filter = Filter.Get()) filter->SetMesh(std::move(mesh));
  if (engine::MeshRenderer* renderer = Renderer.Get()) {
    renderer->SetSharedMaterial(WireframeMaterial ? std::make_shared<engine::Material>(*WireframeMaterial) : nullptr);
  }
  ParentGO = parentGO;
}

float MeshEffectChanger::SceneTime() const { return static_cast<float>(GetEngine().GetClock().SceneTime()); }

void MeshEffectChanger::ShowPicture() {
  GetGameObject().SetActive(true);
  if (engine::GameObject* parent = ParentGO.Get()) parent->SetActive(false);
}

void MeshEffectChanger::SetHardDifficulty(bool set) {
  // Without PolyPieceMaterial the unframed material keeps its value too. Otherwise both get the
  // same one, so pieces and finished picture agree on grey.
  if (!PolyPieceMaterial) return;
  const float value = set ? 1.0f : 0.0f;
  PolyPieceMaterial->SetFloat("_IsGreyScale", value);
  if (UnframedMaterial) UnframedMaterial->SetFloat("_IsGreyScale", value);
}

void MeshEffectChanger::SetPieceLook(float closeness, float strength, float backView) {
  if (!PolyPieceMaterial) return;
  PolyPieceMaterial->SetFloat("_Closeness", closeness);
  PolyPieceMaterial->SetFloat("_ClosenessStrength", strength);
  PolyPieceMaterial->SetFloat("_BackView", backView);
}

void MeshEffectChanger::SetUnframeEffect(bool glareOnComplete) {
  if (engine::MeshRenderer* renderer = Renderer.Get()) renderer->SetSharedMaterial(UnframedMaterial);
  // The renderer has already been switched at this point. Without a wireframe material the picture
  // is not shown, no timing is set and no routine starts.
  if (!WireframeMaterial) return;
  ShowPicture();
  if (UnframedMaterial) {
    // Start and settle time use the same clock: a start at 10 s with a duration of 0.5 s settles
    // at 10.5 s. A zero duration still gets 0.001 s.
    UnframedMaterial->SetFloat("_StartTime", SceneTime());
    UnframedMaterial->SetFloat("_Duration", UnframedDuration);
    // unframe.frag's progress is clamped at 1 once the duration has passed: the picture holds still.
    UnframedMaterial->SetTimeSettlesAt(SceneTime() + std::max(UnframedDuration, 1e-3f));
  }
  // The routine waits as long as the shader's _Duration, so the glare follows a finished unframe.
  StartRoutine(AfterUnframeRoutine(UnframedDuration, glareOnComplete));
}

// The parameters are taken by value, so they stay valid while the routine is suspended.
engine::Routine MeshEffectChanger::AfterUnframeRoutine(float seconds, bool glare) {
  co_await engine::WaitForSeconds{seconds};
  // The glare comes first, so the renderer has already left UnframedMaterial when the hard look is
  // lifted.
  if (glare) SetGlareEffect();
  UnsetHardDifficulty();
}

void MeshEffectChanger::SetGlareEffect() {
  if (engine::MeshRenderer* renderer = Renderer.Get()) renderer->SetSharedMaterial(GlareMaterial);
  if (!GlareMaterial) return;
  ShowPicture();
  GlareMaterial->SetFloat("_StartTime", SceneTime());
  GlareMaterial->SetFloat("_Speed", Speed);
  GlareMaterial->SetFloat("_OriginX", Origin.x);
  GlareMaterial->SetFloat("_OriginY", Origin.y);
  GlareMaterial->SetColor("_HightlightColor", HightlightColor);
  GlareMaterial->SetFloat("_Delta", Delta);
  // The end time is worked out once from Speed, Origin, Delta and the current mesh; changing any
  // of them during the glare does not move it.
  GlareMaterial->SetTimeSettlesAt(GlareEndTime());
}

double MeshEffectChanger::GlareEndTime() const {
  // glare.frag: the band lies where along - travelled is within _Delta, with
  // along = dot(picture - origin, (1, 1) / sqrt 2) + 6 and travelled = (time - start) * speed * 4. Once the
  // band has travelled past the farthest vertex of the picture by its width, no fragment is lit again.
  const engine::MeshFilter* filter = Filter.Get();
  const engine::Mesh* mesh = filter ? filter->GetMesh().get() : nullptr;
  // With no vertices or no forward speed there is no end to compute, so the glare counts as never
  // settling. Writing !(Speed > 0) also catches NaN.
  if (!mesh || mesh->VertexCount() == 0 || !(Speed > 0)) return std::numeric_limits<double>::infinity();
  const glm::vec2 direction = glm::normalize(glm::vec2(1.0f));
  double farthest = -std::numeric_limits<double>::infinity();
  for (const glm::vec3& vertex : mesh->Vertices()) {
    // The 6 must match the offset in glare.frag. A vertex at (1, 1) with the origin at (0, 0)
    // gives 1.414 + 6 = 7.414.
    farthest = std::max(farthest, static_cast<double>(glm::dot(glm::vec2(vertex) - Origin, direction)) + 6.0);
  }
  const double reach = farthest + std::max(static_cast<double>(Delta), 1e-3);
  // From that vertex, a Delta of 0.5 makes the reach 7.914, and at Speed 1 the end comes 7.914 /
  // 4, about 1.98 s, from now. A negative reach counts as zero, so the end is never in the past.
  return SceneTime() + std::max(reach, 0.0) / (static_cast<double>(Speed) * 4.0);
}

}  // namespace game

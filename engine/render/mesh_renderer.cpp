/*
 * Ties a renderer into two places: the RenderWorld that culls and draws it, and its Transform,
 * which remembers one renderer as the one drawing the object. Awake must run first, since it sets
 * world_, and the other callbacks do nothing in the world without it. OnEnable and OnDisable then
 * add and remove the renderer, and OnDestroy passes the Transform's slot on.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/engine.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_world.h"

namespace engine {

// The copy shares even a material the other renderer owns, until its own GetMaterial call.
// Registration, visibility and the remembered filter start from their defaults.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), material_(other.material_), ownsInstance_(false), sortingOrder_(other.sortingOrder_) {}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  ownsInstance_ = false;
}

const std::shared_ptr<Material>& MeshRenderer::GetMaterial() {
  if (material_ && !ownsInstance_) {
    material_ = std::make_shared<Material>(*material_);
    ownsInstance_ = true;
  }
  return material_;
}

MeshFilter* MeshRenderer::FindFilter() const {
  MeshFilter* filter = GetComponent<MeshFilter>();
  filter_ = Ref<MeshFilter>(filter);
  return filter;
}

Bounds MeshRenderer::GetBounds() const {
  const MeshFilter* filter = Filter();
  if (!filter || !filter->GetMesh()) return {GetTransform().Position(), glm::vec3(0.0f)};
  return filter->GetMesh()->GetBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

void MeshRenderer::Awake() {
  world_ = &GetEngine().Service<RenderWorld>();
  order_ = world_->NextOrder();
  if (!GetTransform().DrawingComponent()) GetTransform().SetDrawingComponent(this);
}

void MeshRenderer::OnEnable() {
  if (world_) world_->AddRenderer(*this);
}

void MeshRenderer::OnDisable() {
  if (world_) world_->RemoveRenderer(*this);
}

// RemoveRenderer ignores a renderer that OnDisable already removed, so the second call does no
// harm.
void MeshRenderer::OnDestroy() {
  if (world_) world_->RemoveRenderer(*this);
  Transform& transform = GetTransform();
  if (transform.DrawingComponent() != this) return;
  transform.SetDrawingComponent(nullptr);
  for (MeshRenderer* other : GetGameObject().GetComponents<MeshRenderer>()) {
    if (other != this && other->world_) {  // another one that has woken takes over
      transform.SetDrawingComponent(other);
      break;
    }
  }
}

}  // namespace engine

/*
 * Builds an object around its Transform, swaps that Transform for a subclass, and hands lifecycle
 * work to the engine. Attaching only stores a component; callbacks start when Introduce passes it
 * to the engine's Refresh, so Attach must come first.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"

namespace engine {

// Attaching the Transform before anything else puts it at components_.front(), the slot
// ReplaceTransform later overwrites.
GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), name_(std::move(name)) {
  auto transform = std::make_unique<Transform>();
  transform_ = transform.get();
  Attach(std::move(transform), ComponentTypeInfoOf<Transform>());
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (transform_->isRect_) transform_->RectPlaceChanged();
  // An object already destroyed still records the flag but triggers no propagation.
  if (!destroyed_) engine_->PropagateActive(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component, const ComponentTypeInfo& type) {
  component->gameObject_ = this;
  // Type info already set on the component wins over the argument.
  if (!component->typeInfo_) component->typeInfo_ = &type;
  components_.push_back(std::move(component));
  return *components_.back();
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement, const ComponentTypeInfo& type) {
  Transform* old = transform_;
  DrawEpoch::Advance();
  replacement->gameObject_ = this;
  replacement->typeInfo_ = &type;
  replacement->localPosition_ = old->localPosition_;
  replacement->localRotation_ = old->localRotation_;
  replacement->localScale_ = old->localScale_;
  replacement->parent_ = old->parent_;
  replacement->rootSlot_ = old->rootSlot_;
  replacement->drawingComponent_ = old->drawingComponent_;
  replacement->children_ = std::move(old->children_);
  old->children_.clear();
  // Children must point at the replacement before the old Transform is freed, or their parent_
  // would dangle.
  for (Transform* child : replacement->children_) child->parent_ = replacement.get();
  std::vector<Transform*>& siblings = old->parent_ ? old->parent_->children_ : engine_->roots_;
  // Overwriting in place keeps sibling order and the copied rootSlot_ valid: [A, old, B] becomes
  // [A, replacement, B].
  for (Transform*& sibling : siblings) {
    if (sibling == old) sibling = replacement.get();
  }
  transform_ = replacement.get();
  components_.front() = std::move(replacement);  // frees the old Transform
  if (transform_->isRect_) transform_->RectPlaceChanged();
}

void GameObject::Introduce(Component& component) {
  if (component.receivesCallbacks_ && !destroyed_) engine_->Refresh(component);
}

size_t GameObject::ChildObjectCount() const { return transform_->ChildCount(); }
GameObject& GameObject::ChildObject(size_t index) const { return transform_->GetChild(index)->GetGameObject(); }
GameObject* GameObject::ParentObject() const {
  Transform* parent = transform_->GetParent();
  return parent ? &parent->GetGameObject() : nullptr;
}

}  // namespace engine

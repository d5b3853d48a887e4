// GameObject: a named node of the scene with a Transform and components.
//
// Objects are made by the engine (`Engine::CreateObject`, `Scene::CreateObject`, `Instantiate`) and
// owned by it; parents own their children (destroying an object destroys its subtree). Other code keeps
// `Ref<GameObject>` / `Ref<T>` handles, which read as null once the object is gone.
//
// Active state: `SetActive` sets the object's own flag; the object is active in the hierarchy when it
// and all its ancestors are active. Changing it delivers OnEnable / OnDisable down the subtree (parents
// before children), and objects that are not active in the hierarchy get no Update and lose their
// routines.
//
// The first component is always the Transform. Adding a component derived from Transform (a UI
// RectTransform) replaces the Transform, keeping its local position, rotation, scale, parent and
// children; Refs to the old Transform then read null.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/draw_epoch.h"

namespace engine {

class Engine;

class GameObject : public Object {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Tag, "Untagged" by default.
  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Layer number 0..31, 0 ("Default") by default.
  int GetLayer() const { return layer_; }
  void SetLayer(int layer) {
    DrawEpoch::Advance();
    layer_ = layer;
  }

  bool IsActiveSelf() const { return activeSelf_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  Engine& GetEngine() const { return *engine_; }
  // Marked to survive scene loads (DontDestroyOnLoad).
  bool IsDontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  // Destroy was called and the object goes at the end of the frame, or destruction has begun.
  bool IsBeingDestroyed() const { return pendingDestroy_ || destroyed_; }

  // Adds a component; Awake and OnEnable run inside this call when the object is active in the
  // hierarchy (Awake waits for activation otherwise). Start comes at the start of the next frame.
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args);

  // The first component of type T (or derived from it) on this object, or null.
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  // Depth-first over this object and its descendants; objects not active in the hierarchy are
  // skipped unless `includeInactive`.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object, then its ancestors.
  template <typename T>
  T* GetComponentInParent() const;

  // Every component, the Transform first.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  GameObject(Engine& engine, std::string name);

  // Attaches a new component (not yet through the lifecycle).
  Component& Attach(std::unique_ptr<Component> component, const ComponentTypeInfo& type);
  // Swaps in a Transform subclass, carrying over layout and hierarchy.
  void ReplaceTransform(std::unique_ptr<Transform> transform, const ComponentTypeInfo& type);
  // Runs the lifecycle of a freshly added component.
  void Introduce(Component& component);

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
  // Hierarchy access for the templates, so that this header does not need Transform's definition.
  size_t ChildObjectCount() const;
  GameObject& ChildObject(size_t index) const;
  GameObject* ParentObject() const;

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  size_t storageIndex_ = 0;  // index in the engine's object list
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dontDestroyOnLoad_ = false;
  bool pendingDestroy_ = false;
  bool destroyed_ = false;
};

// ---- templates ----

template <typename T, typename... Args>
T& GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent<T>: T must derive from engine::Component");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T& result = *component;
  if constexpr (std::is_base_of_v<Transform, T>) {
    ReplaceTransform(std::move(component), ComponentTypeInfoOf<T>());
  } else {
    Attach(std::move(component), ComponentTypeInfoOf<T>());
    Introduce(result);
  }
  return result;
}

template <typename T>
T* GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (component->destroyed_) continue;
    if (T* typed = dynamic_cast<T*>(component.get())) return typed;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& component : components_) {
    if (component->destroyed_) continue;
    if (T* typed = dynamic_cast<T*>(component.get())) out.push_back(typed);
  }
  return out;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& component : components_) {
    if (component->destroyed_) continue;
    if (T* typed = dynamic_cast<T*>(component.get())) {
      out.push_back(typed);
      if (firstOnly) return;
    }
  }
  for (size_t i = 0; i < ChildObjectCount(); ++i) {
    ChildObject(i).CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* object = this; object; object = object->ParentObject()) {
    if (T* found = object->GetComponent<T>()) return found;
  }
  return nullptr;
}

inline Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }

template <typename T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine

// Users of GameObject nearly always need Transform too.
#include "engine/core/transform.h"

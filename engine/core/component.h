// Component: behaviour attached to a GameObject.
//
// Derive from Component and override the lifecycle callbacks you need. The engine calls them in this
// order (see engine/core/engine.h for the frame):
//   Awake        once, when the component is added to an object that is active in the hierarchy, or
//                else when its object first becomes active
//   OnEnable     right after Awake, and each time the component becomes enabled and active again
//   Start        once, at the start of the first frame in which it is enabled, before its first Update
//   Update       every frame while enabled and active
//   LateUpdate   every frame, after Update, routines and tweens
//   OnDisable    when it stops being enabled and active (disabled, object deactivated, or destroyed)
//   OnDestroy    once, when it or its object is destroyed (only if Awake ran)
//   OnApplicationPause(paused)   when the app goes to the background (true) and comes back (false)
//
// Callbacks are protected; the engine calls them. Do not call the base Update or LateUpdate: their
// empty base versions tell the engine that the component does not need that callback, and it is then
// left out of the per-frame list.
//
// Copying (Instantiate) uses `Clone()`: by default the component is copy-constructed, so components
// whose fields are copyable need no code. The Component base copies only the `enabled` flag; Refs in the
// copy that point into the copied tree are remapped to the copies (engine/core/ref.h). Components with
// fields that must not be copied as they are (owning pointers, callbacks capturing `this`) override Clone.
//
// Routines (engine/core/routine.h) started with StartRoutine belong to the component: they stop when the
// component or its object is destroyed, or when the object becomes inactive; disabling the component
// alone does not stop them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/type_name.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Component;

// What the engine knows of a component's concrete type: its name and how to copy it.
struct ComponentTypeInfo {
  std::string_view name;
  // Copy-constructs the component, or is null when the type is not copy-constructible.
  std::unique_ptr<Component> (*copy)(const Component&) = nullptr;
};

template <typename T>
const ComponentTypeInfo& ComponentTypeInfoOf() {
  static const ComponentTypeInfo info = [] {
    ComponentTypeInfo result;
    result.name = TypeName<T>();
    if constexpr (std::is_copy_constructible_v<T>) {
      result.copy = [](const Component& source) -> std::unique_ptr<Component> {
        return std::make_unique<T>(static_cast<const T&>(source));
      };
    }
    return result;
  }();
  return info;
}

class Component : public Object {
 public:
  Component() = default;
  // Copies only `enabled`; the copy belongs to no object until the engine attaches it.
  Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override = default;

  // The object this component is attached to. Valid for the component's whole life.
  GameObject& GetGameObject() const { return *gameObject_; }
  // False only for a component made on its own and not (yet) attached to an object.
  bool HasGameObject() const { return gameObject_ != nullptr; }
  // The object's transform (defined with GameObject, at the end of game_object.h).
  inline Transform& GetTransform() const;
  Engine& GetEngine() const;
  // The object's name.
  const std::string& GetName() const;
  // The concrete type's unqualified name ("Spinner").
  std::string_view GetTypeName() const;

  // Behaviour-like enabled flag (default true). A disabled component gets no Update/LateUpdate.
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and its object active in the hierarchy (and not destroyed).
  bool IsActiveAndEnabled() const { return enabledState_; }

  // Component lookups on this component's object (see GameObject).
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  T* GetComponentInParent() const;

  // Starts `routine` at once: it runs to its first wait inside this call. Returns a handle for
  // StopRoutine / co_await. On an object that is not active in the hierarchy nothing starts, an error
  // is logged and the handle is empty.
  RoutineHandle StartRoutine(Routine routine);
  // Stops a routine of this component; an empty, finished or foreign handle is ignored.
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Makes a detached copy for Instantiate. Default: copy construction (see the header comment).
  virtual std::unique_ptr<Component> Clone() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // The object's parent changed (SetParent).
  virtual void OnTransformParentChanged() {}
  // A child was added to or removed from the object, or the children were reordered.
  virtual void OnTransformChildrenChanged() {}

  // Components that never take part in the lifecycle (Transform) clear this in their constructor.
  void SetReceivesCallbacks(bool value) { receivesCallbacks_ = value; }
  // Puts the component back on the engine's Update list after it left it by calling the base Update: for
  // a component whose per-frame work another one did for a while (a puzzle rolls its pieces in one loop)
  // and that takes it back. It is updated again from the next Update stage on while enabled and active.
  void ResumeUpdate();

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  friend class RoutineScheduler;
  friend struct ComponentListAccess;

  GameObject* gameObject_ = nullptr;
  const ComponentTypeInfo* typeInfo_ = nullptr;
  std::vector<RoutineHandle> routines_;  // routines this component owns
  int32_t updateSlot_ = -1;              // index in the engine's Update list, -1 when not in it
  int32_t lateUpdateSlot_ = -1;          // index in the engine's LateUpdate list
  bool enabled_ = true;
  bool receivesCallbacks_ = true;
  bool awoken_ = false;        // Awake ran
  bool enabledState_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;       // Start ran
  bool inStartQueue_ = false;
  bool wantsUpdate_ = true;  // cleared by the base Update
  bool wantsLateUpdate_ = true;
  bool pendingDestroy_ = false;  // Destroy was called; happens at the end of the frame
  bool destroyed_ = false;       // destruction has begun
};

}  // namespace engine

// The templates above need GameObject; they are defined at the end of game_object.h.
#include "engine/core/game_object.h"

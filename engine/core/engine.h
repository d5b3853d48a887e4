// Engine: the explicit context that owns the world and runs the frame.
//
// One Engine holds the objects, the clock, the routines, the scenes, the input state and the platform.
// There are no other engine globals except the object-id registry (engine/core/object.h). Components
// reach their engine through their object (`GetEngine()`); code without an object at hand may use
// `Engine::Current()`, the engine most recently constructed on this thread that is still alive (tests
// that build several engines at once should pass `Engine&` around instead).
//
// Frame order of `Step(dt)`:
//   1. the clock advances by dt (scaled by the time scale); Input's per-frame state is cleared
//   2. platform events (Platform::PollEvents), then the FrameStage::Input systems
//   3. Start of every enabled component that has not started (also those created in an earlier frame's
//      later stages, or during this Start pass)
//   4. Update
//   5. routines whose wait is over resume (NextFrame, WaitForSeconds, WaitUntil, a routine waited on)
//   6. FrameStage::Tweens systems (tweens advance and fire their callbacks)
//   7. LateUpdate
//   8. FrameStage::PreRender systems (UI layout), then drawing (Platform::Render) unless the platform
//      skips drawing this frame (Platform::ShouldDraw, IsFrameDrawn), then FrameStage::PostRender systems
//   9. EndOfFrame waits resume
//  10. Platform::Present
//  11. deferred Destroys happen (also those requested by step 11 itself)
//  12. a pending scene load happens (see scene.h)
//  13. FrameStage::FrameEnd systems
// Components created during a frame get Awake/OnEnable at once and Start at step 3 of the next frame
// (or of this frame when created before or during step 3). A component whose Destroy (or its object's)
// is pending does not start.
//
// Systems (`AddSystem`) are per-frame hooks of other engine modules (tweens, UI event system,
// HTTP polling); each stage runs its systems in the order they were added. `Service<T>()` keeps one
// instance of a module's state per engine (a tween manager, say), created on first use and destroyed
// with the engine after the objects, in reverse order of creation: a service that uses another in its
// constructor (the UI system hooks the pointer dispatch) was made after it and goes before it, so it
// may still unhook itself from the other in its destructor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/platform.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

namespace engine {

enum class FrameStage { Input, Tweens, PreRender, PostRender, FrameEnd };

using SystemId = uint64_t;

struct EngineDesc {
  std::unique_ptr<Platform> platform{};  // null: headless
  Clock clock = Clock::Real();
};

class Engine {
 public:
  // A headless engine with a fixed clock of 1/60 s.
  Engine();
  explicit Engine(EngineDesc desc);
  // Destroys every object (OnDisable/OnDestroy run), then the routines, then the services (the newest
  // first).
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  Platform& GetPlatform() { return *platform_; }
  Input& GetInput() { return input_; }
  Clock& GetClock() { return clock_; }
  const Clock& GetClock() const { return clock_; }
  RoutineScheduler& Routines() { return routines_; }
  SceneManager& Scenes() { return scenes_; }

  // ---- frame ----
  // Runs one frame with `unscaledDelta` seconds (see the frame order above).
  void Step(double unscaledDelta);
  // Runs frames with the clock's deltas until RequestQuit or `maxFrames` frames (negative: no limit).
  // Returns the number of frames run. While the platform is inactive (Platform::WaitWhileInactive: a
  // window minimised or in the background) no frames run; the time waited is not given to the next
  // frame, which runs with the clock's fixed delta, so game time stands still across the pause.

  int64_t Run(int64_t maxFrames = -1);
  // One frame of Run's loop, for a host that owns the loop (the browser calls it once per animation
  // frame): waits while the platform is inactive, then steps. False, without a frame, once a quit was
  // asked for. The first call should follow GetClock's RestartFrameTimer, as Run does.
  bool RunFrame();
  void RequestQuit() { quitRequested_ = true; }
  bool IsQuitRequested() const { return quitRequested_; }
  // True while Step runs.
  bool IsInFrame() const { return inFrame_; }
  // False in a frame the platform does not draw (Platform::ShouldDraw: the app is in the background,
  // or nothing on screen changed); drawers of the PostRender stage skip their drawing then. True
  // outside frames and before the drawing stage.
  bool IsFrameDrawn() const { return frameDrawn_; }

  // Delivers OnApplicationPause(paused) to every live component that has had Awake (active or not,
  // enabled or not), in hierarchy order, then to the handlers of `ApplicationPauseEvent` (services
  // and other code without a component). Platforms call it on focus loss / minimise / background
  // (true), on focus back (false), and once with true before a quit asked for by the window.
  void RaiseApplicationPause(bool paused);
  // The app's pause and resume for code that is not a component (handlers get `paused`).
  Event<bool>& ApplicationPauseEvent() { return applicationPause_; }
  // True between a pause and the following resume.
  bool IsApplicationPaused() const { return applicationPaused_; }

  SystemId AddSystem(FrameStage stage, std::function<void(Engine&)> system);
  void RemoveSystem(SystemId id);

  template <typename T>
  T& Service();
  // The service of type T when one was made, else null (made by nobody here).
  template <typename T>
  T* FindService();

  // ---- scenes ----
  void RegisterScene(std::string name, SceneBuilder builder) {
    scenes_.RegisterScene(std::move(name), std::move(builder));
  }
  bool LoadScene(std::string_view name) { return scenes_.LoadScene(name); }

  // ---- objects ----
  // Creates an active object with a Transform, a root (last root) or the last child of `parent`.
  GameObject& CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  // Deep copy of `original` and its subtree with all components, named as the original plus
  // "(Clone)" (only the root), as the last child of `parent` (null: a root), keeping the original's
  // local position, rotation and scale. Refs inside the copy that point into the original tree point
  // at the copies. Awake/OnEnable of the copy run inside this call, after the remapping.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  // Destroys at the end of the frame. Repeated calls and calls on objects already being destroyed are
  // harmless. Destroying a Transform is refused (destroy the object).
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Destroys at once: OnDisable, then OnDestroy (parents before children), then the memory.
  void DestroyImmediate(GameObject& object);
  void DestroyImmediate(Component& component);
  // Keeps a root object (and its subtree) alive across scene loads. On a child object it logs a
  // warning and does nothing.
  void DontDestroyOnLoad(GameObject& object);

  // Root objects in order.
  std::vector<GameObject*> RootObjects();
  // Every live object (not being destroyed), in hierarchy order.
  std::vector<GameObject*> AllObjects(bool includeInactive = false);
  size_t ObjectCount() const { return objects_.size(); }
  // The first object active in the hierarchy with that name, or at that path "a/b/c" from a root.
  GameObject* Find(std::string_view nameOrPath);
  GameObject* FindWithTag(std::string_view tag);
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false);
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;

  struct ComponentList {
    std::vector<Component*> items;
    size_t holes = 0;
  };
  struct SystemEntry {
    SystemId id;
    FrameStage stage;
    std::shared_ptr<std::function<void(Engine&)>> run;  // null once removed
  };

  // Brings a component's lifecycle in line with its state (Awake, OnEnable, OnDisable).
  void Refresh(Component& component);
  // Recomputes active-in-hierarchy below `object` and delivers the callbacks.
  void PropagateActive(GameObject& object);
  void AddToLists(Component& component);
  void RemoveFromLists(Component& component);
  static void ListAdd(ComponentList& list, Component& component, int32_t Component::*slot);
  static void ListRemove(ComponentList& list, Component& component, int32_t Component::*slot);
  static void ListCompact(ComponentList& list, int32_t Component::*slot);

  void RunStart();
  void RunUpdate();
  void RunLateUpdate();
  void RunSystems(FrameStage stage);
  void ProcessDeferredDestroys();
  void DestroyServices();

  GameObject& NewObject(std::string name, Transform* parent);
  void AddRoot(Transform& transform);
  void RemoveRoot(Transform& transform);
  std::vector<Transform*>& Roots();
  void DestroyAllObjects(bool keepDontDestroyOnLoad);
  void FreeObject(GameObject& object);

  GameObject& CloneTree(const GameObject& original, Transform* parent, std::unordered_map<ObjectId, ObjectId>& map,
                        std::vector<GameObject*>& made);

  std::unique_ptr<Platform> platform_;
  Clock clock_;
  Input input_;
  RoutineScheduler routines_;
  SceneManager scenes_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Transform*> roots_;
  size_t rootHoles_ = 0;
  ComponentList updateList_;
  ComponentList lateUpdateList_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<SystemEntry> systems_;
  SystemId nextSystemId_ = 1;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
  Event<bool> applicationPause_;
  std::vector<std::type_index> serviceOrder_;  // in order of completed construction
  Engine* previousCurrent_ = nullptr;
  bool applicationPaused_ = false;
  bool inFrame_ = false;
  bool frameDrawn_ = true;
  bool quitRequested_ = false;
  bool tearingDown_ = false;
};

// Free forms, acting on the object's engine.
inline void Destroy(GameObject& object) { object.GetEngine().Destroy(object); }
inline void Destroy(Component& component) { component.GetEngine().Destroy(component); }
inline void DestroyImmediate(GameObject& object) { object.GetEngine().DestroyImmediate(object); }
inline void DestroyImmediate(Component& component) { component.GetEngine().DestroyImmediate(component); }
template <typename T>
void Destroy(const Ref<T>& ref) {
  if (T* target = ref.Get()) Destroy(*target);
}
template <typename T>
void DestroyImmediate(const Ref<T>& ref) {
  if (T* target = ref.Get()) DestroyImmediate(*target);
}
inline void DontDestroyOnLoad(GameObject& object) { object.GetEngine().DontDestroyOnLoad(object); }
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr) {
  return original.GetEngine().Instantiate(original, parent);
}

// ---- templates ----

template <typename T>
T& Engine::Service() {
  const std::type_index type(typeid(T));
  auto it = services_.find(type);
  if (it == services_.end()) {
    // Made before it is entered: services that T's constructor asks for are entered (and ordered) first.
    std::shared_ptr<void> made = std::make_shared<T>(*this);
    it = services_.emplace(type, std::move(made)).first;
    serviceOrder_.push_back(type);
  }
  return *static_cast<T*>(it->second.get());
}

template <typename T>
T* Engine::FindService() {
  const auto it = services_.find(std::type_index(typeid(T)));
  return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) {
  for (GameObject* object : AllObjects(includeInactive)) {
    if (T* found = object->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (GameObject* object : AllObjects(includeInactive)) {
    for (T* found : object->GetComponents<T>()) out.push_back(found);
  }
  return out;
}

}  // namespace engine

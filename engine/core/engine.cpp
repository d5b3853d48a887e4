// Engine: object storage, lifecycle, destruction, copies and the frame loop.
//
// Sections, each opened by a "// ---- name ----" line:
//   construction and frame
//   lifecycle (Refresh, activation, per-frame lists)
//   objects (creation, roots, lookups)
//   destruction
//   copies (Instantiate)
#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/draw_epoch.h"
#include "engine/core/guarded_call.h"
#include "engine/core/worker_jobs.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// The main thread's time for queued worker jobs per frame when there are no threads (a quarter of a
// 60 Hz frame; a job's step may run over it).
constexpr std::chrono::microseconds kWorkerJobsSlice{4000};

// One value per thread: Engine::Current() on a thread where no engine was constructed or stepped
// returns null.
thread_local Engine* currentEngine = nullptr;

// Makes `engine` the current one for a scope.
class CurrentEngineScope {
 public:
  // Scopes nest: if a callback of engine A steps engine B, B is current during that step and A
  // again afterwards.
  explicit CurrentEngineScope(Engine* engine) : previous_(currentEngine) { currentEngine = engine; }
  ~CurrentEngineScope() { currentEngine = previous_; }

 private:
  Engine* previous_;
};
}  // namespace

// ---- construction and frame ----

Engine::Engine() : Engine(EngineDesc{.platform = nullptr, .clock = Clock::Fixed(1.0 / 60.0)}) {}

Engine::Engine(EngineDesc desc)
    : platform_(desc.platform ? std::move(desc.platform) : MakeHeadlessPlatform()),
      clock_(desc.clock),
      routines_(clock_),
      scenes_(*this) {
  // Unlike a scope, construction leaves the engine current after it returns. The earlier one is
  // remembered so that the destructor can put it back.
  previousCurrent_ = currentEngine;
  currentEngine = this;
}

Engine::~Engine() {
  {
    // Callbacks and service destructors that ask for Current() during teardown must find this
    // engine, even when another is current on the thread. The block ends before the check below,
    // because that check needs the restored value.
    CurrentEngineScope scope(this);
    tearingDown_ = true;
    // The order matters: OnDisable and OnDestroy run while routines and services still exist, and
    // the services go last.
    DestroyAllObjects(/*keepDontDestroyOnLoad=*/false);
    routines_.StopAll();
    DestroyServices();
  }
  if (currentEngine == this) currentEngine = previousCurrent_;
}

Engine* Engine::Current() { return currentEngine; }

void Engine::DestroyServices() {
  // Newest first; a destructor that asks for a service already gone makes it again, and that one goes too.
  while (!serviceOrder_.empty()) {
    const std::type_index type = serviceOrder_.back();
    serviceOrder_.pop_back();
    auto it = services_.find(type);
    if (it == services_.end()) continue;
    // The service leaves the map before its destructor runs, so a destructor that looks up
    // services finds no half-destroyed entry, and no iterator is held while the map changes.
    std::shared_ptr<void> service = std::move(it->second);
    services_.erase(it);
    service.reset();
  }
}

// Runs one frame in a fixed order. Anything that moves a stage changes what callbacks may rely on:
// Start before Update, tweens before LateUpdate, destruction after Present.
void Engine::Step(double unscaledDelta) {
  // A nested frame would compact and walk the per-frame lists while the outer frame is still
  // walking them.
  if (inFrame_) {
    Log::Error("Engine::Step was called from inside a frame; ignored");
    return;
  }
  CurrentEngineScope scope(this);
  // Cleared however the frame ends, so that a throw out of the platform does not stop every later frame.
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  clock_.BeginFrame(unscaledDelta);
  input_.BeginFrame();
  platform_->PollEvents(*this);
  RunSystems(FrameStage::Input);
  // Comes before RunUpdate because RunStart puts components on the per-frame lists, which gives
  // them their first Update in the same frame.
  RunStart();
  RunUpdate();
  routines_.ResumeFrameWaits();
  RunSystems(FrameStage::Tweens);
  RunLateUpdate();
  RunSystems(FrameStage::PreRender);
  // Holds the platform's answer until Present has returned and is then true again. Only Render is
  // skipped on an undrawn frame; PostRender systems, end-of-frame waits and Present still run.
  frameDrawn_ = platform_->ShouldDraw(*this);
  if (frameDrawn_) platform_->Render(*this);
  RunSystems(FrameStage::PostRender);
  routines_.ResumeEndOfFrameWaits();
  platform_->Present(*this);
  frameDrawn_ = true;
  // An object passed to Destroy during Update therefore still exists for LateUpdate, rendering and
  // end-of-frame routines of this frame. Pending scene loads come after, once those objects are
  // gone.
  ProcessDeferredDestroys();
  scenes_.ProcessPendingLoad();
  RunSystems(FrameStage::FrameEnd);
  // RemoveSystem only empties entries during a frame. No stage is running here, so the indices may
  // shift.
  std::erase_if(systems_, [](const SystemEntry& entry) { return !entry.run; });
  // Without threads, the work of the workers gets a slice of every frame (nothing to do with threads).
  WorkerJobs::RunFor(kWorkerJobsSlice);
}

// A negative maxFrames runs until quit is requested, and 0 runs nothing. The result counts the
// frames that ran, so a quit during the third frame returns 3.
int64_t Engine::Run(int64_t maxFrames) {
  int64_t frames = 0;
  clock_.RestartFrameTimer();
  while ((maxFrames < 0 || frames < maxFrames) && RunFrame()) ++frames;
  return frames;
}

// Returns false only when quit was requested and no frame ran. A quit raised inside Step lets that
// frame finish and is seen by the next call.
bool Engine::RunFrame() {
  if (quitRequested_) return false;
  if (platform_->WaitWhileInactive(*this)) {
    // The pause is no frame's time: the frame that follows it gets one fixed step.
    if (quitRequested_) return false;
    clock_.RestartFrameTimer();
    Step(clock_.FixedDelta());
  } else {
    Step(clock_.NextDelta());
  }
  return true;
}

// Reaches components on inactive objects and disabled ones too, as long as their Awake ran.
// Receivers are collected as Refs first, because a handler may destroy objects or change component
// lists.
void Engine::RaiseApplicationPause(bool paused) {
  CurrentEngineScope scope(this);
  std::vector<Ref<Component>> receivers;
  for (GameObject* object : AllObjects(/*includeInactive=*/true)) {
    for (const auto& component : object->components_) {
      if (component->receivesCallbacks_ && component->awoken_) receivers.emplace_back(component.get());
    }
  }
  for (const Ref<Component>& ref : receivers) {
    Component* component = ref.Get();
    if (component && !component->destroyed_) {
      GuardedComponentCall(ref.Id(), "OnApplicationPause", [&] { component->OnApplicationPause(paused); });
    }
  }
  // Set after the component handlers and before the listeners of applicationPause_, so during
  // OnApplicationPause the flag still has its previous value.
  applicationPaused_ = paused;
  applicationPause_.Invoke(paused);
}

SystemId Engine::AddSystem(FrameStage stage, std::function<void(Engine&)> system) {
  SystemId id = nextSystemId_++;
  // Systems of one stage run in the order they were added. The function sits behind a shared_ptr
  // so that RunSystems can keep it alive while it runs.
  systems_.push_back({id, stage, std::make_shared<std::function<void(Engine&)>>(std::move(system))});
  return id;
}

void Engine::RemoveSystem(SystemId id) {
  for (SystemEntry& entry : systems_) {
    if (entry.id == id) entry.run.reset();  // erased after the frame, so a running stage is not disturbed
  }
  if (!inFrame_) std::erase_if(systems_, [](const SystemEntry& entry) { return !entry.run; });
}

void Engine::RunSystems(FrameStage stage) {
  // Walks by index and reads the size again on each pass, because a system may add others and make
  // the vector reallocate. One added to the running stage still runs in this pass.
  for (size_t i = 0; i < systems_.size(); ++i) {
    if (systems_[i].stage != stage || !systems_[i].run) continue;
    // This copy keeps the function alive when the system removes itself, which resets the entry's
    // own pointer in the middle of the call.
    std::shared_ptr<std::function<void(Engine&)>> run = systems_[i].run;
    GuardedCall([&] { (*run)(*this); }, [] { return std::string("a frame system"); });
  }
}

// ---- lifecycle ----

void Engine::Refresh(Component& component) {
  // Refresh compares the wanted state with the flags and delivers only the callbacks that are due,
  // so calling it again with nothing changed has no effect.
  if (component.destroyed_ || !component.receivesCallbacks_) return;
  // A callback below may free the component. After each one, `alive` has to be tested before
  // `component` is touched.
  Ref<Component> alive(component);
  GameObject& object = *component.gameObject_;
  if (object.destroyed_) return;
  if (object.activeInHierarchy_ && !component.awoken_) {
    // Set before the call, so that a Refresh reached from inside Awake does not run Awake a second
    // time.
    component.awoken_ = true;
    GuardedComponentCall(alive.Id(), "Awake", [&] { component.Awake(); });
    if (!alive || component.destroyed_) return;
  }
  // Worked out only after Awake, which may have disabled the component or deactivated its object.
  bool shouldBeEnabled = component.enabled_ && object.activeInHierarchy_ && !object.destroyed_;
  if (shouldBeEnabled && !component.enabledState_) {
    DrawEpoch::Advance();
    component.enabledState_ = true;
    GuardedComponentCall(alive.Id(), "OnEnable", [&] { component.OnEnable(); });
    // A nested Refresh during OnEnable may already have delivered OnDisable. Going on would put a
    // disabled component on the lists.
    if (!alive || !component.enabledState_) return;
    // A component that has started returns to the lists directly. Others wait for RunStart, which
    // lists them after Start, so Update cannot come before Start.
    if (component.started_) {
      AddToLists(component);
    } else if (!component.inStartQueue_) {
      // Keeps a component that is switched off and on again before the next RunStart from being
      // queued twice.
      component.inStartQueue_ = true;
      startQueue_.emplace_back(&component);
    }
  } else if (!shouldBeEnabled && component.enabledState_) {
    DrawEpoch::Advance();
    component.enabledState_ = false;
    RemoveFromLists(component);
    GuardedComponentCall(alive.Id(), "OnDisable", [&] { component.OnDisable(); });
  }
}

void Engine::PropagateActive(GameObject& root) {
  // First bring the flags of the whole affected subtree up to date, then deliver the callbacks,
  // so that callbacks see consistent activeInHierarchy values.
  std::vector<Ref<GameObject>> changed;
  auto recompute = [&changed](auto& self, GameObject& object) -> void {
    GameObject* parent = object.ParentObject();
    bool active = object.activeSelf_ && (!parent || parent->activeInHierarchy_);
    // An object whose flag stays the same ends the descent, since its children depend on that
    // flag. Activating a parent whose child has activeSelf_ false leaves the child's whole subtree
    // untouched.
    if (active == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = active;
    changed.emplace_back(&object);
    for (Transform* child : object.transform_->children_) self(self, child->GetGameObject());
  };
  recompute(recompute, root);
  for (const Ref<GameObject>& ref : changed) {
    GameObject* object = ref.Get();
    if (!object || object->destroyed_) continue;
    std::vector<Ref<Component>> components;
    // Starts at 1 because slot 0 holds the Transform, which takes no part in the lifecycle. Refs
    // are gathered first because callbacks may add or remove components.
    for (size_t i = 1; i < object->components_.size(); ++i) components.emplace_back(object->components_[i].get());
    if (!object->activeInHierarchy_) {
      for (const Ref<Component>& c : components) {
        // Routines of all components stop before the first OnDisable of this object, including
        // those of disabled components, which Refresh would pass over.
        if (Component* component = c.Get()) routines_.StopAllOwnedBy(*component);
      }
    }
    for (const Ref<Component>& c : components) {
      if (Component* component = c.Get()) Refresh(*component);
    }
  }
}

void Engine::AddToLists(Component& component) {
  if (component.wantsUpdate_) ListAdd(updateList_, component, &Component::updateSlot_);
  if (component.wantsLateUpdate_) ListAdd(lateUpdateList_, component, &Component::lateUpdateSlot_);
}

void Engine::RemoveFromLists(Component& component) {
  ListRemove(updateList_, component, &Component::updateSlot_);
  ListRemove(lateUpdateList_, component, &Component::lateUpdateSlot_);
}

// One function serves both lists, with `slot` naming the member that holds the index. The rule is
// that items[component.*slot] is the component itself, or the slot is -1.
void Engine::ListAdd(ComponentList& list, Component& component, int32_t Component::*slot) {
  if (component.*slot >= 0) return;
  component.*slot = static_cast<int32_t>(list.items.size());
  list.items.push_back(&component);
}

void Engine::ListRemove(ComponentList& list, Component& component, int32_t Component::*slot) {
  // Leave a hole: the list may be being walked. Holes are squeezed out before the next walk.
  if (component.*slot < 0) return;
  list.items[static_cast<size_t>(component.*slot)] = nullptr;
  component.*slot = -1;
  ++list.holes;
}

// Closes the holes in place and keeps the order: [A, null, C] becomes [A, C] and C's slot goes
// from 2 to 1. Must not run during a walk, whose index would then point at another component.
void Engine::ListCompact(ComponentList& list, int32_t Component::*slot) {
  if (list.holes == 0) return;
  size_t out = 0;
  for (Component* component : list.items) {
    if (!component) continue;
    component->*slot = static_cast<int32_t>(out);
    list.items[out++] = component;
  }
  list.items.resize(out);
  list.holes = 0;
}

void Engine::RunStart() {
  // Repeats until the queue stays empty, so a component enabled by another's Start gets its own
  // Start in the same frame.
  while (!startQueue_.empty()) {
    std::vector<Ref<Component>> queue;
    queue.swap(startQueue_);
    for (const Ref<Component>& ref : queue) {
      Component* component = ref.Get();
      if (!component) continue;
      // Cleared even when the component is skipped below, so that a later OnEnable can queue it
      // again.
      component->inStartQueue_ = false;
      if (component->started_ || !component->enabledState_ || component->destroyed_) continue;
      // Objects and components waiting for their deferred Destroy never start.
      if (component->pendingDestroy_ || component->gameObject_->pendingDestroy_) continue;
      // Set before the call: if Start disables and re-enables the component, Refresh then lists it
      // instead of queueing a second Start.
      component->started_ = true;
      GuardedComponentCall(ref.Id(), "Start", [&] { component->Start(); });
      // Start may have disabled or destroyed the component. If a nested Refresh has listed it
      // already, ListAdd ignores the second request.
      if (ref && component->enabledState_ && !component->destroyed_) AddToLists(*component);
    }
  }
}

void Engine::RunUpdate() {
  ListCompact(updateList_, &Component::updateSlot_);
  // The count is fixed before the walk, so components listed by an Update wait for the next frame.
  // Removed ones turn into null entries, and indexing survives a reallocation.
  const size_t count = updateList_.items.size();
  for (size_t i = 0; i < count; ++i) {
    Component* component = updateList_.items[i];
    if (!component) continue;
    GuardedComponentCall(component->GetObjectId(), "Update", [&] { component->Update(); });
    // The base Update clears wantsUpdate_: such components leave the list for good.
    if (updateList_.items[i] == component && !component->wantsUpdate_) {
      ListRemove(updateList_, *component, &Component::updateSlot_);
    }
  }
}

// Takes its own count after RunUpdate, so a started component that is re-enabled during Update
// gets LateUpdate in this frame, although its Update waits for the next.
void Engine::RunLateUpdate() {
  ListCompact(lateUpdateList_, &Component::lateUpdateSlot_);
  const size_t count = lateUpdateList_.items.size();
  for (size_t i = 0; i < count; ++i) {
    Component* component = lateUpdateList_.items[i];
    if (!component) continue;
    GuardedComponentCall(component->GetObjectId(), "LateUpdate", [&] { component->LateUpdate(); });
    // The entry is compared before the component is read: if LateUpdate destroyed it, the entry is
    // null and the freed memory is not touched.
    if (lateUpdateList_.items[i] == component && !component->wantsLateUpdate_) {
      ListRemove(lateUpdateList_, *component, &Component::lateUpdateSlot_);
    }
  }
}

// ---- objects ----

GameObject& Engine::CreateObject(std::string name, Transform* parent) { return NewObject(std::move(name), parent); }

GameObject& Engine::NewObject(std::string name, Transform* parent) {
  if (parent && parent->GetGameObject().destroyed_) {
    Log::Error("Cannot create '" + name + "' under '" + parent->GetName() +
               "', which is being destroyed; it becomes a root");
    parent = nullptr;
  }
  std::unique_ptr<GameObject> owned(new GameObject(*this, std::move(name)));
  GameObject& object = *owned;
  // Lets FreeObject find the owning pointer without a search; the two must change together.
  object.storageIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  Transform& transform = object.GetTransform();
  if (parent) {
    transform.parent_ = parent;
    parent->children_.push_back(&transform);
    object.activeInHierarchy_ = parent->GetGameObject().activeInHierarchy_;
    parent->NotifyChildrenChanged();
  } else {
    AddRoot(transform);
  }
  return object;
}

void Engine::AddRoot(Transform& transform) {
  transform.rootSlot_ = static_cast<int32_t>(roots_.size());
  roots_.push_back(&transform);
}

// Leaves a null entry instead of shifting the others, as the per-frame lists do. Does nothing for
// a transform that is not a root.
void Engine::RemoveRoot(Transform& transform) {
  if (transform.rootSlot_ < 0) return;
  roots_[static_cast<size_t>(transform.rootSlot_)] = nullptr;
  transform.rootSlot_ = -1;
  ++rootHoles_;
}

// Squeezes out the holes before returning, so callers see no null entries. The result is the live
// vector: code that runs callbacks has to copy it first, as DestroyAllObjects does.
std::vector<Transform*>& Engine::Roots() {
  if (rootHoles_ > 0) {
    size_t out = 0;
    for (Transform* root : roots_) {
      if (!root) continue;
      root->rootSlot_ = static_cast<int32_t>(out);
      roots_[out++] = root;
    }
    roots_.resize(out);
    rootHoles_ = 0;
  }
  return roots_;
}

std::vector<GameObject*> Engine::RootObjects() {
  std::vector<GameObject*> out;
  for (Transform* root : Roots()) {
    if (!root->GetGameObject().destroyed_) out.push_back(&root->GetGameObject());
  }
  return out;
}

std::vector<GameObject*> Engine::AllObjects(bool includeInactive) {
  std::vector<GameObject*> out;
  auto visit = [&](auto& self, GameObject& object) -> void {
    // Skipping an inactive object skips its whole subtree, which is correct because nothing below
    // it can be active in the hierarchy. The result lists parents before their children.
    if (object.destroyed_ || (!includeInactive && !object.activeInHierarchy_)) return;
    out.push_back(&object);
    for (Transform* child : object.transform_->children_) self(self, child->GetGameObject());
  };
  for (Transform* root : Roots()) visit(visit, root->GetGameObject());
  return out;
}

// Finds only objects active in the hierarchy. "A/B/C" looks for a root "A" and then for "B/C"
// below it, trying the next root of that name if the path is not found. A plain name matches at
// any depth, first in hierarchy order.
GameObject* Engine::Find(std::string_view nameOrPath) {
  size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (GameObject* root : RootObjects()) {
      if (root->GetName() != rootName || !root->activeInHierarchy_) continue;
      Transform* found = root->GetTransform().Find(nameOrPath.substr(slash + 1));
      if (found && found->GetGameObject().activeInHierarchy_) return &found->GetGameObject();
    }
    return nullptr;
  }
  for (GameObject* object : AllObjects(false)) {
    if (object->GetName() == nameOrPath) return object;
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) {
  for (GameObject* object : AllObjects(false)) {
    if (object->CompareTag(tag)) return object;
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  for (GameObject* object : AllObjects(false)) {
    if (object->CompareTag(tag)) out.push_back(object);
  }
  return out;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  if (object.GetTransform().GetParent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects: '" + object.GetName() + "' has a parent");
    return;
  }
  // Only marks the root. DestroyAllObjects tests roots alone, so the whole tree below stays with
  // it.
  object.dontDestroyOnLoad_ = true;
}

// ---- destruction ----

void Engine::Destroy(GameObject& object) {
  // Asking twice queues the object once. It stays usable until ProcessDeferredDestroys, though
  // RunStart no longer starts its components.
  if (object.pendingDestroy_ || object.destroyed_) return;
  object.pendingDestroy_ = true;
  if (object.transform_->isRect_) object.transform_->RectPlaceChanged();  // it leaves its parent's layout
  destroyObjects_.emplace_back(&object);
}

void Engine::Destroy(Component& component) {
  if (&component == &component.GetGameObject().GetTransform()) {
    Log::Error("Cannot destroy the Transform of '" + component.GetName() + "'; destroy the object instead");
    return;
  }
  if (component.pendingDestroy_ || component.destroyed_) return;
  component.pendingDestroy_ = true;
  destroyComponents_.emplace_back(&component);
}

void Engine::ProcessDeferredDestroys() {
  // Components first (they were asked for on objects that may stay), then objects; repeat while
  // OnDestroy handlers ask for more.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<Ref<Component>> components;
    // Swapped out because the handlers run below may queue further components; those are taken in
    // the next round.
    components.swap(destroyComponents_);
    for (const Ref<Component>& ref : components) {
      // The Ref is empty when the component was freed in the meantime, for instance together with
      // its object.
      if (Component* component = ref.Get()) DestroyImmediate(*component);
    }
    std::vector<Ref<GameObject>> objects;
    objects.swap(destroyObjects_);
    for (const Ref<GameObject>& ref : objects) {
      if (GameObject* object = ref.Get()) DestroyImmediate(*object);
    }
  }
}

void Engine::DestroyImmediate(Component& component) {
  GameObject& object = component.GetGameObject();
  if (&component == &object.GetTransform()) {
    Log::Error("Cannot destroy the Transform of '" + component.GetName() + "'; destroy the object instead");
    return;
  }
  if (component.destroyed_) return;
  // Set before any callback, so a nested DestroyImmediate returns at once and Refresh leaves the
  // component alone.
  component.destroyed_ = true;
  DrawEpoch::Advance();
  Ref<Component> alive(component);
  routines_.StopAllOwnedBy(component);
  if (component.enabledState_) {
    component.enabledState_ = false;
    RemoveFromLists(component);
    GuardedComponentCall(alive.Id(), "OnDisable", [&] { component.OnDisable(); });
  }
  if (component.awoken_) GuardedComponentCall(alive.Id(), "OnDestroy", [&] { component.OnDestroy(); });
  // Stopped a second time because OnDisable or OnDestroy may have started routines.
  routines_.StopAllOwnedBy(component);
  RemoveFromLists(component);
  if (object.destroyed_) return;  // the object's destruction frees it
  auto& components = object.components_;
  // Searched only now, since the callbacks may have changed the vector. The erase frees the
  // component, so nothing may use the reference after it.
  auto it = std::find_if(components.begin(), components.end(),
                         [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
  if (it != components.end()) components.erase(it);
}

void Engine::DestroyImmediate(GameObject& root) {
  if (root.destroyed_) return;
  std::vector<GameObject*> subtree;
  auto collect = [&subtree](auto& self, GameObject& object) -> void {
    subtree.push_back(&object);
    for (Transform* child : object.transform_->children_) self(self, child->GetGameObject());
  };
  collect(collect, root);
  DrawEpoch::Advance();
  // The whole subtree is marked before the first callback. From then on a handler's Destroy on one
  // of these objects is ignored, and NewObject refuses them as parents, so the collected pointers
  // stay valid.
  for (GameObject* object : subtree) object->destroyed_ = true;

  // OnDisable of everything enabled, routines stopped.
  for (GameObject* object : subtree) {
    // A separate pass from OnDestroy: all enabled components of the subtree get OnDisable before
    // the first OnDestroy here.
    for (size_t i = 1; i < object->components_.size(); ++i) {
      Component& component = *object->components_[i];
      routines_.StopAllOwnedBy(component);
      if (component.enabledState_) {
        component.enabledState_ = false;
        RemoveFromLists(component);
        GuardedComponentCall(component.GetObjectId(), "OnDisable", [&] { component.OnDisable(); });
      }
    }
  }
  // OnDestroy, parents before children.
  for (GameObject* object : subtree) {
    for (size_t i = 1; i < object->components_.size(); ++i) {
      Component& component = *object->components_[i];
      // A handler may have destroyed this component by itself already. Its memory is still held,
      // because that path leaves freeing to the object.
      if (component.destroyed_) continue;
      component.destroyed_ = true;
      if (component.awoken_ && component.receivesCallbacks_) {
        GuardedComponentCall(component.GetObjectId(), "OnDestroy", [&] { component.OnDestroy(); });
      }
      routines_.StopAllOwnedBy(component);
      RemoveFromLists(component);
    }
  }
  // Detach the subtree from the hierarchy, then free it (children first).
  Transform& transform = root.GetTransform();
  if (Transform* parent = transform.parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &transform));
    transform.parent_ = nullptr;
    // A parent that is itself being destroyed gets no notice of the change.
    if (!parent->GetGameObject().destroyed_) parent->NotifyChildrenChanged();
  } else {
    RemoveRoot(transform);
  }
  // Reversing the parents-first order frees children before their parents.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) FreeObject(**it);
}

void Engine::FreeObject(GameObject& object) {
  size_t index = object.storageIndex_;
  std::unique_ptr<GameObject> owned = std::move(objects_[index]);
  if (index + 1 != objects_.size()) {
    // The last object fills the gap, so freeing needs no shifting. With five objects and index 1,
    // the object from slot 4 moves to slot 1 and its storageIndex_ becomes 1. Storage order is
    // therefore not creation order.
    objects_[index] = std::move(objects_.back());
    objects_[index]->storageIndex_ = index;
  }
  objects_.pop_back();
  // The destructor runs only after the vector and the indices are consistent again.
  owned.reset();
}

void Engine::DestroyAllObjects(bool keepDontDestroyOnLoad) {
  // Snapshot the roots: destruction callbacks may create or destroy objects.
  std::vector<Ref<GameObject>> roots;
  for (Transform* root : Roots()) {
    GameObject& object = root->GetGameObject();
    if (!keepDontDestroyOnLoad || !object.dontDestroyOnLoad_) roots.emplace_back(&object);
  }
  for (const Ref<GameObject>& ref : roots) {
    if (GameObject* object = ref.Get()) DestroyImmediate(*object);
  }
  if (!keepDontDestroyOnLoad) {
    // Objects made by OnDestroy handlers during teardown go too.
    while (!objects_.empty()) {
      // Goes up to the root because destroying it takes the whole tree along, instead of cutting
      // out one child at a time.
      Transform& root = objects_.back()->GetTransform().Root();
      DestroyImmediate(root.GetGameObject());
    }
    destroyObjects_.clear();
    destroyComponents_.clear();
    startQueue_.clear();
  }
}

// ---- copies ----

GameObject& Engine::CloneTree(const GameObject& original, Transform* parent,
                              std::unordered_map<ObjectId, ObjectId>& map, std::vector<GameObject*>& made) {
  // Taken first: the copy may be placed under the original itself.
  const std::vector<Transform*> sourceChildren = original.GetTransform().children_;
  GameObject& copy = NewObject(original.GetName(), parent);
  made.push_back(&copy);
  copy.tag_ = original.tag_;
  copy.layer_ = original.layer_;
  copy.activeSelf_ = original.activeSelf_;
  // NewObject took over the parent's flag without knowing activeSelf_, so it is corrected here. A
  // copy of an inactive original under an active parent gets false, and no callback is due yet.
  copy.activeInHierarchy_ = original.activeSelf_ && (!parent || parent->GetGameObject().activeInHierarchy_);
  // Pairs each original's id with its copy's id; Instantiate uses the pairs to redirect Refs
  // within the copied tree.
  map[original.GetObjectId()] = copy.GetObjectId();

  // The Transform: a subclass (RectTransform) is cloned and swapped in; a plain one copies its values.
  const Transform& sourceTransform = original.GetTransform();
  // ComponentTypeInfoOf has one static object per type, so comparing addresses tells whether this
  // is a plain Transform.
  if (sourceTransform.typeInfo_ != &ComponentTypeInfoOf<Transform>()) {
    std::unique_ptr<Component> clone = sourceTransform.Clone();
    if (dynamic_cast<Transform*>(clone.get())) {
      copy.ReplaceTransform(std::unique_ptr<Transform>(static_cast<Transform*>(clone.release())),
                            *sourceTransform.typeInfo_);
    } else {
      Log::Error("Cannot copy the " + std::string(sourceTransform.GetTypeName()) + " of '" + original.GetName() + "'");
    }
  }
  // Fetched only now, because ReplaceTransform may have put another Transform in place.
  Transform& transform = copy.GetTransform();
  transform.localPosition_ = sourceTransform.localPosition_;
  transform.localRotation_ = sourceTransform.localRotation_;
  transform.localScale_ = sourceTransform.localScale_;
  map[sourceTransform.GetObjectId()] = transform.GetObjectId();

  for (size_t i = 1; i < original.components_.size(); ++i) {
    const Component& source = *original.components_[i];
    if (source.destroyed_) continue;
    std::unique_ptr<Component> clone = source.Clone();
    if (!clone) {
      Log::Error("Cannot copy the component " + std::string(source.GetTypeName()) + " of '" + original.GetName() +
                 "': it is not copyable and does not override Clone");
      continue;
    }
    clone->typeInfo_ = source.typeInfo_;
    map[source.GetObjectId()] = clone->GetObjectId();
    copy.Attach(std::move(clone), *source.typeInfo_);
  }
  for (Transform* child : sourceChildren) {
    // Walks the list taken at the start. When an object is copied under itself, the live list
    // would already contain the copy, and the recursion would not end.
    if (!child->GetGameObject().destroyed_) CloneTree(child->GetGameObject(), &transform, map, made);
  }
  return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
  std::unordered_map<ObjectId, ObjectId> map;
  std::vector<GameObject*> made;
  GameObject* root;
  {
    // Has to be open while CloneTree copies the components, and Apply has to come before the first
    // callback, so that Awake sees Refs to the copies and not to the originals.
    RefRemapScope remap;
    root = &CloneTree(original, parent, map, made);
    remap.Apply(map);
  }
  // Only the root is renamed: "Crate" gives "Crate(Clone)", while its children keep their names.
  root->SetName(original.GetName() + "(Clone)");
  // Lifecycle after all references are in place, in hierarchy order.
  std::vector<Ref<Component>> introduced;
  for (GameObject* object : made) {
    // Held as Refs because one copy's Awake may destroy another. The raw pointers in `made` are
    // used only before callbacks begin.
    for (size_t i = 1; i < object->components_.size(); ++i) introduced.emplace_back(object->components_[i].get());
  }
  Ref<GameObject> result(root);
  for (const Ref<Component>& ref : introduced) {
    // Each component gets Awake and OnEnable before the next one's Awake. Start waits for
    // RunStart, and on an inactive copy nothing runs until it is activated.
    if (Component* component = ref.Get()) Refresh(*component);
  }
  assert(result && "an Awake destroyed the copy it belongs to at once");
  return *root;
}

}  // namespace engine

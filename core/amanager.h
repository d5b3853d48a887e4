// AManager<T, Interfaces...>: the base of the game's singleton managers.
//
// A manager is a component; `T::Instance()` finds the registered one or makes it. Registration rules:
//   1. When a manager component awakes (placed in a scene, or made by Create): with no live instance
//      of T registered, it runs Init (unless already initialized) and registers itself. If another
//      live instance is registered, its own object is destroyed (at the end of the frame: the first
//      registered manager wins) and the registration stays with the first.
//   2. Instance(): Create() when no live instance is registered (none, or its object was destroyed).
//   3. Create(): a new empty object named exactly as the type ("ConfigManager") with a T on it; that
//      component is registered.
//   4. When the registered manager is destroyed, the registration is cleared.
//   5. Destroy(immediate): destroys the registered manager's object (at once or at the end of the
//      frame) and clears the registration.
//   6. Exist(): true while a live instance is registered; code that must not create a manager as a
//      side effect (teardown, analytics on exit) tests it before touching Instance().
// `Init` marks the object to survive scene loads when `DontDOnLoad()` is true; managers that do not
// survive go with their scene and are made afresh on the next Instance() (unless the new scene holds one).
//
// The registration is a weak handle, so it reads "none" once the object is gone, even after its engine
// has been torn down. Instance() creates in the current engine (engine::Engine::Current()).
//
// Interfaces: a manager that code below it must reach (code that may not include the manager's header)
// lists the interfaces it implements after T, `class SoundManager : public AManager<SoundManager,
// ISoundPlayer>, public ISoundPlayer`; while it is the registered instance it is what
// `game::Find<ISoundPlayer>()` returns (core/interface_registry.h), and it is withdrawn when its
// registration is cleared (rule 4 and 5).
//
// Derived managers that override Awake or OnDestroy call the base version first. Inside a manager,
// write engine::Destroy(...) for the engine's Destroy: the static Destroy(bool) of this class hides it.
#pragma once

#include <cassert>
#include <string>

#include "core/interface_registry.h"
#include "engine/core/engine.h"
#include "engine/core/type_name.h"

namespace game {

template <typename T, typename... Interfaces>
class AManager : public engine::Component {
 public:
  // True when a live instance of T is registered.
  static bool Exist() { return static_cast<bool>(instance_); }

  // The registered instance; creates one when there is none.
  static T& Instance() {
    if (!instance_) Create();
    return *instance_.Get();
  }

  // Destroys the registered instance's object (at once when `immediate`, else at the end of the
  // frame) and clears the registration. Does nothing when none is registered.
  static void Destroy(bool immediate) {
    if (T* instance = instance_.Get()) {
      Unregister(*instance);
      engine::GameObject& object = instance->GetGameObject();
      if (immediate) {
        engine::DestroyImmediate(object);
      } else {
        engine::Destroy(object);
      }
    }
    instance_ = nullptr;
  }

  // Empty: callers use T::Instance().StartUp() only to make sure the manager exists.
  virtual void StartUp() {}

  bool IsInitialized() const { return initialized_; }

 protected:
  // Whether the manager's object survives the loading of another scene. False in the base.
  virtual bool DontDOnLoad() const { return false; }

  // One-time set-up; overrides call the base first.
  virtual void Init() {
    if (DontDOnLoad()) engine::DontDestroyOnLoad(GetGameObject());
    initialized_ = true;
  }

  void Awake() override {
    T* self = static_cast<T*>(this);
    if (!instance_) {
      if (!initialized_) Init();
      Register(*self);
    } else if (instance_.Get() != self) {
      engine::Destroy(GetGameObject());
    }
  }

  void OnDestroy() override {
    if (instance_.Get() == static_cast<T*>(this)) Unregister(*static_cast<T*>(this));
  }

  // Makes a new object named as the type, adds T (which registers itself) and registers it.
  static T* Create() {
    engine::Engine* engine = engine::Engine::Current();
    assert(engine && "AManager::Create needs a live engine");
    engine::GameObject& object = engine->CreateObject(std::string(engine::TypeName<T>()));
    T& manager = object.AddComponent<T>();
    Register(manager);
    return &manager;
  }

  // True once Init has run on this object.
  bool initialized_ = false;

 private:
  static void Register(T& manager) {
    instance_ = &manager;
    (Provide<Interfaces>(manager), ...);
  }
  static void Unregister(T& manager) {
    (Withdraw<Interfaces>(static_cast<const Interfaces&>(manager)), ...);
    instance_ = nullptr;
  }

  static inline engine::Ref<T> instance_;
};

}  // namespace game

// The interface registry: how game code finds a manager it may not name.
//
// Managers are reached through `T::Instance()` (core/amanager.h) by code that sits above them. Code
// lower in the layers must not include the manager's header (the puzzle mechanics cannot see the
// configuration manager in content/, the main scene controller in flow/ or the sound manager in fx/),
// so that code declares the small interface it needs next to itself, and the manager implementing it
// is registered for it while it lives. The code that needs it asks, and does without when nobody is
// registered (which is also how it runs in tests and in tools):
//
//   // puzzle/puzzle_config.h: the interface, owned by the code that uses it
//   class IPuzzleConfig { ... };
//
//   // content/config_manager.h: the manager names the interfaces it serves in its base
//   class ConfigManager : public AManager<ConfigManager, IPuzzleConfig>, public IPuzzleConfig { ... };
//
//   // puzzle code: ask, and test for none
//   if (const IPuzzleConfig* config = game::Find<IPuzzleConfig>()) ...
//
// AManager registers the manager for each listed interface when it becomes the registered instance and
// withdraws it when it is destroyed, so a manager needs no code of its own for this. Anything else
// (the app's device adapters, a test's recorder) registers with a `Provision<I>` that lives as long as
// it should be found, or with `Provide`/`Withdraw`.
//
// One provider per interface; the latest `Provide` wins. A component provider is held by a weak handle
// as well, so it reads as none once its object is gone, even when its engine was torn down without
// the manager's OnDestroy. Everything runs on the main thread.
#pragma once

#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

namespace interface_registry_detail {
template <typename I>
struct Slot {
  I* provider = nullptr;
  engine::Ref<engine::Component> owner;  // the provider as a component, when it is one
  bool isComponent = false;
};
template <typename I>
inline Slot<I> slot;
}  // namespace interface_registry_detail

// The provider registered for interface I, or null.
template <typename I>
I* Find() {
  auto& slot = interface_registry_detail::slot<I>;
  if (slot.isComponent && !slot.owner) slot = {};
  return slot.provider;
}

// Registers `provider` for interface I (not owned), replacing any other. A component provider is
// dropped by Find once it is destroyed; any other must be withdrawn before it goes.
template <typename I, typename Impl>
requires std::is_convertible_v<Impl*, I*>
void Provide(Impl& provider) {
  auto& slot = interface_registry_detail::slot<I>;
  slot.provider = &provider;
  if constexpr (std::is_base_of_v<engine::Component, Impl>) {
    slot.owner = engine::Ref<engine::Component>(static_cast<engine::Component&>(provider));
    slot.isComponent = true;
  } else {
    slot.owner = nullptr;
    slot.isComponent = false;
  }
}

// Clears the registration for I when `provider` is the registered one.
template <typename I>
void Withdraw(const I& provider) {
  auto& slot = interface_registry_detail::slot<I>;
  if (slot.provider == &provider) slot = {};
}

// Registers a provider for I while it lives; at its end the registration it replaced comes back
// (unless another was made meanwhile). For tests and for adapters the app owns.
template <typename I>
class Provision {
 public:
  template <typename Impl>
  explicit Provision(Impl& provider) : previous_(interface_registry_detail::slot<I>), provider_(&provider) {
    Provide<I>(provider);
  }
  ~Provision() {
    auto& slot = interface_registry_detail::slot<I>;
    if (slot.provider == provider_) slot = previous_;
  }
  Provision(const Provision&) = delete;
  Provision& operator=(const Provision&) = delete;

 private:
  interface_registry_detail::Slot<I> previous_;
  I* provider_;
};

}  // namespace game

/*
 * Checks that an interface lookup returns the current provider or null, never one that has gone.
 * Managers register themselves, components are provided by hand, and plain objects are held by
 * scoped provisions. The registry is shared by the whole process, so each test has to end with
 * nothing registered.
 */
#include "core/interface_registry.h"

#include <gtest/gtest.h>

#include "core/amanager.h"
#include "engine/core/engine.h"

namespace {

// An interface code below a manager needs, and a manager serving it.
class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual int Greet() const = 0;
};

// No test calls Provide for this class. The interface given as the second template argument is
// enough for it to be found once Instance() has run.
class GreeterManager : public game::AManager<GreeterManager, IGreeter>, public IGreeter {
 public:
  int Greet() const override { return 7; }
};

class GreeterComponent : public engine::Component, public IGreeter {
 public:
  int Greet() const override { return 5; }
};

// This one is no component, so no game object's end can clear it. It has to be withdrawn or held
// by a Provision before it is destroyed.
struct PlainGreeter : IGreeter {
  explicit PlainGreeter(int greeting) : value(greeting) {}
  int Greet() const override { return value; }
  int value;
};

}  // namespace

TEST(InterfaceRegistry, AManagerIsFoundWhileItIsTheRegisteredInstance) {
  EXPECT_EQ(game::Find<IGreeter>(), nullptr);
  {
    engine::Engine engine;
    GreeterManager& manager = GreeterManager::Instance();
    ASSERT_EQ(game::Find<IGreeter>(), &manager);
    EXPECT_EQ(game::Find<IGreeter>()->Greet(), 7);

    // A duplicate does not take the registration.
    engine.CreateObject("second").AddComponent<GreeterManager>();
    EXPECT_EQ(game::Find<IGreeter>(), &manager);
    engine.Step(0.1);
    EXPECT_EQ(game::Find<IGreeter>(), &manager);

    GreeterManager::Destroy(/*immediate=*/false);
    EXPECT_EQ(game::Find<IGreeter>(), nullptr) << "withdrawn with the registration, before the object goes";
    engine.Step(0.1);

    // Asking for the instance after a destroy makes a new manager, which registers again.
    GreeterManager::Instance();
    EXPECT_NE(game::Find<IGreeter>(), nullptr);
  }
  EXPECT_EQ(game::Find<IGreeter>(), nullptr) << "the engine's teardown destroyed the manager";
}

TEST(InterfaceRegistry, AComponentProviderReadsNoneOnceItsObjectIsGone) {
  engine::Engine engine;
  engine::GameObject& object = engine.CreateObject("greeter");
  GreeterComponent& greeter = object.AddComponent<GreeterComponent>();
  game::Provide<IGreeter>(greeter);  // never withdrawn
  EXPECT_EQ(game::Find<IGreeter>(), &greeter);
  engine.DestroyImmediate(object);
  EXPECT_EQ(game::Find<IGreeter>(), nullptr);
}

TEST(InterfaceRegistry, ProvisionsNestAndGiveBackWhatTheyReplaced) {
  PlainGreeter outer(1), inner(2), other(3);
  {
    game::Provision<IGreeter> first(outer);
    EXPECT_EQ(game::Find<IGreeter>()->Greet(), 1);
    {
      game::Provision<IGreeter> second(inner);
      EXPECT_EQ(game::Find<IGreeter>()->Greet(), 2);
    }
    EXPECT_EQ(game::Find<IGreeter>()->Greet(), 1);
    {
      // `other` takes over while this provision is alive. When the provision ends, its own
      // provider is no longer the registered one, so it does not bring `outer` back.
      game::Provision<IGreeter> third(inner);
      game::Provide<IGreeter>(other);
    }
    EXPECT_EQ(game::Find<IGreeter>()->Greet(), 3) << "a later registration is not undone by an older provision";
    game::Withdraw<IGreeter>(inner);
    EXPECT_EQ(game::Find<IGreeter>()->Greet(), 3) << "only the registered provider is withdrawn";
    game::Withdraw<IGreeter>(other);
    // Withdrawing leaves nothing registered, although `first` is still alive: only the end of a
    // provision restores an earlier provider.
    EXPECT_EQ(game::Find<IGreeter>(), nullptr);
  }
  EXPECT_EQ(game::Find<IGreeter>(), nullptr);
}

// Object identity and the registry behind weak handles.
//
// Every engine object (game objects and components) derives from `Object`, which takes a slot in the
// process-wide `ObjectRegistry` (a SlotPool) when it is constructed and gives it back when it is destroyed. A slot
// carries a generation that is bumped on release, so an `ObjectId` (slot index + generation) taken from
// an object resolves to that object while it lives and to null afterwards, even if the slot has been
// reused since. `Ref<T>` (engine/core/ref.h) is the typed handle built on it.
//
// The registry is the one deliberate process-wide table of the engine: it holds no engine state, only
// "which id is alive", so handles kept in static storage (the managers' registrations) stay safe to read
// after an engine is gone. Like everything in the engine it is used from the main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/containers/slot_pool.h"

namespace engine {

class Object;

// Slot index + generation. Generation 0 never names a live object, so a default id is "none".
using ObjectId = SlotId;

class ObjectRegistry {
 public:
  // The live object of `id`, or null when it is none or its object was destroyed.
  static Object* Resolve(ObjectId id) {
    Object* const* object = slots_.Find(id);
    return object ? *object : nullptr;
  }
  // Number of objects alive in the process (for leak checks in tests).
  static size_t LiveCount() { return slots_.TakenCount(); }

 private:
  friend class Object;
  static ObjectId Register(Object* object) {
    const ObjectId id = slots_.Acquire();
    slots_[id.index] = object;
    return id;
  }
  static void Unregister(ObjectId id) { slots_.Erase(id); }

  static inline SlotPool<Object*> slots_;
};

// Base of game objects and components: gives each a unique, checkable identity.
class Object {
 public:
  Object() : id_(ObjectRegistry::Register(this)) {}
  // A copy is a new object with its own identity; nothing of the id is copied.
  Object(const Object&) : id_(ObjectRegistry::Register(this)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { ObjectRegistry::Unregister(id_); }

  ObjectId GetObjectId() const { return id_; }

 private:
  ObjectId id_;
};

}  // namespace engine

template <>
struct std::hash<engine::ObjectId> {
  size_t operator()(const engine::ObjectId& id) const noexcept {
    return std::hash<uint64_t>{}((uint64_t(id.generation) << 32) | id.index);
  }
};

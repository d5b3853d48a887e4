// Object identity and the registry behind weak handles.
//
// Every engine object (game objects and components) derives from `Object`, which takes a slot in the
// process-wide `ObjectRegistry` when it is constructed and gives it back when it is destroyed. A slot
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

namespace engine {

class Object;

// Slot index + generation. Generation 0 never names a live object, so a default id is "none".
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool IsNone() const { return generation == 0; }
  bool operator==(const ObjectId&) const = default;
};

class ObjectRegistry {
 public:
  // The live object of `id`, or null when it is none or its object was destroyed.
  static Object* Resolve(ObjectId id) {
    if (id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  // Number of objects alive in the process (for leak checks in tests).
  static size_t LiveCount() { return slots_.size() - free_.size(); }

 private:
  friend class Object;
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);

  static inline std::vector<Slot> slots_;
  static inline std::vector<uint32_t> free_;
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

// Ref<T>: a weak handle to a game object or component.
//
// A Ref holds the target's ObjectId (slot index + generation), never a pointer, so it cannot dangle:
// once the target is destroyed, `Get()` returns null and the Ref compares equal to nullptr. Code tests a
// Ref like the design's "none" (never set) and "gone" (destroyed) alike: `if (!ref) ...`.
//
//   engine::Ref<Transform> target = &someTransform;
//   if (Transform* t = target.Get()) t->SetPosition(...);
//
// Copies of object trees (Instantiate) remap Refs: while a copy is being made, every Ref that is copied
// is noted, and afterwards each one that points into the original tree is pointed at the matching
// object of the copy. Components therefore get correct internal references without writing any code,
// as long as they hold Refs (raw pointers are copied as they are).
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/object.h"

namespace engine {

class RefBase;

// Active while an object tree is copied: collects the Refs copied meanwhile and patches them at the end.
// Only the engine's Instantiate opens one.
class RefRemapScope {
 public:
  RefRemapScope();
  ~RefRemapScope();
  RefRemapScope(const RefRemapScope&) = delete;
  RefRemapScope& operator=(const RefRemapScope&) = delete;

  // Points every noted Ref whose target is a key of `map` at the mapped object, then stops noting.
  void Apply(const std::unordered_map<ObjectId, ObjectId>& map);

  static RefRemapScope* Active() { return active_; }

 private:
  friend class RefBase;
  void Note(RefBase* ref) { refs_.insert(ref); }
  void Forget(RefBase* ref) { refs_.erase(ref); }

  std::unordered_set<RefBase*> refs_;
  RefRemapScope* previous_ = nullptr;
  // Defined inline and constant-initialised, so no TLS wrapper or init function is involved: with
  // those, GCC 12's sanitizer null check on the access reads stale flags once the linker relaxes the
  // TLS access (a false "load of null pointer" under -fsanitize=undefined).
  static inline thread_local constinit RefRemapScope* active_ = nullptr;
};

// Untyped part of Ref<T>; holds the id and takes part in remapping.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(ObjectId id) : id_(id) {}
  RefBase(const RefBase& other) : id_(other.id_) { NoteIfCopying(); }
  RefBase& operator=(const RefBase& other) {
    id_ = other.id_;
    NoteIfCopying();
    return *this;
  }
  ~RefBase() {
    if (RefRemapScope* scope = RefRemapScope::Active()) scope->Forget(this);
  }

  ObjectId Id() const { return id_; }
  // True while the target lives.
  bool IsAlive() const { return ObjectRegistry::Resolve(id_) != nullptr; }
  // True when the Ref was set to an object at some point (it may be gone by now).
  bool WasSet() const { return !id_.IsNone(); }

 protected:
  ObjectId id_;

 private:
  friend class RefRemapScope;
  void NoteIfCopying() {
    if (RefRemapScope* scope = RefRemapScope::Active(); scope && !id_.IsNone()) scope->Note(this);
  }
};

template <typename T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : RefBase(target ? static_cast<const Object*>(target)->GetObjectId() : ObjectId{}) {}
  Ref(T& target) : RefBase(static_cast<const Object&>(target).GetObjectId()) {}
  template <typename U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) : RefBase(other) {}

  // The target, or null once it is destroyed (or when the Ref was never set).
  T* Get() const { return static_cast<T*>(ObjectRegistry::Resolve(id_)); }
  T* operator->() const {
    T* target = Get();
    assert(target && "dereferencing a null or destroyed Ref");
    return target;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }

  // The target as U when it is one (dynamic_cast), else a null Ref.
  template <typename U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

  // Two Refs are equal when they resolve to the same live object; all dead or unset Refs are equal.
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
};

}  // namespace engine

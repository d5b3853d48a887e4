// Event<Args...>: a multicast callback list, like a .NET delegate.
//
// Handlers run in the order they were added; adding the same handler twice makes it run twice. A
// handler is removed either by the token its `Add` returned or, for a member function bound to an
// object, by that identity (object + member function), which removes the most recently added matching
// one, as delegate removal does.
//
// `Invoke` works on the list as it was when the call started: a handler added during a call first runs
// in the next call, and a handler removed during a call by an earlier handler still runs in this one.
// That makes it safe for a handler to remove itself ("a subscriber that expects one report"), to add or
// remove others, to invoke the same event again, and even to destroy the object that owns the event.
//
// The list is copy-on-write: `Invoke` takes a reference-counted snapshot (no copy, no allocation) and
// a change made while a snapshot is held copies the list first. Main thread only; not thread-safe.
// An object bound with `Add(obj, &Class::Method)` must remove itself (or be removed) before it dies.
// A handler that throws is logged ("Exception in an event handler: ...", engine/core/guarded_call.h)
// and the call goes on with the next one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/guarded_call.h"

namespace engine {

// Names one subscription of one event; the default token names none.
class EventToken {
 public:
  EventToken() = default;
  bool IsValid() const { return id_ != 0; }
  bool operator==(const EventToken&) const = default;

 private:
  template <typename... Args>
  friend class Event;
  explicit EventToken(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = EventToken;

  // Appends `handler`; an empty std::function is ignored and gets the invalid token.
  Token Add(Handler handler) {
    if (!handler) return Token();
    Entry entry;
    entry.handler = std::move(handler);
    return Append(std::move(entry));
  }

  // Appends `(object->*method)(args...)`, removable later by `Remove(object, method)`.
  template <typename T, typename Method>
  Token Add(T* object, Method method) requires std::is_member_function_pointer_v<Method> &&
      std::is_invocable_v<Method, T*, Args...> {
    Entry entry;
    entry.handler = [object, method](Args... args) { std::invoke(method, object, std::forward<Args>(args)...); };
    entry.identity = MakeIdentity(object, method);
    return Append(std::move(entry));
  }

  // Removes the subscription `token` names. Returns false when it is not (or no longer) in the list.
  bool Remove(Token token) {
    if (!token.IsValid() || !handlers_) return false;
    for (std::size_t i = 0; i < handlers_->size(); ++i) {
      if ((*handlers_)[i].id == token.id_) {
        EraseAt(i);
        return true;
      }
    }
    return false;
  }

  // Removes the most recently added handler bound to this object and member function. Returns false
  // when there is none.
  template <typename T, typename Method>
  bool Remove(T* object, Method method) requires std::is_member_function_pointer_v<Method> {
    if (!handlers_) return false;
    const Identity identity = MakeIdentity(object, method);
    for (std::size_t i = handlers_->size(); i-- > 0;) {
      if ((*handlers_)[i].identity == identity) {
        EraseAt(i);
        return true;
      }
    }
    return false;
  }

  Token operator+=(Handler handler) { return Add(std::move(handler)); }
  bool operator-=(Token token) { return Remove(token); }

  // Calls every handler of the list as it is now, in order (see the header for changes made meanwhile).
  void Invoke(Args... args) const {
    // Hold the snapshot locally: after this line nothing touches `this`, which a handler may destroy.
    const std::shared_ptr<const List> snapshot = handlers_;
    if (!snapshot) return;
    for (const Entry& entry : *snapshot) {
      GuardedCall([&] { entry.handler(args...); }, [] { return std::string("an event handler"); });
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

  bool HasSubscribers() const { return handlers_ && !handlers_->empty(); }
  std::size_t Count() const { return handlers_ ? handlers_->size() : 0; }
  // Removes every handler; a call in progress still finishes its snapshot.
  void Clear() { handlers_.reset(); }

 private:
  // Who a member-function handler is: the object's address, the member pointer's type and its bytes.
  // Member pointers of different classes cannot be compared directly, so their representation is
  // compared instead; on the Itanium ABI that is the function address (or vtable slot) and an offset.
  struct Identity {
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};

    bool operator==(const Identity& other) const {
      return object == other.object && type != nullptr && other.type != nullptr && *type == *other.type &&
             bytes == other.bytes;
    }
  };

  struct Entry {
    Handler handler;
    Identity identity;  // type == nullptr for handlers added as plain callables
    uint64_t id = 0;
  };
  using List = std::vector<Entry>;

  template <typename T, typename Method>
  static Identity MakeIdentity(T* object, Method method) {
    static_assert(sizeof(Method) <= sizeof(Identity::bytes), "unexpected member function pointer size");
    Identity identity;
    identity.object = static_cast<const void*>(object);
    identity.type = &typeid(Method);
    std::memcpy(identity.bytes.data(), &method, sizeof(Method));
    return identity;
  }

  Token Append(Entry entry) {
    entry.id = ++lastId_;
    const Token token(entry.id);
    Mutable().push_back(std::move(entry));
    return token;
  }

  void EraseAt(std::size_t index) {
    List& list = Mutable();
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
  }

  // The list, made private to this event first when a call in progress (or a copy of the event)
  // still shares it.
  List& Mutable() {
    if (!handlers_) {
      handlers_ = std::make_shared<List>();
    } else if (handlers_.use_count() > 1) {
      handlers_ = std::make_shared<List>(*handlers_);
    }
    return *handlers_;
  }

  std::shared_ptr<List> handlers_;
  uint64_t lastId_ = 0;
};

}  // namespace engine

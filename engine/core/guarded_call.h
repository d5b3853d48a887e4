// Guarded calls: game code that throws inside a frame does not end the frame.
//
// The engine calls game code from inside the frame: component callbacks (Awake, OnEnable, Start,
// Update, LateUpdate, OnDisable, OnDestroy, OnApplicationPause), pointer handlers, tween and sequence
// callbacks, event handlers, frame systems and scene builders. An exception escaping one of them is
// caught where the engine made the call and logged as an error that names the callback and, for a
// component, its object and type:
//
//   Exception in Update of 'Puzzle' (Prismora): <what()>
//   Exception in a tween's completion callback on 'Button': <what()>
//
// The engine then goes on as if the callback had returned: the component's lifecycle state is what it
// would have been (it still starts, updates and is destroyed as usual), the rest of the frame runs and
// so does the next one. The happy path costs nothing (no strings are made unless something throws).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/core/object.h"

namespace engine {

class Component;

// Logs the exception being handled (call only inside a catch block) as an error:
// "Exception in <callback>: <what()>" ("an unknown exception" for one that is not a std::exception).
void LogCallbackException(std::string_view callback) noexcept;

// "<callback> of '<object name>' (<component type>)" for the live component with id `component`, or
// "<callback> of a component destroyed meanwhile".
std::string DescribeComponentCallback(std::string_view callback, ObjectId component);

// Runs `call`; when it throws, logs the exception as the callback `describe()` names (a callable
// returning the description, so nothing is built on the happy path) and returns false.
template <typename Call, typename Describe>
bool GuardedCall(Call&& call, Describe&& describe) noexcept {
  try {
    std::forward<Call>(call)();
    return true;
  } catch (...) {
    try {
      LogCallbackException(std::forward<Describe>(describe)());
    } catch (...) {
      LogCallbackException("a callback");
    }
    return false;
  }
}

// GuardedCall for a callback of `component` named `callback` ("Update").
template <typename Call>
bool GuardedComponentCall(ObjectId component, std::string_view callback, Call&& call) noexcept {
  return GuardedCall(std::forward<Call>(call), [&] { return DescribeComponentCallback(callback, component); });
}

}  // namespace engine

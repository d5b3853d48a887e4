/*
 * Turns a caught exception into one logged error, and a component id into the text that names the
 * callback in it.
 */
#include "engine/core/guarded_call.h"

#include <exception>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace engine {

void LogCallbackException(std::string_view callback) noexcept {
  std::string reason = "an unknown exception";
  try {
    // Rethrows the exception being handled to recover its type; with none in flight this ends in
    // std::terminate.
    throw;
  } catch (const std::exception& error) {
    reason = error.what();
  } catch (...) {
  }
  try {
    Log::Error("Exception in " + std::string(callback) + ": " + reason);
  } catch (...) {
    // Nothing more can be done when even the log fails (out of memory).
  }
}

std::string DescribeComponentCallback(std::string_view callback, ObjectId component) {
  // Looked up by id because the callback may have destroyed its component before throwing.
  const auto* live = dynamic_cast<const Component*>(ObjectRegistry::Resolve(component));
  if (!live) return std::string(callback) + " of a component destroyed meanwhile";
  return std::string(callback) + " of '" + live->GetGameObject().GetName() + "' (" + std::string(live->GetTypeName()) +
         ")";
}

}  // namespace engine

/*
 * Hands out ids made of a slot index and a generation, reusing the most recently freed slot first.
 */
#include "engine/core/object.h"

namespace engine {

ObjectId ObjectRegistry::Register(Object* object) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = object;
  return {index, slots_[index].generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
  if (id.index >= slots_.size() || slots_[id.index].generation != id.generation) return;
  Slot& slot = slots_[id.index];
  slot.object = nullptr;
  // Skip 0 on wrap-around: it means "none".
  if (++slot.generation == 0) slot.generation = 1;
  // The slot goes back with a new generation: after {3, 1} is unregistered, the next Register
  // returns {3, 2}, and unregistering {3, 1} again does nothing.
  free_.push_back(id.index);
}

}  // namespace engine

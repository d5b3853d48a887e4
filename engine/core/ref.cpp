#include "engine/core/ref.h"

namespace engine {

RefRemapScope::RefRemapScope() : previous_(active_) { active_ = this; }

RefRemapScope::~RefRemapScope() {
  if (active_ == this) active_ = previous_;
}

void RefRemapScope::Apply(const std::unordered_map<ObjectId, ObjectId>& map) {
  // Stop noting first: the assignments below must not add to the set being walked.
  active_ = previous_;
  for (RefBase* ref : refs_) {
    auto it = map.find(ref->id_);
    if (it != map.end()) ref->id_ = it->second;
  }
  refs_.clear();
}

}  // namespace engine

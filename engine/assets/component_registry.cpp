/*
 * Holds the component types that documents can name and finds them by name or by C++ type. The
 * registry owns every type ever added, while its two maps point at the current ones. A type stores
 * only its base's type_index and asks the registry for the base on each use, which is how field
 * look-ups climb the inheritance chain.
 */
#include "engine/assets/component_registry.h"

#include <cassert>

#include "engine/log/log.h"

namespace engine {

// ---- ComponentType ----

const ComponentType* ComponentType::Base() const {
  if (!base_ || !registry_) return nullptr;
  const ComponentType* base = registry_->Find(*base_);
  // A type registered as its own base counts as having none.
  return base == this ? nullptr : base;
}

const FieldInfo* ComponentType::FindField(std::string_view name) const {
  // The chain is bounded so that a base cycle made by mistake cannot hang a look-up.
  int depth = 0;
  // The search starts at the type itself, so its own field hides a base's field of the same name.
  for (const ComponentType* type = this; type && depth < 16; type = type->Base(), ++depth) {
    for (const FieldInfo& field : type->fields_) {
      if (field.name == name) return &field;
    }
  }
  return nullptr;
}

std::vector<const FieldInfo*> ComponentType::AllFields() const {
  std::vector<const ComponentType*> chain;
  // Collected from derived to base, then walked backwards: a chain of A, B, C with C the root
  // gives C's fields first. Repeated names are all kept.
  for (const ComponentType* type = this; type && chain.size() < 16; type = type->Base()) chain.push_back(type);
  std::vector<const FieldInfo*> fields;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const FieldInfo& field : (*it)->fields_) fields.push_back(&field);
  }
  return fields;
}

Component& ComponentType::AddTo(GameObject& object) const {
  // Where asserts are compiled out, calling the empty factory throws std::bad_function_call, so
  // test IsAbstract first.
  assert(factory_ && "ComponentType::AddTo on an abstract type");
  return factory_(object);
}

// ---- ComponentRegistry ----

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry* registry = [] {
    // Never destroyed: static registrations and documents may use it until the very end of the process.
    auto* made = new ComponentRegistry();
    // Takes the new registry directly, because a call to Global() from in here would re-enter this
    // unfinished initialisation.
    RegisterBuiltinComponents(*made);
    return made;
  }();
  return *registry;
}

ComponentType& ComponentRegistry::Add(std::string_view name, std::type_index type, std::optional<std::type_index> base,
                                      std::vector<FieldInfo> fields, std::function<Component&(GameObject&)> factory,
                                      bool isTransform) {
  auto made = std::make_unique<ComponentType>();
  made->registry_ = this;
  made->name_ = std::string(name);
  made->type_ = type;
  made->base_ = base;
  made->fields_ = std::move(fields);
  made->factory_ = std::move(factory);
  made->isTransform_ = isTransform;
  for (size_t i = 0; i < made->fields_.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (made->fields_[i].name == made->fields_[j].name) {
        // Both fields stay: FindField returns the first, AllFields lists both.
        Log::Warning("Component '" + made->name_ + "' registers the field '" + made->fields_[i].name + "' twice");
      }
    }
  }

  // Replaced types stay alive (documents parsed earlier point at their fields); only the maps move on.
  ComponentType* result = made.get();
  if (auto it = byName_.find(result->name_); it != byName_.end()) {
    if (it->second->type_ != type) {
      Log::Warning("Component name '" + result->name_ + "' is registered by two types; the later one is used");
      // Without this, the losing type could still be found by its type_index.
      byType_.erase(it->second->type_);
    }
  }
  // The same C++ type coming back under a new name gives up its old one, so both maps keep
  // agreeing.
  if (auto it = byType_.find(type); it != byType_.end() && it->second->name_ != result->name_) {
    byName_.erase(it->second->name_);
  }
  types_.push_back(std::move(made));
  byName_[result->name_] = result;
  byType_[type] = result;
  return *result;
}

ComponentType* ComponentRegistry::Mutable(std::type_index type) {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

// Matches the exact type only; an unregistered subclass of a registered type gives null.
const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace engine

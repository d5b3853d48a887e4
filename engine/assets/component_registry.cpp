/*
 * Converts JSON values for component fields and keeps the table of component types that documents
 * can name. The helpers in field_detail serve the field codecs: they check a value's shape and
 * report a mismatch through the read context, using Describe for the wording. Registration goes
 * through Add, which hands ownership to types_ and points byName_ and byType_ at the new entry;
 * both Find overloads read those maps. A type holds its base only as a type_index and resolves it
 * through the registry on each walk, so field look-ups follow the base's current registration.
 * Nothing here locks, so registration must not overlap look-ups on other threads.
 */
#include "engine/assets/component_registry.h"

#include <cassert>
#include <charconv>

#include "engine/log/log.h"

namespace engine {

namespace field_detail {

// Goes through text because a plain cast exposes the float's rounding: 0.1f would become
// 0.10000000149011612, while its shortest text "0.1" parses to the double 0.1.
double FloatForJson(float value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double result = 0;
  std::from_chars(buffer, written.ptr, result);
  return result;
}

std::string Describe(const DocumentJson& json) {
  switch (json.type()) {
    case DocumentJson::value_t::null:
      return "null";
    case DocumentJson::value_t::boolean:
      return json.get<bool>() ? "true" : "false";
    case DocumentJson::value_t::string: {
      const auto& text = json.get_ref<const std::string&>();
      // Text over 40 bytes is not quoted, which keeps log messages short.
      if (text.size() > 40) return "a string";
      return "\"" + text + "\"";
    }
    case DocumentJson::value_t::array:
      return "a list of " + std::to_string(json.size());
    case DocumentJson::value_t::object:
      return "an object";
    case DocumentJson::value_t::number_integer:
    case DocumentJson::value_t::number_unsigned:
    case DocumentJson::value_t::number_float:
      return json.dump();
    default:
      return "a value of another kind";
  }
}

// An empty result has two meanings: with isNone set the document asked for no reference, otherwise
// an error was logged. An object with any key besides "ref", or with an empty id, takes the error
// path.
std::optional<std::string> ReferenceId(const DocumentJson& json, bool& isNone, FieldReadContext& ctx) {
  isNone = json.is_null();
  if (isNone) return std::nullopt;
  if (json.is_object()) {
    auto it = json.find("ref");
    if (it != json.end() && json.size() == 1) {
      if (it->is_string() && !it->get_ref<const std::string&>().empty()) return it->get<std::string>();
      // The integer 7 becomes the id "7", so {"ref": 7} and {"ref": "7"} name the same thing.
      if (it->is_number_integer()) return it->dump();
      if (it->is_null()) {
        isNone = true;
        return std::nullopt;
      }
    }
  }
  ctx.Error("expected a reference {\"ref\": \"<id>\"} or null, found " + Describe(json) + "; the reference is none");
  return std::nullopt;
}

DocumentJson ReferenceJson(const std::string& id) {
  DocumentJson json = DocumentJson::object();
  json["ref"] = id;
  return json;
}

// On failure `out` may be partly written: [1, "a", 3] stores 1 and then stops. Callers therefore
// read into a local array and copy it only on success.
bool ReadNumbers(const DocumentJson& json, float* out, size_t count, std::string_view kind, FieldReadContext& ctx) {
  bool ok = json.is_array() && json.size() == count;
  for (size_t i = 0; ok && i < count; ++i) {
    if (!json[i].is_number()) {
      ok = false;
      break;
    }
    out[i] = static_cast<float>(json[i].get<double>());
  }
  if (!ok)
    ctx.Error("expected a " + std::string(kind) + " of " + std::to_string(count) + " numbers, found " + Describe(json));
  return ok;
}

DocumentJson WriteNumbers(const float* values, size_t count) {
  DocumentJson array = DocumentJson::array();
  for (size_t i = 0; i < count; ++i) {
    if (std::isfinite(values[i])) {
      array.push_back(FloatForJson(values[i]));
    } else {
      // The null keeps later numbers at their index, but ReadNumbers rejects an array that
      // contains one.
      array.push_back(nullptr);
    }
  }
  return array;
}

}  // namespace field_detail

bool FieldCodec<Color>::Read(const DocumentJson& json, Color& out, FieldReadContext& ctx) {
  if (json.is_string()) {
    if (std::optional<Color> parsed = ParseHtmlColor(json.get_ref<const std::string&>())) {
      out = *parsed;
      return true;
    }
    ctx.Error("expected a colour, found " + field_detail::Describe(json));
    return false;
  }
  float values[4] = {0, 0, 0, 1};
  // Three numbers leave the preset alpha of 1, so [1, 0, 0] is opaque red. Any other shape is
  // checked against four, which makes the error name the full form.
  const size_t count = json.is_array() && json.size() == 3 ? 3 : 4;
  if (!field_detail::ReadNumbers(json, values, count, "colour [r, g, b, a]", ctx)) return false;
  out = Color(values[0], values[1], values[2], values[3]);
  return true;
}

// ---- ComponentType ----

const ComponentType* ComponentType::Base() const {
  // Null also when the base has not been registered, or when the type names itself as its base.
  if (!base_ || !registry_) return nullptr;
  const ComponentType* base = registry_->Find(*base_);
  return base == this ? nullptr : base;
}

// Searches from this type towards its bases, so a derived field hides a base field of the same
// name.
const FieldInfo* ComponentType::FindField(std::string_view name) const {
  // The chain is bounded so that a base cycle made by mistake cannot hang a look-up.
  int depth = 0;
  for (const ComponentType* type = this; type && depth < 16; type = type->Base(), ++depth) {
    for (const FieldInfo& field : type->fields_) {
      if (field.name == name) return &field;
    }
  }
  return nullptr;
}

std::vector<const FieldInfo*> ComponentType::AllFields() const {
  std::vector<const ComponentType*> chain;
  for (const ComponentType* type = this; type && chain.size() < 16; type = type->Base()) chain.push_back(type);
  std::vector<const FieldInfo*> fields;
  // The chain was collected derived first, so walking it backwards puts base fields in front:
  // [Image, Graphic] yields Graphic's fields, then Image's.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const FieldInfo& field : (*it)->fields_) fields.push_back(&field);
  }
  return fields;
}

Component& ComponentType::AddTo(GameObject& object) const {
  // Check IsAbstract() before calling; where asserts are compiled out, invoking the empty factory
  // throws std::bad_function_call.
  assert(factory_ && "ComponentType::AddTo on an abstract type");
  return factory_(object);
}

// ---- ComponentRegistry ----

ComponentRegistry& ComponentRegistry::Global() {
  static ComponentRegistry* registry = [] {
    // Never destroyed: static registrations and documents may use it until the very end of the process.
    auto* made = new ComponentRegistry();
    // Registration has to use the registry passed in, since calling Global() from there would
    // re-enter this static's initialisation.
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
  // A repeated field name only warns; both entries stay in the list.
  for (size_t i = 0; i < made->fields_.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (made->fields_[i].name == made->fields_[j].name) {
        Log::Warning("Component '" + made->name_ + "' registers the field '" + made->fields_[i].name + "' twice");
      }
    }
  }

  // Replaced types stay alive (documents parsed earlier point at their fields); only the maps move on.
  ComponentType* result = made.get();
  if (auto it = byName_.find(result->name_); it != byName_.end()) {
    if (it->second->type_ != type) {
      Log::Warning("Component name '" + result->name_ + "' is registered by two types; the later one is used");
      // Drops the displaced type's entry too, so looking it up by type no longer finds a
      // registration whose name now belongs to another.
      byType_.erase(it->second->type_);
    }
  }
  // The same type registered under a new name gives up its old one, keeping one name per type
  // across the two maps.
  if (auto it = byType_.find(type); it != byType_.end() && it->second->name_ != result->name_) {
    byName_.erase(it->second->name_);
  }
  // `result` stays valid after the move and when the vector grows, because the unique_ptr's heap
  // object does not move.
  types_.push_back(std::move(made));
  byName_[result->name_] = result;
  byType_[type] = result;
  return *result;
}

// Lets SetBase edit an entry in place; for an unregistered type it returns null and SetBase does
// nothing.
ComponentType* ComponentRegistry::Mutable(std::type_index type) {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

// Matches the exact type only; a class derived from a registered one is not found through its
// base.
const ComponentType* ComponentRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

}  // namespace engine

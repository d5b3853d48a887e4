// ComponentRegistry: which component types documents may name, and how their fields read and write.
//
// Templates and scenes are data: a document names a component type and gives values to its fields, and
// the code that builds objects from it never changes when content does. For that, each component type
// registers once, with its name (the unqualified C++ type name, `TypeName<T>()`) and its fields:
//
//   // in spinner.cpp, next to the component's code
//   ENGINE_REGISTER_COMPONENT(Spinner,
//                             engine::Field("Speed", &Spinner::Speed),
//                             engine::Field("Target", &Spinner::Target));
//   // private state behind accessors
//   ENGINE_REGISTER_COMPONENT(MeshFilter, engine::Property("Mesh", &MeshFilter::GetMesh, &MeshFilter::SetMesh));
//
// A field is a data member (`Field`) or a getter/setter pair (`Property`). Its C++ type decides its JSON
// form: the codecs of engine/assets/field_codec.h list them.
//
// Field order: fields are applied in registration order, a base type's fields first, whatever order the
// document lists them in (so a RectTransform's anchors are set before its anchored position).
//
// Inheritance: `ENGINE_REGISTER_COMPONENT_DERIVED(Image, Graphic, ...)` gives Image the fields of the
// registered base Graphic as well; `RegisterAbstract<Graphic>` registers a base that documents cannot
// add on its own. Bases are looked up when used, so registration order across files does not matter.
//
// Linking: the engine and the game are static libraries, and the linker drops an object file that
// nothing references, static registrations included. Put a component's registration in the .cpp that
// defines its methods (which is linked whenever code uses the component); a component that only content
// names should be registered from an explicit call (`RegisterMyComponents(ComponentRegistry&)`) made at
// start-up. The engine's own components are registered by `ComponentRegistry::Global()` itself
// (engine/assets/builtin_components.cpp).
//
// Errors in values never throw: a reader logs through its FieldReadContext, which adds where the value
// was (document, object path, component, field), and the field keeps its default, except references and
// assets, which become none. Registration mistakes (a duplicate name) log a warning; the later one wins.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/type_name.h"

namespace engine {

// ---- fields ----

struct FieldInfo {
  std::string name;
  std::string_view kind;   // the JSON form, for messages and docs ("number", "mesh", "list" ...)
  bool reference = false;  // holds references into the document: set once every object exists
  // Reads `json` into the field of `component` (whose type is the registered one or derived from it).
  std::function<void(Component& component, const DocumentJson& json, FieldReadContext& ctx)> read;
  std::function<DocumentJson(const Component& component, FieldWriteContext& ctx)> write;
};

// A data member: Field("Speed", &Spinner::Speed).
template <typename T, typename V>
requires(std::derived_from<T, Component>&& DocumentValue<V>) FieldInfo Field(std::string name, V T::*member) {
  FieldInfo info;
  info.name = std::move(name);
  info.kind = FieldCodec<V>::Kind();
  info.reference = FieldCodec<V>::kReference;
  info.read = [member](Component& component, const DocumentJson& json, FieldReadContext& ctx) {
    T& target = static_cast<T&>(component);
    V value = target.*member;
    if (FieldCodec<V>::Read(json, value, ctx)) target.*member = std::move(value);
  };
  info.write = [member](const Component& component, FieldWriteContext& ctx) {
    return FieldCodec<V>::Write(static_cast<const T&>(component).*member, ctx);
  };
  return info;
}

// A getter/setter pair: Property("Mesh", &MeshFilter::GetMesh, &MeshFilter::SetMesh). The getter returns
// the value or a const reference to it; the setter takes it by value or const reference.
template <typename T, typename R, typename A>
requires std::derived_from<T, Component> FieldInfo Property(std::string name, R (T::*getter)() const,
                                                            void (T::*setter)(A)) {
  using V = std::remove_cvref_t<R>;
  static_assert(std::is_same_v<V, std::remove_cvref_t<A>>, "Property: getter and setter types differ");
  static_assert(DocumentValue<V>, "Property: this value type has no document form (FieldCodec)");
  FieldInfo info;
  info.name = std::move(name);
  info.kind = FieldCodec<V>::Kind();
  info.reference = FieldCodec<V>::kReference;
  info.read = [getter, setter](Component& component, const DocumentJson& json, FieldReadContext& ctx) {
    T& target = static_cast<T&>(component);
    V value = (target.*getter)();
    if (FieldCodec<V>::Read(json, value, ctx)) (target.*setter)(std::move(value));
  };
  info.write = [getter](const Component& component, FieldWriteContext& ctx) {
    return FieldCodec<V>::Write((static_cast<const T&>(component).*getter)(), ctx);
  };
  return info;
}

// ---- component types ----

class ComponentRegistry;

class ComponentType {
 public:
  // The name documents use: the unqualified type name ("MeshRenderer").
  const std::string& Name() const { return name_; }
  std::type_index Type() const { return type_; }
  // Registered as a base only: documents cannot add it on its own.
  bool IsAbstract() const { return !factory_; }
  // A Transform or a type derived from it (such a type replaces the object's Transform).
  bool IsTransform() const { return isTransform_; }
  // The registered base type, or null.
  const ComponentType* Base() const;
  // The field of that name, its own or a base's; null when there is none.
  const FieldInfo* FindField(std::string_view name) const;
  // Every field in the order they are applied: the base's first, then each in registration order.
  std::vector<const FieldInfo*> AllFields() const;
  // Adds a component of this type to `object` (for a Transform type: replaces the Transform, unless the
  // object has one of this exact type already) and returns it. Not for abstract types.
  Component& AddTo(GameObject& object) const;

 private:
  friend class ComponentRegistry;
  const ComponentRegistry* registry_ = nullptr;
  std::string name_;
  std::type_index type_ = typeid(void);
  std::optional<std::type_index> base_;
  std::vector<FieldInfo> fields_;
  std::function<Component&(GameObject&)> factory_;
  bool isTransform_ = false;
};

class ComponentRegistry {
 public:
  ComponentRegistry() = default;
  ComponentRegistry(const ComponentRegistry&) = delete;
  ComponentRegistry& operator=(const ComponentRegistry&) = delete;

  // The process-wide registry that documents use by default, with the engine's own components in it.
  static ComponentRegistry& Global();

  // Registers T (concrete: documents may add it) with its fields (a list the registry takes over, as
  // ENGINE_REGISTER_COMPONENT's braces give). Registering a name again replaces it.
  template <typename T>
  requires std::derived_from<T, Component> ComponentType& Register(std::vector<FieldInfo>&& fields) {
    return Add(TypeName<T>(), typeid(T), std::nullopt, std::move(fields), MakeFactory<T>(),
               std::is_base_of_v<Transform, T>);
  }
  // The same, with the fields of the registered base type Base before T's own.
  template <typename T, typename Base>
  requires(std::derived_from<T, Base>&& std::derived_from<Base, Component>)
      ComponentType& RegisterDerived(std::vector<FieldInfo>&& fields) {
    return Add(TypeName<T>(), typeid(T), std::type_index(typeid(Base)), std::move(fields), MakeFactory<T>(),
               std::is_base_of_v<Transform, T>);
  }
  // A base type that only lends its fields to derived registrations.
  template <typename T>
  requires std::derived_from<T, Component> ComponentType& RegisterAbstract(std::vector<FieldInfo>&& fields) {
    return Add(TypeName<T>(), typeid(T), std::nullopt, std::move(fields), nullptr, std::is_base_of_v<Transform, T>);
  }
  // Gives a registered type a registered base (for bases that are themselves derived).
  template <typename T, typename Base>
  requires std::derived_from<T, Base>
  void SetBase() {
    if (ComponentType* type = Mutable(typeid(T))) type->base_ = std::type_index(typeid(Base));
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(std::type_index type) const;
  // The registered type of exactly this component's class, or null.
  const ComponentType* TypeOf(const Component& component) const { return Find(std::type_index(typeid(component))); }

 private:
  template <typename T>
  static std::function<Component&(GameObject&)> MakeFactory() {
    if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>) {
      return nullptr;
    } else if constexpr (std::is_base_of_v<Transform, T>) {
      return [](GameObject& object) -> Component& {
        if (T* existing = dynamic_cast<T*>(&object.GetTransform()); existing && typeid(*existing) == typeid(T)) {
          return *existing;
        }
        return object.AddComponent<T>();
      };
    } else {
      return [](GameObject& object) -> Component& { return object.AddComponent<T>(); };
    }
  }
  ComponentType& Add(std::string_view name, std::type_index type, std::optional<std::type_index> base,
                     std::vector<FieldInfo> fields, std::function<Component&(GameObject&)> factory, bool isTransform);
  ComponentType* Mutable(std::type_index type);

  std::vector<std::unique_ptr<ComponentType>> types_;
  std::unordered_map<std::string, ComponentType*> byName_;
  std::unordered_map<std::type_index, ComponentType*> byType_;
};

// Registers the engine's own components (Transform, renderers, camera, colliders, audio, UI) in `registry`.
// Global() does this on first use.
void RegisterBuiltinComponents(ComponentRegistry& registry);

}  // namespace engine

#define ENGINE_REGISTRY_CONCAT_INNER(a, b) a##b
#define ENGINE_REGISTRY_CONCAT(a, b) ENGINE_REGISTRY_CONCAT_INNER(a, b)

// Registers a component type with the global registry at start-up (see the header comment on linking).
#define ENGINE_REGISTER_COMPONENT(Type, ...)                                                           \
  [[maybe_unused]] static const bool ENGINE_REGISTRY_CONCAT(engineComponentRegistered_, __COUNTER__) = \
      (::engine::ComponentRegistry::Global().Register<Type>({__VA_ARGS__}), true)

// The same for a type whose registered base's fields it shares.
#define ENGINE_REGISTER_COMPONENT_DERIVED(Type, Base, ...)                                             \
  [[maybe_unused]] static const bool ENGINE_REGISTRY_CONCAT(engineComponentRegistered_, __COUNTER__) = \
      (::engine::ComponentRegistry::Global().RegisterDerived<Type, Base>({__VA_ARGS__}), true)

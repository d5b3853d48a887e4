// FieldCodec<V>: the JSON form of a component field's C++ type, in the documents that build objects
// (templates and scenes; the fields are registered with engine/assets/component_registry.h):
//   bool                        true / false
//   integers                    a JSON integer in the type's range (3.0 is read as 3)
//   float, double               a number (non-finite values are written as null, which reads as an error)
//   std::string                 a string
//   glm::vec2 / vec3 / vec4     [x, y], [x, y, z], [x, y, z, w]
//   glm::quat                   Euler angles in degrees [x, y, z] (engine convention, engine/math/euler.h)
//   Color                       [r, g, b] or [r, g, b, a] (0..1), or an HTML colour "#RRGGBB", "red" ...
//   enumerations                a name registered with RegisterEnumNames<E>, or the number
//   Ref<GameObject>, Ref<T>     {"ref": "<local id>"} naming an object or component of the same
//                               document, or null; see template_document.h for how ids resolve
//   std::shared_ptr<Asset>      the asset's name, looked up in the AssetResolver by the asset's kind
//                               (Mesh, Material, Texture2D, Sprite, Shader, AudioClip, Font, TextAsset,
//                               TemplateDocument), or null
//   std::vector<V>              a JSON array of any of the above
//
// Reading never throws: a value that does not read is reported through the FieldReadContext, which adds
// where it was, and the field keeps its value.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/asset_resolver.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/type_name.h"
#include "engine/math/euler.h"
#include "engine/render/color.h"

namespace engine {

// JSON trees of documents keep their keys in the order written.
using DocumentJson = nlohmann::ordered_json;

// What a field reader may ask of the document being built.
class FieldReadContext {
 public:
  virtual ~FieldReadContext() = default;
  // The resolver for asset names; null when the document was built without one.
  virtual const AssetResolver* Resolver() const = 0;
  // The object or component with this local id in the document being built, or null.
  virtual GameObject* FindObject(std::string_view id) const = 0;
  virtual Component* FindComponent(std::string_view id) const = 0;
  // Logs an error about the value being read; the context adds where it is.
  virtual void Error(std::string_view message) = 0;
};

// What a field writer may ask of the tree being written.
class FieldWriteContext {
 public:
  virtual ~FieldWriteContext() = default;
  // The local id of an object or component inside the tree being written; empty when it is outside.
  virtual std::string IdOf(const GameObject& object) = 0;
  virtual std::string IdOf(const Component& component) = 0;
  // The name to write for an asset: the resolver's name for it, else `ownName`, else empty.
  virtual std::string AssetName(AssetKind kind, const void* asset, std::string_view ownName) = 0;
  // Logs a warning about the value being written; the context adds where it is.
  virtual void Warning(std::string_view message) = 0;
};

// ---- enumeration names ----

template <typename E>
requires std::is_enum_v<E> std::vector<std::pair<std::string, E>>
&EnumNameTable() {
  static std::vector<std::pair<std::string, E>> table;
  return table;
}

// Names the values of E for documents (written by name, read by name or number).
template <typename E>
requires std::is_enum_v<E>
void RegisterEnumNames(std::initializer_list<std::pair<const char*, E>> names) {
  auto& table = EnumNameTable<E>();
  table.clear();
  for (const auto& [name, value] : names) table.emplace_back(name, value);
}

// ---- codecs: one per C++ field type ----
//
// Each has `Kind()` (the form's name in messages), `kReference` (holds document references, so it is set
// after every object of the document exists), `Read(json, out, ctx)` (true: store `out`; false: keep the
// field as it is) and `Write(value, ctx)`.

template <typename V>
struct FieldCodec;

namespace field_detail {

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <typename T>
struct IsAssetPtr : std::false_type {};
template <AssetType T>
struct IsAssetPtr<std::shared_ptr<T>> : std::true_type {
  using Asset = T;
};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

// The double whose shortest decimal form is the float's, so written text reads back as the same float.
double FloatForJson(float value);
// The local id a reference value names ({"ref": "id"} or {"ref": 7}); nothing with an error for other
// forms. Sets `isNone` for JSON null.
std::optional<std::string> ReferenceId(const DocumentJson& json, bool& isNone, FieldReadContext& ctx);
DocumentJson ReferenceJson(const std::string& id);
// Reads N numbers from a JSON array.
bool ReadNumbers(const DocumentJson& json, float* out, size_t count, std::string_view kind, FieldReadContext& ctx);
DocumentJson WriteNumbers(const float* values, size_t count);
std::string Describe(const DocumentJson& json);

template <typename T>
std::string_view OwnAssetName(const T& asset) {
  if constexpr (requires { asset.GetName(); }) {
    return asset.GetName();
  } else if constexpr (requires { asset.Name(); }) {
    return asset.Name();
  } else if constexpr (requires { asset.name; }) {
    return asset.name;
  } else {
    return {};
  }
}

}  // namespace field_detail

template <>
struct FieldCodec<bool> {
  static constexpr bool kReference = false;
  static std::string_view Kind() { return "bool"; }
  static bool Read(const DocumentJson& json, bool& out, FieldReadContext& ctx) {
    if (!json.is_boolean()) {
      ctx.Error("expected true or false, found " + field_detail::Describe(json));
      return false;
    }
    out = json.get<bool>();
    return true;
  }
  static DocumentJson Write(bool value, FieldWriteContext&) { return value; }
};

template <typename V>
requires(std::is_integral_v<V> && !std::is_same_v<V, bool>) struct FieldCodec<V> {
  static constexpr bool kReference = false;
  static std::string_view Kind() { return "integer"; }
  static bool Read(const DocumentJson& json, V& out, FieldReadContext& ctx) {
    bool fits = false;
    if (json.is_number_unsigned()) {
      fits = std::in_range<V>(json.get<uint64_t>());
      if (fits) out = static_cast<V>(json.get<uint64_t>());
    } else if (json.is_number_integer()) {
      fits = std::in_range<V>(json.get<int64_t>());
      if (fits) out = static_cast<V>(json.get<int64_t>());
    } else if (json.is_number_float()) {
      const double d = json.get<double>();
      // Whole numbers written with a fraction part ("3.0") are accepted; the bounds are checked in double,
      // where both limits of every integer type up to 64 bits are exact or round outward.
      if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(std::numeric_limits<V>::min()) &&
          d < static_cast<double>(std::numeric_limits<V>::max()) + 1.0) {
        fits = true;
        out = static_cast<V>(d);
      }
    }
    if (!fits) {
      ctx.Error("expected an integer from " + std::to_string(std::numeric_limits<V>::min()) + " to " +
                std::to_string(std::numeric_limits<V>::max()) + ", found " + field_detail::Describe(json));
    }
    return fits;
  }
  static DocumentJson Write(V value, FieldWriteContext&) { return value; }
};

template <typename V>
requires std::is_floating_point_v<V>
struct FieldCodec<V> {
  static constexpr bool kReference = false;
  static std::string_view Kind() { return "number"; }
  static bool Read(const DocumentJson& json, V& out, FieldReadContext& ctx) {
    if (!json.is_number()) {
      ctx.Error("expected a number, found " + field_detail::Describe(json));
      return false;
    }
    out = static_cast<V>(json.get<double>());
    return true;
  }
  static DocumentJson Write(V value, FieldWriteContext& ctx) {
    if (!std::isfinite(value)) {
      ctx.Warning("a number that is not finite has no JSON form; written as null");
      return nullptr;
    }
    if constexpr (std::is_same_v<V, float>) {
      return field_detail::FloatForJson(value);
    } else {
      return static_cast<double>(value);
    }
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool kReference = false;
  static std::string_view Kind() { return "string"; }
  static bool Read(const DocumentJson& json, std::string& out, FieldReadContext& ctx) {
    if (!json.is_string()) {
      ctx.Error("expected a string, found " + field_detail::Describe(json));
      return false;
    }
    out = json.get<std::string>();
    return true;
  }
  static DocumentJson Write(const std::string& value, FieldWriteContext&) { return value; }
};

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  using Vec = glm::vec<N, float, glm::defaultp>;
  static constexpr bool kReference = false;
  static std::string_view Kind() {
    if constexpr (N == 2) return "vec2";
    if constexpr (N == 3) return "vec3";
    return "vec4";
  }
  static bool Read(const DocumentJson& json, Vec& out, FieldReadContext& ctx) {
    float values[N];
    if (!field_detail::ReadNumbers(json, values, N, Kind(), ctx)) return false;
    for (glm::length_t i = 0; i < N; ++i) out[i] = values[i];
    return true;
  }
  static DocumentJson Write(const Vec& value, FieldWriteContext&) {
    float values[N];
    for (glm::length_t i = 0; i < N; ++i) values[i] = value[i];
    return field_detail::WriteNumbers(values, N);
  }
};

template <>
struct FieldCodec<glm::quat> {
  static constexpr bool kReference = false;
  static std::string_view Kind() { return "rotation"; }
  static bool Read(const DocumentJson& json, glm::quat& out, FieldReadContext& ctx) {
    float degrees[3];
    if (!field_detail::ReadNumbers(json, degrees, 3, "rotation (Euler degrees [x, y, z])", ctx)) return false;
    out = Euler(degrees[0], degrees[1], degrees[2]);
    return true;
  }
  static DocumentJson Write(const glm::quat& value, FieldWriteContext&) {
    const glm::vec3 degrees = EulerAngles(value);
    return field_detail::WriteNumbers(&degrees.x, 3);
  }
};

template <>
struct FieldCodec<Color> {
  static constexpr bool kReference = false;
  static std::string_view Kind() { return "colour"; }
  static bool Read(const DocumentJson& json, Color& out, FieldReadContext& ctx);
  static DocumentJson Write(const Color& value, FieldWriteContext&) {
    const float values[4] = {value.r, value.g, value.b, value.a};
    return field_detail::WriteNumbers(values, 4);
  }
};

template <typename E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
  using Underlying = std::underlying_type_t<E>;
  static constexpr bool kReference = false;
  static std::string_view Kind() { return "enumeration"; }
  static bool Read(const DocumentJson& json, E& out, FieldReadContext& ctx) {
    if (json.is_string()) {
      const auto& text = json.get_ref<const std::string&>();
      for (const auto& [name, value] : EnumNameTable<E>()) {
        if (name == text) {
          out = value;
          return true;
        }
      }
      std::string known;
      for (const auto& [name, value] : EnumNameTable<E>()) known += (known.empty() ? "" : ", ") + name;
      ctx.Error("unknown value '" + text + "' of " + std::string(TypeName<E>()) +
                (known.empty() ? std::string() : " (known: " + known + ")"));
      return false;
    }
    Underlying number{};
    if (json.is_number() && FieldCodec<Underlying>::Read(json, number, ctx)) {
      out = static_cast<E>(number);
      return true;
    }
    if (!json.is_number()) ctx.Error("expected a name or number, found " + field_detail::Describe(json));
    return false;
  }
  static DocumentJson Write(E value, FieldWriteContext&) {
    for (const auto& [name, known] : EnumNameTable<E>()) {
      if (known == value) return name;
    }
    return static_cast<Underlying>(value);
  }
};

// A reference to an object or component of the same document. The id may name an object or a component:
// for Ref<GameObject> a component stands for its object; for Ref<T> an object stands for its first
// component of type T.
template <typename V>
requires field_detail::IsRef<V>::value struct FieldCodec<V> {
  using Target = typename field_detail::IsRef<V>::Target;
  static constexpr bool kReference = true;
  static std::string_view Kind() { return "reference"; }
  static bool Read(const DocumentJson& json, V& out, FieldReadContext& ctx) {
    out = nullptr;
    bool isNone = false;
    const std::optional<std::string> id = field_detail::ReferenceId(json, isNone, ctx);
    if (!id) return true;
    GameObject* object = ctx.FindObject(*id);
    Component* component = object ? nullptr : ctx.FindComponent(*id);
    if (!object && !component) {
      ctx.Error("no object or component with id '" + *id + "' in the document; the reference is none");
      return true;
    }
    if constexpr (std::is_same_v<Target, GameObject>) {
      out = object ? object : &component->GetGameObject();
    } else {
      Target* target = nullptr;
      if (component) {
        target = dynamic_cast<Target*>(component);
        if (!target) {
          ctx.Error("'" + *id + "' is a " + std::string(component->GetTypeName()) + ", not a " +
                    std::string(TypeName<Target>()) + "; the reference is none");
        }
      } else {
        target = object->GetComponent<Target>();
        if (!target) {
          ctx.Error("object '" + *id + "' has no " + std::string(TypeName<Target>()) + "; the reference is none");
        }
      }
      out = target;
    }
    return true;
  }
  static DocumentJson Write(const V& value, FieldWriteContext& ctx) {
    Target* target = value.Get();
    if (!target) return nullptr;
    const std::string id = ctx.IdOf(*target);
    if (id.empty()) {
      ctx.Warning("the reference points outside the written objects; written as none");
      return nullptr;
    }
    return field_detail::ReferenceJson(id);
  }
};

template <typename V>
requires field_detail::IsAssetPtr<V>::value struct FieldCodec<V> {
  using Asset = typename field_detail::IsAssetPtr<V>::Asset;
  static constexpr AssetKind kKind = AssetKindOf<Asset>::value;
  static constexpr bool kReference = false;
  static std::string_view Kind() { return AssetKindName(kKind); }
  static bool Read(const DocumentJson& json, V& out, FieldReadContext& ctx) {
    out = nullptr;
    if (json.is_null()) return true;
    if (!json.is_string()) {
      ctx.Error("expected the name of a " + std::string(Kind()) + ", found " + field_detail::Describe(json) +
                "; the field is none");
      return true;
    }
    const auto& name = json.get_ref<const std::string&>();
    if (name.empty()) return true;
    const AssetResolver* resolver = ctx.Resolver();
    if (resolver) out = resolver->template Find<Asset>(name);
    if (!out) {
      ctx.Error("unknown " + std::string(Kind()) + " '" + name + "'" + (resolver ? "" : " (no assets to look in)") +
                "; the field is none");
    }
    return true;
  }
  static DocumentJson Write(const V& value, FieldWriteContext& ctx) {
    if (!value) return nullptr;
    std::string name = ctx.AssetName(kKind, value.get(), field_detail::OwnAssetName(*value));
    if (name.empty()) {
      ctx.Warning("a " + std::string(Kind()) + " without a name cannot be written; written as none");
      return nullptr;
    }
    return name;
  }
};

template <typename V>
requires field_detail::IsVector<V>::value struct FieldCodec<V> {
  using Element = typename field_detail::IsVector<V>::Element;
  static constexpr bool kReference = FieldCodec<Element>::kReference;
  static std::string_view Kind() { return "list"; }
  // An element that cannot be read becomes the element type's default (none for references and assets),
  // so the list keeps its length and its indices.
  static bool Read(const DocumentJson& json, V& out, FieldReadContext& ctx) {
    if (!json.is_array()) {
      ctx.Error("expected a list, found " + field_detail::Describe(json));
      return false;
    }
    V result;
    result.reserve(json.size());
    for (const auto& item : json) {
      Element element{};
      if (!FieldCodec<Element>::Read(item, element, ctx)) element = Element{};
      result.push_back(std::move(element));
    }
    out = std::move(result);
    return true;
  }
  static DocumentJson Write(const V& value, FieldWriteContext& ctx) {
    DocumentJson array = DocumentJson::array();
    for (const auto& element : value) array.push_back(FieldCodec<Element>::Write(element, ctx));
    return array;
  }
};

template <typename V>
concept DocumentValue = requires {
  FieldCodec<V>::kReference;
};

}  // namespace engine

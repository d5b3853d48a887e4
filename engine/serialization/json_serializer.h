// The engine's JSON serializer: turns any reflectable type into compact JSON text and back.
//
// A type is reflectable when it has `template <class V> void Reflect(V& v)` (and a const overload for
// writing) that calls `v("member", field)` for each member. When a type also has `ReflectJson`, that
// order is used instead (records with inherited members list those first in JSON). The serializer knows
// nothing about the types it handles beyond these calls; it supports as member types: bool, integers,
// float, double, enumerations (as their numeric value), engine::SharedString, engine::List<T>,
// std::vector<T>, std::shared_ptr<T> of any supported T, and nested reflectable types.
//
// Writing (`ToJson`):
//   - an object's keys are its members in reflection order; no white space;
//   - a none string is written as "", a none list (null shared_ptr) as [];
//   - a none record (null shared_ptr) is written as a default-constructed record, as the engine this
//     mirrors does: "none" always becomes the empty form of its type, never JSON null;
//   - a float is written in the shortest decimal form that reads back as the same float (0.1f -> 0.1);
//     NaN and infinities have no JSON form and are written as null;
//   - non-ASCII text is written as UTF-8; a string that is not valid UTF-8 raises JsonError.
// Reading (`FromJson`, `FromJsonOverwrite`):
//   - the text must be one JSON object (a bare array or value at the top is refused);
//   - members are matched by key; a missing member keeps the value the target already has (for
//     `FromJson`, its constructor value); keys the type lacks are ignored;
//   - JSON null reads as none for strings, lists and records, and as NaN for a float;
//   - a nested record or list is always read into a NEW instance, so a record shared elsewhere is never
//     changed behind its other holders; a list read from JSON is built by adding its elements;
//   - a value of the wrong JSON kind, or a number outside the member's range, raises JsonError naming the
//     member path ("puzzles[0].difficulty"); so does text that is not valid JSON.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/containers/list.h"
#include "engine/containers/shared_string.h"

namespace engine {

// Invalid JSON text, a value of the wrong kind or out of range.
class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json_detail {

// Accepts any member, to detect the reflection members of a type.
struct ProbeVisitor {
  template <class F>
  void operator()(const char*, F&) {}
};

template <class T>
concept Reflectable = requires(T& t, ProbeVisitor& v) {
  t.Reflect(v);
};

template <class T>
concept JsonReflectable = requires(T& t, ProbeVisitor& v) {
  t.ReflectJson(v);
};

template <class T, class V>
void ReflectForJson(T& value, V& visitor) {
  if constexpr (JsonReflectable<T>) {
    value.ReflectJson(visitor);
  } else {
    value.Reflect(visitor);
  }
}

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<List<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
inline constexpr bool kUnsupported = false;

using Tree = nlohmann::ordered_json;

// The double whose shortest form is the float's shortest form, so the text reads back as the same float.
inline double FloatForJson(float value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double result = 0;
  std::from_chars(buffer, written.ptr, result);
  return result;
}

// ---- write ----
template <class T>
Tree Write(const T& value);

// Visitor that adds each member to a JSON object.
struct ObjectWriter {
  Tree& object;
  template <class F>
  void operator()(const char* name, const F& field) {
    object[name] = Write(field);
  }
};

template <class T>
Tree WriteObject(const T& value) {
  Tree object = Tree::object();
  ObjectWriter writer{object};
  ReflectForJson(value, writer);
  return object;
}

template <class T>
Tree Write(const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    return Tree(value);
  } else if constexpr (std::is_enum_v<T>) {
    return Write(static_cast<std::underlying_type_t<T>>(value));
  } else if constexpr (std::is_same_v<T, float>) {
    if (!std::isfinite(value)) return Tree(nullptr);
    return Tree(FloatForJson(value));
  } else if constexpr (std::is_same_v<T, double>) {
    if (!std::isfinite(value)) return Tree(nullptr);
    return Tree(value);
  } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    return Tree(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return Tree(static_cast<std::uint64_t>(value));
  } else if constexpr (std::is_same_v<T, SharedString>) {
    return Tree(value.Str());
  } else if constexpr (IsList<T>::value || IsVector<T>::value) {
    Tree array = Tree::array();
    for (const auto& element : value) array.push_back(Write(element));
    return array;
  } else if constexpr (IsSharedPtr<T>::value) {
    using Pointee = std::remove_const_t<typename T::element_type>;
    if (value) return Write(*value);
    if constexpr (IsList<Pointee>::value || IsVector<Pointee>::value) {
      return Tree::array();
    } else if constexpr (std::is_same_v<Pointee, SharedString>) {
      return Tree("");
    } else {
      return Write(Pointee{});
    }
  } else if constexpr (Reflectable<T>) {
    return WriteObject(value);
  } else {
    static_assert(kUnsupported<T>, "type not supported by the JSON serializer");
  }
}

// ---- read ----
[[noreturn]] inline void Fail(const std::string& path, const std::string& expected, const nlohmann::json& got) {
  throw JsonError("JSON member \"" + (path.empty() ? std::string("<root>") : path) + "\": expected " + expected +
                  ", got " + std::string(got.type_name()));
}

inline std::string MemberPath(const std::string& parent, const char* name) {
  return parent.empty() ? std::string(name) : parent + "." + name;
}

template <class T>
void Read(const nlohmann::json& json, T& target, const std::string& path);

// Visitor that reads each member present in a JSON object.
struct ObjectReader {
  const nlohmann::json& json;
  const std::string& path;
  template <class F>
  void operator()(const char* name, F& field) {
    const auto it = json.find(name);
    if (it != json.end()) Read(*it, field, MemberPath(path, name));
  }
};

template <class T>
void ReadObject(const nlohmann::json& json, T& target, const std::string& path) {
  if (!json.is_object()) Fail(path, "an object", json);
  ObjectReader reader{json, path};
  ReflectForJson(target, reader);
}

template <class I>
I ReadInteger(const nlohmann::json& json, const std::string& path) {
  const std::string expected = "an integer in [" + std::to_string(std::numeric_limits<I>::min()) + ", " +
                               std::to_string(std::numeric_limits<I>::max()) + "]";
  if (json.is_number_unsigned()) {
    const auto v = json.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) Fail(path, expected, json);
    return static_cast<I>(v);
  }
  if (json.is_number_integer()) {
    const auto v = json.get<std::int64_t>();
    if constexpr (std::is_unsigned_v<I>) {
      if (v < 0 || static_cast<std::uint64_t>(v) > std::numeric_limits<I>::max()) Fail(path, expected, json);
    } else {
      if (v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max()) Fail(path, expected, json);
    }
    return static_cast<I>(v);
  }
  if (json.is_number_float()) {
    // A whole number written with a fraction part or exponent (3.0, 1e2) is accepted.
    // The range is [min, 2^digits): both bounds are exact doubles, unlike max of a 64-bit type.
    const double v = json.get<double>();
    const double limit = std::ldexp(1.0, std::numeric_limits<I>::digits);
    const double lowest = std::is_signed_v<I> ? -limit : 0.0;
    if (std::trunc(v) != v || v < lowest || v >= limit) Fail(path, expected, json);
    return static_cast<I>(v);
  }
  Fail(path, expected, json);
}

// `value` rounded to F; a value beyond F's range becomes an infinity, as parsing the text as F would give.
template <class F>
F NarrowFloat(double value) {
  if constexpr (std::is_same_v<F, float>) {
    // FLT_MAX plus half an ulp: from here on round-to-nearest gives infinity.
    constexpr double kOverflow = 3.4028235677973366e38;
    if (value >= kOverflow) return std::numeric_limits<float>::infinity();
    if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
  }
  return static_cast<F>(value);
}

template <class T>
void Read(const nlohmann::json& json, T& target, const std::string& path) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!json.is_boolean()) Fail(path, "true or false", json);
    target = json.get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    target = static_cast<T>(ReadInteger<std::underlying_type_t<T>>(json, path));
  } else if constexpr (std::is_floating_point_v<T>) {
    if (json.is_null()) {
      target = std::numeric_limits<T>::quiet_NaN();
    } else if (json.is_number()) {
      target = NarrowFloat<T>(json.get<double>());
    } else {
      Fail(path, "a number", json);
    }
  } else if constexpr (std::is_integral_v<T>) {
    target = ReadInteger<T>(json, path);
  } else if constexpr (std::is_same_v<T, SharedString>) {
    if (json.is_null()) {
      target = SharedString();
    } else if (json.is_string()) {
      target = SharedString(json.get_ref<const std::string&>());
    } else {
      Fail(path, "a string", json);
    }
  } else if constexpr (IsList<T>::value || IsVector<T>::value) {
    if (!json.is_array()) Fail(path, "an array", json);
    T result;
    std::size_t index = 0;
    for (const auto& element : json) {
      typename T::value_type value{};
      Read(element, value, path + "[" + std::to_string(index++) + "]");
      if constexpr (IsList<T>::value) {
        result.Add(std::move(value));
      } else {
        result.push_back(std::move(value));
      }
    }
    target = std::move(result);
  } else if constexpr (IsSharedPtr<T>::value) {
    using Pointee = std::remove_const_t<typename T::element_type>;
    if (json.is_null()) {
      target = nullptr;
      return;
    }
    auto fresh = std::make_shared<Pointee>();
    Read(json, *fresh, path);
    target = std::move(fresh);
  } else if constexpr (Reflectable<T>) {
    ReadObject(json, target, path);
  } else {
    static_assert(kUnsupported<T>, "type not supported by the JSON serializer");
  }
}

inline nlohmann::json Parse(std::string_view text) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& error) {
    // parse_error for bad syntax, out_of_range for a number too large for a double ("1e999")
    throw JsonError(std::string("Invalid JSON: ") + error.what());
  }
}

}  // namespace json_detail

class JsonSerializer {
 public:
  // Compact JSON text of `value` (see the rules above). Raises JsonError for text that is not UTF-8.
  template <class T>
  static std::string ToJson(const T& value) {
    try {
      return json_detail::Write(value).dump();
    } catch (const nlohmann::json::type_error& error) {
      throw JsonError(std::string("Cannot write JSON: ") + error.what());
    }
  }

  // A new T (constructor values) with the members present in `text` read into it.
  template <class T>
  static T FromJson(std::string_view text) {
    T value{};
    FromJsonOverwrite(text, value);
    return value;
  }

  // Reads the members present in `text` into `target`, leaving the others as they are. On error the
  // members read before the faulty one have already been changed.
  template <class T>
  static void FromJsonOverwrite(std::string_view text, T& target) {
    static_assert(json_detail::Reflectable<T>, "the top level of a JSON text is always an object");
    const nlohmann::json json = json_detail::Parse(text);
    json_detail::ReadObject(json, target, "");
  }
};

}  // namespace engine

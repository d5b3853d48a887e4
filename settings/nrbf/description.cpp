/*
 * Converts a record graph to JSON and back by walking the fields that each record hands to a
 * visitor through Reflect. Describer writes and Builder reads; in both, Value picks its branch
 * from the field's type at compile time and goes back into Record for nested records and list
 * elements, so the recursion is as deep as the graph. Each keeps one table of string instances for
 * the whole walk, which is how a string shared between members stays shared in both directions.
 * Describe and FromDescription choose the root's class and start a walk with a fresh table.
 */
#include "settings/nrbf/description.h"

#include <bit>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "settings/binary_serializer.h"

namespace game::nrbf {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Largest slot count a described list may ask for (the peer's lists are far smaller).
constexpr int64_t kMaxDescribedCapacity = 1 << 20;

// ---- describe ----
class Describer {
 public:
  // Members are added in the order Reflect visits them, and ordered_json keeps that order, with
  // "$type" ahead of them. The record is only read, through the const Reflect.
  template <class R>
  OrderedJson Record(const R& record) {
    OrderedJson out = OrderedJson::object();
    out["$type"] = StreamName<R>::kName;
    auto visit = [&](std::string_view name, const auto& field) { out[std::string(name)] = Value(field); };
    record.Reflect(visit);
    return out;
  }

 private:
  template <class F>
  OrderedJson Value(const F& field) {
    if constexpr (std::is_same_v<F, engine::SharedString>) {
      if (field.IsNone()) return nullptr;
      // The number is computed before the insertion, so the first string gets 1. An identity
      // already in the table keeps its number and the new one is dropped: strings A, B, A give 1,
      // 2, 1.
      const auto [it, inserted] = instances_.emplace(field.Identity(), static_cast<int>(instances_.size()) + 1);
      OrderedJson s = OrderedJson::object();
      s["str"] = field.Str();
      s["inst"] = it->second;
      return s;
    } else if constexpr (std::is_same_v<F, float>) {
      OrderedJson f = OrderedJson::object();
      // Bits rather than a decimal, so that negative zero, infinities and NaN survive the JSON
      // text. 1.0f is written as 1065353216.
      f["f32bits"] = std::bit_cast<uint32_t>(field);
      return f;
    } else if constexpr (std::is_same_v<F, bool>) {
      return field;
    } else if constexpr (std::is_enum_v<F>) {
      return static_cast<std::underlying_type_t<F>>(field);
    } else if constexpr (std::is_integral_v<F>) {
      return field;
    } else if constexpr (RecordPointer<F>::value) {
      if (field == nullptr) return nullptr;
      return Record(*field);
    } else if constexpr (ListPointer<F>::value) {
      using R = typename ListPointer<F>::Element;
      if (field == nullptr) return nullptr;
      OrderedJson list = OrderedJson::object();
      list["$list"] = StreamName<R>::kName;
      list["capacity"] = field->Capacity();
      list["version"] = field->Version();
      OrderedJson items = OrderedJson::array();
      // A null element is written as null and not skipped, so the later items keep their slot
      // positions.
      for (const auto& element : *field) items.push_back(element == nullptr ? OrderedJson(nullptr) : Record(*element));
      list["items"] = std::move(items);
      return list;
    } else {
      static_assert(sizeof(F) == 0, "field type with no description");
    }
  }

  // Keyed by identity, not by text: two instances with equal text get different numbers and are
  // built again as two.
  std::unordered_map<const void*, int> instances_;
};

// ---- build ----
class Builder {
 public:
  // Builds one R from `j`. `path` is the JSON path of `j`, lengthened at each step down (such as
  // "$.Name.items[2]"), and serves only the error messages.
  template <class R>
  std::shared_ptr<R> Record(const Json& j, const std::string& path) {
    if (!j.is_object()) Fail(path, "an object of class " + std::string(StreamName<R>::kName));
    if (const auto type = j.find("$type"); type != j.end()) {
      if (!type->is_string() || type->get<std::string>() != StreamName<R>::kName) {
        Fail(path + ".$type", "\"" + std::string(StreamName<R>::kName) + "\"");
      }
    }
    auto record = std::make_shared<R>();
    // Counts the keys of `j` that are accounted for, so that a full match needs no second pass.
    // With "$type", one known member and one unknown, it ends at 2 against a size of 3, and the
    // search below finds the key to name in the error.
    std::size_t matched = j.contains("$type") ? 1 : 0;
    auto visit = [&](std::string_view name, auto& field) {
      const auto it = j.find(std::string(name));
      if (it == j.end()) return;
      ++matched;
      Value(*it, field, path + "." + std::string(name));
    };
    record->Reflect(visit);
    if (matched != j.size()) {
      for (const auto& item : j.items()) {
        const std::string& key = item.key();
        bool known = key == "$type";
        auto find = [&](std::string_view name, const auto&) { known = known || name == key; };
        std::as_const(*record).Reflect(find);
        if (!known)
          throw DescriptionError(path + ": class " + std::string(StreamName<R>::kName) + " has no member \"" + key +
                                 "\"");
      }
    }
    return record;
  }

 private:
  // Being [[noreturn]], it lets Integer end in this call without returning a value.
  [[noreturn]] static void Fail(const std::string& path, const std::string& expected) {
    throw DescriptionError(path + ": expected " + expected);
  }

  // Reads a JSON integer that fits I, or fails; nothing is wrapped or truncated. For uint8_t, 255
  // passes, while 256 and -1 reach Fail. A number with a fraction part, even 1.0, is not an
  // integer here.
  template <class I>
  static I Integer(const Json& j, const std::string& path) {
    if (j.is_number_unsigned()) {
      const auto v = j.get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(v);
    } else if (j.is_number_integer()) {
      const auto v = j.get<int64_t>();
      // A value held as signed may still be positive, so the upper bound is checked too. That
      // comparison is unsigned because the maximum of uint64_t does not fit int64_t; `v < 0` keeps
      // negatives out of it, as they would turn into huge numbers.
      if (v >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
          (v < 0 || static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<I>::max()))) {
        return static_cast<I>(v);
      }
    }
    Fail(path, "an integer from " + std::to_string(std::numeric_limits<I>::min()) + " to " +
                   std::to_string(std::numeric_limits<I>::max()));
  }

  template <class F>
  void Value(const Json& j, F& field, const std::string& path) {
    if constexpr (std::is_same_v<F, engine::SharedString>) {
      if (j.is_null()) {
        field = engine::SharedString();
      } else if (j.is_string()) {
        field = engine::SharedString(j.get<std::string>());
      } else if (j.is_object() && j.size() == 2 && j.contains("str") && j["str"].is_string() && j.contains("inst")) {
        const auto inst = Integer<int64_t>(j["inst"], path + ".inst");
        const std::string& text = j["str"].get_ref<const std::string&>();
        // The first use of an `inst` number creates the string and later uses share it. The
        // numbers are only keys, so they may have gaps or come in any order, but each must go with
        // the same text throughout.
        const auto [it, inserted] = strings_.emplace(inst, engine::SharedString());
        if (inserted) {
          it->second = engine::SharedString(text);
        } else if (it->second.Str() != text) {
          throw DescriptionError(path + ": string instance " + std::to_string(inst) + " already holds other text");
        }
        field = it->second;
      } else {
        Fail(path, "null, a string or {\"str\", \"inst\"}");
      }
    } else if constexpr (std::is_same_v<F, float>) {
      if (j.is_number()) {
        // Goes through double, so a decimal is rounded to the nearest float; "f32bits" is the form
        // that keeps an exact value.
        field = static_cast<float>(j.get<double>());
      } else if (j.is_object() && j.size() == 1 && j.contains("f32bits")) {
        field = std::bit_cast<float>(Integer<uint32_t>(j["f32bits"], path + ".f32bits"));
      } else {
        Fail(path, "a number or {\"f32bits\"}");
      }
    } else if constexpr (std::is_same_v<F, bool>) {
      // bool is also an integral type, so this branch has to stand before the integral one, which
      // would refuse true and false.
      if (!j.is_boolean()) Fail(path, "true or false");
      field = j.get<bool>();
    } else if constexpr (std::is_enum_v<F>) {
      // The range checked is that of the underlying type, so a number without a named enumerator
      // is accepted and kept.
      field = static_cast<F>(Integer<std::underlying_type_t<F>>(j, path));
    } else if constexpr (std::is_integral_v<F>) {
      field = Integer<F>(j, path);
    } else if constexpr (RecordPointer<F>::value) {
      field = j.is_null() ? nullptr : Record<typename RecordPointer<F>::Record>(j, path);
    } else if constexpr (ListPointer<F>::value) {
      field = j.is_null() ? nullptr : List<typename ListPointer<F>::Element>(j, path);
    } else {
      static_assert(sizeof(F) == 0, "field type with no description");
    }
  }

  template <class R>
  std::shared_ptr<R> Element(const Json& j, const std::string& path) {
    return j.is_null() ? nullptr : Record<R>(j, path);
  }

  template <class R>
  RecordList<R> List(const Json& j, const std::string& path) {
    using ListT = engine::List<std::shared_ptr<R>>;
    if (j.is_array()) {
      auto list = std::make_shared<ListT>();
      for (std::size_t i = 0; i < j.size(); ++i) list->Add(Element<R>(j[i], path + "[" + std::to_string(i) + "]"));
      return list;
    }
    // These checks come before the reads below because operator[] on a const json requires the key
    // to exist. Unlike "$type" in a nested record, "$list" may not be left out.
    if (!j.is_object() || !j.contains("$list") || !j.contains("items")) Fail(path, "an array or a {\"$list\"} object");
    for (const auto& item : j.items()) {
      const std::string& key = item.key();
      if (key != "$list" && key != "capacity" && key != "version" && key != "items") {
        throw DescriptionError(path + ": a list has no member \"" + key + "\"");
      }
    }
    if (!j["$list"].is_string() || j["$list"].get<std::string>() != StreamName<R>::kName) {
      Fail(path + ".$list", "\"" + std::string(StreamName<R>::kName) + "\"");
    }
    const Json& items = j["items"];
    if (!items.is_array()) Fail(path + ".items", "an array");
    const auto count = static_cast<int64_t>(items.size());
    const int64_t capacity = j.contains("capacity") ? Integer<int32_t>(j["capacity"], path + ".capacity") : count;
    // Has to precede the allocation of the slots: the lower bound keeps `slots[i]` in range, and
    // the upper one limits the memory a short text can ask for and lets `count` fit an int.
    if (capacity < count || capacity > kMaxDescribedCapacity) {
      Fail(path + ".capacity", "a slot count from the item count to " + std::to_string(kMaxDescribedCapacity));
    }
    const int32_t version = j.contains("version") ? Integer<int32_t>(j["version"], path + ".version") : 0;
    std::vector<std::shared_ptr<R>> slots(static_cast<std::size_t>(capacity));
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Slots past the items stay null: 3 items with capacity 4 fill slots 0 to 2, and the list is
      // made with a count of 3.
      slots[i] = Element<R>(items[i], path + ".items[" + std::to_string(i) + "]");
    }
    return std::make_shared<ListT>(ListT::FromSlots(std::move(slots), static_cast<int>(count), version));
  }

  // One table for the whole graph, so an `inst` number means the same string in any record or list
  // below the root.
  std::unordered_map<int64_t, engine::SharedString> strings_;
};

}  // namespace

OrderedJson Describe(const AnyRecord& record) {
  return std::visit(
      []<class P>(const P& p) -> OrderedJson {
        if constexpr (std::is_same_v<P, std::monostate>) {
          return nullptr;
        } else {
          // A new Describer for each call, so numbering starts again at 1.
          Describer d;
          return d.Record(*p);
        }
      },
      record);
}

AnyRecord FromDescription(const Json& description) {
  if (!description.is_object() || !description.contains("$type") || !description["$type"].is_string()) {
    throw DescriptionError("$: expected an object naming its class in \"$type\"");
  }
  const std::string type = description["$type"].get<std::string>();
  AnyRecord result;
  bool found = false;
  // Turns the class name into a static type by comparing it with each stream name. `found` makes
  // the calls after a match return at once, and still being false afterwards means the class is
  // unknown.
  ForEachType(RecordTypes{}, [&]<class T>(T*) {
    if (found || type != StreamName<T>::kName) return;
    found = true;
    Builder b;
    result = b.Record<T>(description, "$");
  });
  if (!found) throw DescriptionError("$.$type: unknown class \"" + type + "\"");
  return result;
}

}  // namespace game::nrbf

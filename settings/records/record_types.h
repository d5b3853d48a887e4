// Building blocks shared by every content record.
//
// Records are plain structs with public fields named exactly as they are stored. The field types map the
// stored types one to one:
//   string -> engine::SharedString (nullable, with instance identity)
//   bool, byte, ushort, int, uint, long, float -> bool, uint8_t, uint16_t, int32_t, uint32_t, int64_t, float
//   a record class -> std::shared_ptr<X> (null for none; two references to one record share the instance)
//   List<X> -> RecordList<X> = std::shared_ptr<engine::List<std::shared_ptr<X>>> (null for none; elements
//              may be null)
//
// Reflection. Each record has `Reflect(v)` (const and non-const) that calls `v("member", field)` for
// every stored member in the order of the binary settings streams: the record's own members in
// declaration order, then, for records derived from BaseSettings, the inherited "Name" last. The JSON
// form puts the inherited members first (base class before derived class), so those records also have
// `ReflectJson(v)`; a serializer that prefers `ReflectJson` when a type has it and falls back to
// `Reflect` gets both orders right.
//
// Stream identity. Each record names its class in the streams (`kStreamClassName`) and the library that
// class belongs to (`kLibraryName`); enumerations carry the same facts in `EnumStreamInfo<E>`.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/containers/list.h"
#include "engine/containers/shared_string.h"

namespace game {

// Library names as used in the streams (their versions belong to the stream writer).
inline constexpr std::string_view kPrismoraTypeDefsLibrary = "PrismoraTypeDefs";
inline constexpr std::string_view kCommonTypesLibrary = "CommonTypes";

// A nullable list of nullable record references.
template <class T>
using RecordList = std::shared_ptr<engine::List<std::shared_ptr<T>>>;

// A new, empty list (0 slots, version 0).
template <class T>
RecordList<T> MakeRecordList() {
  return std::make_shared<engine::List<std::shared_ptr<T>>>();
}

// Declares `Reflect(v)` for mutable and const records alike, both walking the record's static
// `ReflectMembers(self, v)`, so each record lists its members once.
#define PRISMORA_RECORD_REFLECT() \
  template <class V>              \
  void Reflect(V& v) {            \
    ReflectMembers(*this, v);     \
  }                               \
  template <class V>              \
  void Reflect(V& v) const {      \
    ReflectMembers(*this, v);     \
  }

// The same for records derived from BaseSettings: `Reflect` in stream order (own members, then the
// inherited Name) and `ReflectJson` in JSON order (the inherited Name first).
#define PRISMORA_SETTINGS_RECORD_REFLECT() \
  template <class V>                       \
  void Reflect(V& v) {                     \
    ReflectMembers(*this, v);              \
    v("Name", Name);                       \
  }                                        \
  template <class V>                       \
  void Reflect(V& v) const {               \
    ReflectMembers(*this, v);              \
    v("Name", Name);                       \
  }                                        \
  template <class V>                       \
  void ReflectJson(V& v) {                 \
    v("Name", Name);                       \
    ReflectMembers(*this, v);              \
  }                                        \
  template <class V>                       \
  void ReflectJson(V& v) const {           \
    v("Name", Name);                       \
    ReflectMembers(*this, v);              \
  }

// Stream class name and library of an enumeration; specialised next to each enumeration.
template <class E>
struct EnumStreamInfo;

}  // namespace game

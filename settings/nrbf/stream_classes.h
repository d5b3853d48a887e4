// The classes a settings stream may name, and their names in the stream.
//
// A settings stream is an [MS-NRBF] object stream whose objects are content records. Every class the
// game reads or writes has a fixed identity here: a dense `ClassId` used by the reader's object table
// and the writer's per-class state, its stream name, and its library. The table is closed: the reader
// builds these classes (and the platform list over the record classes that occur as list members)
// and refuses any other name.
//
//   records    their stream name is the record's `kStreamClassName`, library `kLibraryName`;
//   lists      "System.Collections.Generic.List`1[[<T name>, <T's full library name>]]", no library
//              (a platform class), members "_items" (slot array), "_size" and "_version";
//   slot array the "_items" of a list: a single-dimension array of class T, named "<T name>[]" in the
//              list's member types;
//   enums      written in place as a nested object with one member "value__" of the underlying type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "settings/records/records.h"
#include "settings/resources_settings_md5_info.h"

namespace game::nrbf {

// ---- typelist ----
template <class... Ts>
struct TypeList {
  static constexpr std::size_t kSize = sizeof...(Ts);
};

template <class T, class List>
struct IndexOf;
template <class T, class... Ts>
struct IndexOf<T, TypeList<T, Ts...>> : std::integral_constant<std::size_t, 0> {};
template <class T, class U, class... Ts>
struct IndexOf<T, TypeList<U, Ts...>> : std::integral_constant<std::size_t, 1 + IndexOf<T, TypeList<Ts...>>::value> {};

template <class T, class List>
struct Contains;
template <class T, class... Ts>
struct Contains<T, TypeList<Ts...>> : std::bool_constant<(std::is_same_v<T, Ts> || ...)> {};

// Every record class a stream may hold.
using RecordTypes = TypeList<GeneralSettings, Drag, AdSettings, MessPuzzleCurve, TutorialSettings, RandomGlareSettings,
                             FloatTriple, StrPair, PuzzlePackInfo, PrismoraInfo, PuzzleDifficulty, PuzzleSetup,
                             PuzzlePackMeta, LocaleData, LocaleEntry, SettingsMeta, ResourcesSettingsMd5Info>;
// Element classes of the lists that occur as record members.
using ListElementTypes = TypeList<StrPair, PrismoraInfo, PuzzleDifficulty, LocaleEntry, PuzzlePackMeta, SettingsMeta>;
// Enumerations written in place.
using EnumTypes = TypeList<PuzzlePlayConditions, PolygonDisplacementRange, PolygonDisplacementVolume>;

template <class T>
inline constexpr bool kIsRecord = Contains<T, RecordTypes>::value;
template <class T>
inline constexpr bool kIsListElement = Contains<T, ListElementTypes>::value;
template <class T>
inline constexpr bool kIsStreamEnum = Contains<T, EnumTypes>::value;

// Field kinds of the records: a record reference (std::shared_ptr<R>) and a list of records
// (RecordList<R>).
template <class F>
struct RecordPointer : std::false_type {};
template <class R>
struct RecordPointer<std::shared_ptr<R>> : std::bool_constant<kIsRecord<R>> {
  using Record = R;
};
template <class F>
struct ListPointer : std::false_type {};
template <class R>
struct ListPointer<std::shared_ptr<engine::List<std::shared_ptr<R>>>> : std::true_type {
  using Element = R;
};

// Calls f(static_cast<T*>(nullptr)) for every T of the list.
template <class... Ts, class F>
void ForEachType(TypeList<Ts...>, F&& f) {
  (f(static_cast<Ts*>(nullptr)), ...);
}

// ---- class ids ----
// Dense numbering of everything the object table can hold: records, then lists, then slot arrays, then
// enumerations, then strings.
using ClassId = uint8_t;
inline constexpr ClassId kFirstRecord = 0;
inline constexpr ClassId kFirstList = kFirstRecord + RecordTypes::kSize;
inline constexpr ClassId kFirstArray = kFirstList + ListElementTypes::kSize;
inline constexpr ClassId kFirstEnum = kFirstArray + ListElementTypes::kSize;
inline constexpr ClassId kStringClass = kFirstEnum + EnumTypes::kSize;
inline constexpr ClassId kClassCount = kStringClass + 1;
inline constexpr ClassId kNoClass = 0xFF;

inline bool IsRecordClass(ClassId id) { return id < kFirstList; }
inline bool IsListClass(ClassId id) { return id >= kFirstList && id < kFirstArray; }
inline bool IsArrayClass(ClassId id) { return id >= kFirstArray && id < kFirstEnum; }
inline bool IsEnumClass(ClassId id) { return id >= kFirstEnum && id < kStringClass; }

template <class T>
inline constexpr ClassId kRecordClass = static_cast<ClassId>(kFirstRecord + IndexOf<T, RecordTypes>::value);
template <class T>
inline constexpr ClassId kListClass = static_cast<ClassId>(kFirstList + IndexOf<T, ListElementTypes>::value);
template <class T>
inline constexpr ClassId kArrayClass = static_cast<ClassId>(kFirstArray + IndexOf<T, ListElementTypes>::value);
template <class E>
inline constexpr ClassId kEnumClass = static_cast<ClassId>(kFirstEnum + IndexOf<E, EnumTypes>::value);

// ---- libraries ----
// The libraries the records live in, with their full names as BinaryLibrary records write them.
enum class Library : uint8_t { kPrismoraTypeDefs, kCommonTypes, kApp, kCount, kPlatform = 0xFF };
inline constexpr std::size_t kLibraryCount = static_cast<std::size_t>(Library::kCount);

inline constexpr std::array<std::string_view, kLibraryCount> kLibraryFullNames = {
    "PrismoraTypeDefs, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null",
    "CommonTypes, Version=3.2.0.0, Culture=neutral, PublicKeyToken=null",
    "Prismora, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
};

constexpr Library LibraryFromShortName(std::string_view name) {
  if (name == kPrismoraTypeDefsLibrary) return Library::kPrismoraTypeDefs;
  if (name == kCommonTypesLibrary) return Library::kCommonTypes;
  if (name == ResourcesSettingsMd5Info::kLibraryName) return Library::kApp;
  return Library::kCount;  // not a library of ours: fails the static_assert below
}

// Stream name and library of a record class or enumeration.
template <class T>
struct StreamName {
  static constexpr std::string_view kName = T::kStreamClassName;
  static constexpr Library kLibrary = LibraryFromShortName(T::kLibraryName);
  static_assert(kLibrary != Library::kCount, "record in an unknown library");
};
template <class E>
requires std::is_enum_v<E>
struct StreamName<E> {
  static constexpr std::string_view kName = EnumStreamInfo<E>::kStreamClassName;
  static constexpr Library kLibrary = LibraryFromShortName(EnumStreamInfo<E>::kLibraryName);
  static_assert(kLibrary != Library::kCount, "enumeration in an unknown library");
};

// ---- class table ----
// What the reader needs to know about each class id.
struct ClassInfo {
  std::string name;       // name in the stream
  Library library;        // kPlatform for the list class
  ClassId element;        // lists and slot arrays: the element record class; enums: kNoClass
  std::string arrayName;  // lists: the class name of "_items" ("<T name>[]")
};

// The table, indexed by ClassId (strings have an empty entry).
const std::array<ClassInfo, kClassCount>& Classes();
// The class named `name` in library `library` (kPlatform for platform classes), or kNoClass.
ClassId FindClass(std::string_view name, Library library);
// The library whose full name is `fullName`, or Library::kCount.
Library FindLibrary(std::string_view fullName);

// Stream name of the list of T.
std::string ListClassName(std::string_view elementName, Library elementLibrary);

}  // namespace game::nrbf

#include "settings/nrbf/stream_classes.h"

#include <string>
#include <unordered_map>

namespace game::nrbf {
namespace {

std::array<ClassInfo, kClassCount> BuildClasses() {
  std::array<ClassInfo, kClassCount> table{};
  for (auto& info : table) info = {"", Library::kPlatform, kNoClass, ""};
  ForEachType(RecordTypes{}, [&]<class T>(T*) {
    table[kRecordClass<T>] = {std::string(StreamName<T>::kName), StreamName<T>::kLibrary, kNoClass, ""};
  });
  ForEachType(ListElementTypes{}, [&]<class T>(T*) {
    const std::string element(StreamName<T>::kName);
    table[kListClass<T>] = {ListClassName(element, StreamName<T>::kLibrary), Library::kPlatform, kRecordClass<T>,
                            element + "[]"};
    table[kArrayClass<T>] = {element + "[]", StreamName<T>::kLibrary, kRecordClass<T>, ""};
  });
  ForEachType(EnumTypes{}, [&]<class E>(E*) {
    table[kEnumClass<E>] = {std::string(StreamName<E>::kName), StreamName<E>::kLibrary, kNoClass, ""};
  });
  return table;
}

}  // namespace

const std::array<ClassInfo, kClassCount>& Classes() {
  static const std::array<ClassInfo, kClassCount> table = BuildClasses();
  return table;
}

ClassId FindClass(std::string_view name, Library library) {
  // Records, lists and enums are found by name; slot arrays are not classes of their own in a class
  // record (they only appear in member types and BinaryArray records), so they are left out.
  // Keyed by views of the names in Classes(), which lives as long as the program.
  static const std::unordered_map<std::string_view, ClassId> byName = [] {
    std::unordered_map<std::string_view, ClassId> map;
    const auto& table = Classes();
    for (ClassId id = 0; id < kStringClass; ++id) {
      if (IsArrayClass(id)) continue;
      map.emplace(table[id].name, id);
    }
    return map;
  }();
  const auto it = byName.find(name);
  if (it == byName.end() || Classes()[it->second].library != library) return kNoClass;
  return it->second;
}

Library FindLibrary(std::string_view fullName) {
  for (std::size_t i = 0; i < kLibraryCount; ++i) {
    if (kLibraryFullNames[i] == fullName) return static_cast<Library>(i);
  }
  return Library::kCount;
}

std::string ListClassName(std::string_view elementName, Library elementLibrary) {
  std::string name = "System.Collections.Generic.List`1[[";
  name += elementName;
  name += ", ";
  name += kLibraryFullNames[static_cast<std::size_t>(elementLibrary)];
  name += "]]";
  return name;
}

}  // namespace game::nrbf

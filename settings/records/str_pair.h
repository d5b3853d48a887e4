// StrPair: a pair of strings. In the tutorial lists `first` is a pack UID and `second` a puzzle UID.
#pragma once

#include "settings/records/record_types.h"

namespace game {

struct StrPair {
  static constexpr std::string_view kStreamClassName = "PrismoraTypeDefs.StrPair";
  static constexpr std::string_view kLibraryName = kPrismoraTypeDefsLibrary;

  engine::SharedString first;
  engine::SharedString second;

  StrPair() = default;
  StrPair(engine::SharedString firstValue, engine::SharedString secondValue)
      : first(std::move(firstValue)), second(std::move(secondValue)) {}

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("first", self.first);
    v("second", self.second);
  }
};

}  // namespace game

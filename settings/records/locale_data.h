// LocaleData and LocaleEntry: one language's table of localized texts, keyed by string ids ("SID_...").
#pragma once

#include "settings/records/record_types.h"

namespace game {

struct LocaleEntry {
  static constexpr std::string_view kStreamClassName = "CommonTypes.Settings.LocaleEntry";
  static constexpr std::string_view kLibraryName = kCommonTypesLibrary;

  engine::SharedString SID;      // string id, e.g. "SID_NOTIFICATION_0_T"
  engine::SharedString LString;  // the text in the table's language

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("SID", self.SID);
    v("LString", self.LString);
  }
};

struct LocaleData {
  static constexpr std::string_view kStreamClassName = "CommonTypes.Settings.LocaleData";
  static constexpr std::string_view kLibraryName = kCommonTypesLibrary;

  engine::SharedString LanguageCode;                             // "en", "ru", ...
  RecordList<LocaleEntry> Data = MakeRecordList<LocaleEntry>();  // constructed empty (0 slots)

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("LanguageCode", self.LanguageCode);
    v("Data", self.Data);
  }
};

}  // namespace game

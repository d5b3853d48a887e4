// SettingsMeta: names a settings file and the md5 string of its record's binary serialization.
#pragma once

#include "settings/records/record_types.h"

namespace game {

struct SettingsMeta {
  static constexpr std::string_view kStreamClassName = "CommonTypes.Settings.SettingsMeta";
  static constexpr std::string_view kLibraryName = kCommonTypesLibrary;

  engine::SharedString name;  // file name without extension: "GeneralSettings", "Locale_en", ...
  engine::SharedString md5;   // 32 lower-case hex digits

  SettingsMeta() = default;
  SettingsMeta(engine::SharedString settingsName, engine::SharedString settingsMd5)
      : name(std::move(settingsName)), md5(std::move(settingsMd5)) {}

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("name", self.name);
    v("md5", self.md5);
  }
};

}  // namespace game

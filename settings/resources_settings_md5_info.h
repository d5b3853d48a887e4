// ResourcesSettingsMd5Info: the settings index. It lists the shipped settings files with the md5
// strings of their records: the general settings, one entry per pack and one per locale table. The
// shipped copy is JSON ("ResourcesSettingsInfo"); the persistent copy is a binary settings stream
// ("ResourcesSettingsInfo.bytes").
#pragma once

#include "settings/records/puzzle_pack_meta.h"
#include "settings/records/record_types.h"
#include "settings/records/settings_meta.h"

namespace game {

struct ResourcesSettingsMd5Info {
  static constexpr std::string_view kStreamClassName = "Kestrova.ResourcesSettingsMd5Info";
  // The game's own code library. Only this game reads the persistent index, so the name is ours to pick.
  static constexpr std::string_view kLibraryName = "Prismora";

  std::shared_ptr<SettingsMeta> GeneralSettings;  // name "GeneralSettings" and its md5
  RecordList<PuzzlePackMeta> PuzzlePackArray;     // one entry per shipped pack
  RecordList<SettingsMeta> LocaleSettings;        // one entry per shipped locale table ("Locale_" + code)

  PRISMORA_RECORD_REFLECT()
  template <class Self, class V>
  static void ReflectMembers(Self& self, V& v) {
    v("GeneralSettings", self.GeneralSettings);
    v("PuzzlePackArray", self.PuzzlePackArray);
    v("LocaleSettings", self.LocaleSettings);
  }
};

}  // namespace game

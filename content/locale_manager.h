// LocaleManager: the locale table of the run and `Get(SID)`, the text of a string id.
//
// Start-up (`InitializeRoutine`) takes the language the player chose in the settings (the preference
// "LANGUAGE"), else the device language (engine/platform/device_language.h): "ru" chooses the Russian
// table, every other language the English one, and English is the fallback when the chosen table is
// missing. The local table is the persistent copy "Locale_<code>.bytes" when one
// loads, else the shipped resource "Locale_<code>" (ConfigManager::LoadLocalSettingsFile). Then the
// server is asked for the md5 string of its table: when it differs from the md5 of the table in use
// (an exact, case-sensitive comparison), the table is downloaded, stored as the persistent copy and used
// for the rest of the run. Unreachable servers and failed requests leave the local table.
//
// `Get` trims the SID and gives its text, or the trimmed SID when the table has none (also before a
// table is loaded). `SwitchLanguage` (the settings' language button) changes the table during the run:
// the labels translated by LocaleText follow at once through `OnLanguageChanged`, which code that fills
// labels itself subscribes to as well. A manager that survives scene loads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "content/server_manager.h"
#include "core/amanager.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "fx/localized_texts.h"
#include "settings/records/locale_data.h"
#include "settings/records/record_types.h"
#include "settings/records/settings_meta.h"

namespace game {

class LocaleManager : public AManager<LocaleManager, ILocalizedTexts>, public ILocalizedTexts {
 public:
  static constexpr std::string_view LOCALE_FILE_PREFIX = "Locale_";
  static constexpr std::string_view RU = "ru";
  static constexpr std::string_view EN = "en";
  // Preference key of the language the player chose ("en" or "ru"); unset: the device's.
  static constexpr std::string_view LANGUAGE = "LANGUAGE";

  // SID -> text of the table in use; none until a table is loaded.
  std::shared_ptr<std::unordered_map<std::string, std::string>> CurrentLocaleDictionary;
  // Raised after SwitchLanguage changed the table in use.
  engine::Event<> OnLanguageChanged;

  // The start routine. `ResLocaleSettings` are the locale metas of the shipped settings index
  // (ConfigManager::CurrentSettingsMd5Info->LocaleSettings).
  engine::Routine InitializeRoutine(RecordList<SettingsMeta> resLocaleSettings);

  // The text of `SID` (trimmed) in the table in use, or the trimmed SID; an empty SID as it is.
  std::string Get(std::string_view sid) const override;
  // For a title the player reads (a pack's name): the text of `SID`, or "" when the table in use lacks
  // it, with one warning (kMissingTitleWarning) per SID and table, so a raw id never shows.
  std::string GetTitle(std::string_view sid);
  static constexpr const char* kMissingTitleWarning =
      "The text id {} is missing from the locale table {}: the title is left empty";

  // The language code of the table loaded at start-up ("" before).
  const std::string& CurrentLanguage() const override { return currentLanguage_; }
  void SetCurrentLanguage(std::string language) { currentLanguage_ = std::move(language); }

  // Makes the local table of `Lang` ("ru" Russian, anything else English; see LoadLanguageData) the table
  // in use, stores the choice as "LANGUAGE" for the next runs and raises OnLanguageChanged. False, with
  // nothing changed, when the shipped settings index lists no such table or it does not load.
  bool SwitchLanguage(std::string_view lang);

  // The local table for a device language ("ru" for Russian, "en" for any other); none, with
  // "[ERROR] Load Language Data LanguageCode = <code>" logged, when `resMeta` has no such table.
  std::shared_ptr<LocaleData> LoadLanguageData(std::string_view lang, const RecordList<SettingsMeta>& resMeta);
  // Makes `LData` the table in use (the first entry of a SID wins); a table without entries changes
  // nothing.
  void InitLocaleDictionary(const std::shared_ptr<LocaleData>& lData);
  // The table the server sent (Base64 stream), stored as the persistent copy; none (logged) when it
  // does not load.
  std::shared_ptr<LocaleData> ParseLocaleDataResponse(const ResponseData& response);

 protected:
  bool DontDOnLoad() const override { return true; }
  void Init() override;

 private:
  std::string currentLanguage_;
  std::unordered_set<std::string> warnedTitles_;  // ids GetTitle warned about for the table in use
};

}  // namespace game

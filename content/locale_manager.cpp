/*
 * Loads a language table, turns it into a map from id to text and answers lookups from that map.
 * Start-up puts a local table in use first, then compares its digest with the server's and
 * downloads a replacement only when they differ; an early end after that first step leaves the
 * local table working. SwitchLanguage loads the same way, without the server, and stores the
 * choice. Both go through InitLocaleDictionary, which swaps the map and forgets the warnings given
 * for the old one.
 */
#include "content/locale_manager.h"

#include <fmt/format.h>

#include <cctype>

#include "content/config_manager.h"
#include "content/content_messages.h"
#include "content/locale_text.h"
#include "content/startup_server_budget.h"
#include "engine/log/log.h"
#include "engine/platform/device_language.h"
#include "engine/platform/preferences.h"
#include "settings/base64.h"
#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"

namespace game {

namespace {

// The casts matter for UTF-8 text: std::isspace is undefined for negative values, which a plain
// char can hold.
std::string TrimmedSid(std::string_view sid) {
  while (!sid.empty() && std::isspace(static_cast<unsigned char>(sid.front()))) sid.remove_prefix(1);
  while (!sid.empty() && std::isspace(static_cast<unsigned char>(sid.back()))) sid.remove_suffix(1);
  return std::string(sid);
}

}  // namespace

namespace msg = content_messages;

void LocaleManager::Init() {
  AManager<LocaleManager, ILocalizedTexts>::Init();
  LocaleText::Register();
}

engine::Routine LocaleManager::InitializeRoutine(RecordList<SettingsMeta> resLocaleSettings) {
  std::string language = GetEngine().Service<engine::Preferences>().GetString(LANGUAGE);
  if (language.empty()) language = GetEngine().Service<engine::DeviceLanguage>().Code();
  std::shared_ptr<LocaleData> table = LoadLanguageData(language, resLocaleSettings);
  // This helps Russian only: for any other language the first call has already tried the English
  // table.
  if (!table) table = LoadLanguageData(EN, resLocaleSettings);
  if (!table) co_return;

  InitLocaleDictionary(table);
  // The code comes from the loaded table, not from the wish, so after the fallback the server is
  // asked about the table in use.
  const std::string code = table->LanguageCode.Str();
  SetCurrentLanguage(code);

  // The server's answers are waited for within the start-up's server budget only; past it the table
  // in use stays and the request ends in the background.
  StartupServerBudget::Start();
  // Shared with the request, which can outlive this routine when the budget ends first.
  auto md5 = std::make_shared<ResponseData>();
  const engine::RoutineHandle md5Request = StartRoutine(ServerManager::Instance().GetLocaleMD5(code, md5));
  // Named awaiters, never temporaries of the co_await (GCC 12 destroys those twice).
  const engine::WaitUntil md5OrBudget = StartupServerBudget::WaitFor(*this, md5Request);
  co_await md5OrBudget;
  if (IsRoutineRunning(md5Request)) {
    engine::Log::Warning(std::string(msg::kStartupBudgetSpent) + "the " + code + " table" +
                         std::string(msg::kStartupBudgetSpentEnd));
    co_return;
  }
  // An empty answer counts as no answer, so the local table stays.
  if (md5->dataString.empty()) co_return;

  // The digest covers the table serialized again, not the file's bytes. A change in what the
  // serializer writes would make the digests differ and cause a download.
  if (md5->dataString == Md5Utils::GetMD5String(BinarySerializer::ToByteArray(*table))) {
    engine::Log::Info(msg::kUseLocalLocale);
    co_return;
  }
  engine::Log::Info(std::string(LOCALE_FILE_PREFIX) + code + " need to download new version!");
  auto file = std::make_shared<ResponseData>();
  const engine::RoutineHandle fileRequest = StartRoutine(ServerManager::Instance().GetLocaleFile(code, file));
  const engine::WaitUntil fileOrBudget = StartupServerBudget::WaitFor(*this, fileRequest);
  co_await fileOrBudget;
  if (IsRoutineRunning(fileRequest)) {
    engine::Log::Warning(std::string(msg::kStartupBudgetSpent) + "the " + code + " table" +
                         std::string(msg::kStartupBudgetSpentEnd));
    co_return;
  }
  if (file->dataString.empty()) co_return;
  if (auto downloaded = ParseLocaleDataResponse(*file)) InitLocaleDictionary(downloaded);
}

std::shared_ptr<LocaleData> LocaleManager::LoadLanguageData(std::string_view lang,
                                                            const RecordList<SettingsMeta>& resMeta) {
  // The match is exact: "ru" takes the Russian table, while "RU" or "ru-RU" takes the English one.
  const std::string code(lang == RU ? RU : EN);
  const engine::SharedString name(std::string(LOCALE_FILE_PREFIX) + code);
  std::shared_ptr<SettingsMeta> meta;
  if (resMeta) {
    for (const auto& entry : *resMeta) {
      if (entry && entry->name == name) {
        meta = entry;
        break;
      }
    }
  }
  if (!meta) {
    engine::Log::Error(std::string(msg::kLoadLanguageDataError) + code);
    return nullptr;
  }
  return ConfigManager::LoadLocalSettingsFile<LocaleData>(*meta);
}

bool LocaleManager::SwitchLanguage(std::string_view lang) {
  RecordList<SettingsMeta> metas;
  if (ConfigManager::CurrentSettingsMd5Info) metas = ConfigManager::CurrentSettingsMd5Info->LocaleSettings;
  std::shared_ptr<LocaleData> table = LoadLanguageData(lang, metas);
  // Checked here because InitLocaleDictionary ignores an empty table silently; the language code
  // would then change while the texts stayed.
  if (!table || !table->Data || table->Data->Empty()) return false;
  InitLocaleDictionary(table);
  const std::string code =
      table->LanguageCode.IsNoneOrEmpty() ? std::string(lang == RU ? RU : EN) : table->LanguageCode.Str();
  SetCurrentLanguage(code);
  GetEngine().Service<engine::Preferences>().SetString(LANGUAGE, code);
  // Raised last, so subscribers that ask for texts or the language code already get the new ones.
  OnLanguageChanged();
  return true;
}

void LocaleManager::InitLocaleDictionary(const std::shared_ptr<LocaleData>& lData) {
  if (!lData || !lData->Data || lData->Data->Empty()) return;
  // Filled apart and then swapped in, so whoever still holds the old map keeps a complete table.
  auto dictionary = std::make_shared<std::unordered_map<std::string, std::string>>();
  for (const auto& entry : *lData->Data) {
    if (!entry || entry->SID.IsNoneOrEmpty()) continue;
    dictionary->emplace(entry->SID.Str(), entry->LString.Str());
  }
  CurrentLocaleDictionary = std::move(dictionary);
  warnedTitles_.clear();
}

std::string LocaleManager::GetTitle(std::string_view sid) {
  std::string key = TrimmedSid(sid);
  if (key.empty()) return key;
  if (CurrentLocaleDictionary) {
    if (const auto it = CurrentLocaleDictionary->find(key); it != CurrentLocaleDictionary->end()) return it->second;
  }
  // The insertion succeeds only the first time, which limits the warning to one per id until the
  // table changes.
  if (warnedTitles_.insert(key).second) {
    engine::Log::Warning(fmt::format(fmt::runtime(kMissingTitleWarning), key, currentLanguage_));
  }
  return {};
}

std::shared_ptr<LocaleData> LocaleManager::ParseLocaleDataResponse(const ResponseData& response) {
  const std::string name = std::string(LOCALE_FILE_PREFIX) + response.name;
  const auto bytes = Base64::Decode(response.dataString);
  if (!bytes) {
    engine::Log::Error(std::string(msg::kFailedToDeserialize) + "the table " + name + " is not Base64 text");
    return nullptr;
  }
  std::shared_ptr<LocaleData> table;
  try {
    // An exception from damaged bytes ends here as a logged null, so the start routine keeps the
    // table it has.
    table = BinarySerializer::FromByteArray<LocaleData>(*bytes);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(msg::kFailedToDeserialize) + e.what());
    return nullptr;
  }
  if (!table) {
    engine::Log::Error(std::string(msg::kErrorParsingLocale) + name);
    return nullptr;
  }
  // Saved only once the bytes have given a table, so a bad download cannot replace the persistent
  // copy. The decoded bytes are stored, not the Base64 text.
  ConfigManager::SaveBytesToFile(name, *bytes);
  return table;
}

// Unlike GetTitle, a missing id is not logged and shows as itself: " SID_X " gives "SID_X".
std::string LocaleManager::Get(std::string_view sid) const {
  if (sid.empty()) return std::string(sid);
  std::string key = TrimmedSid(sid);
  if (CurrentLocaleDictionary) {
    if (const auto it = CurrentLocaleDictionary->find(key); it != CurrentLocaleDictionary->end()) return it->second;
  }
  return key;
}

}  // namespace game

/*
 * Turns a loaded ContentSet into a tree of static files that a web server can hand out unchanged.
 * PublishContent clears the old api/ and AssetBundles/ folders, writes the settings, packs, locale
 * tables and daily schedule under api/, then calls PublishBundles once for each platform folder.
 * Records are serialized once, and that one byte stream gives both the md5 and the Base64 body, so
 * the two agree. Every write goes through WriteIfChanged, and the first failure is returned at
 * once.
 */
#include "tools/content_publish.h"

#include "engine/assets/bundle_writer.h"
#include "engine/assets/manifest.h"
#include "engine/serialization/json_serializer.h"
#include "settings/base64.h"
#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"

namespace game {

namespace fs = std::filesystem;

namespace {

// Joins the items' own JSON texts with commas: two items give "[a,b]", and an empty vector gives
// "[]", which is still a valid body.
template <class T>
std::string JsonArray(const std::vector<T>& items) {
  std::string text = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += ",";
    text += engine::JsonSerializer::ToJson(items[i]);
  }
  return text + "]";
}

// Keeps the order of the entries; a sprite named "Star" becomes "Star (sprite)".
std::vector<std::string> AssetLines(const std::vector<engine::AssetEntry>& entries) {
  std::vector<std::string> lines;
  lines.reserve(entries.size());
  for (const auto& entry : entries) {
    lines.push_back(entry.name + " (" + std::string(engine::AssetKindName(entry.kind)) + ")");
  }
  return lines;
}

// The manifest bundle comes last because it holds the hash and size of every bundle, which are
// known only once the loop has ended.
engine::Status PublishBundles(const ContentSet& content, const fs::path& folder, const std::string& platform) {
  engine::BundleManifest manifest;
  for (const auto& bundle : content.bundles) {
    if (const engine::Status named = CheckBundleName(bundle.name); !named) {
      return engine::Failure("the bundle name " + named.Error());
    }
    // One hash serves both the manifest bundle and the bundle's text manifest, so they cannot
    // disagree.
    const auto hash = engine::Hash128::Of(bundle.bytes);
    manifest.SetBundleHash(bundle.name, hash);
    manifest.SetBundleSize(bundle.name, bundle.bytes.size());
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(folder / bundle.name, bundle.bytes));
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(folder / (bundle.name + ".manifest"),
                                           engine::WriteTextManifest(bundle.name, hash, AssetLines(bundle.entries))));
  }
  engine::AssetBundleWriter writer;
  writer.Add(std::string(engine::BundleManifest::kAssetName), engine::AssetKind::Text, manifest.ToJson());
  const auto bytes = writer.Finish();
  if (!bytes) return engine::Failure("cannot write the manifest bundle: " + bytes.Error());
  ENGINE_RETURN_IF_FAILED(WriteIfChanged(folder / platform, *bytes));
  return WriteIfChanged(folder / (platform + ".manifest"),
                        engine::WriteTextManifest(platform, engine::Hash128::Of(*bytes), AssetLines(writer.Entries())));
}

}  // namespace

engine::Status PublishContent(const ContentSet& content, const fs::path& out, int settingsVersion,
                              std::optional<DailyDate> dailyFrom) {
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) return engine::Failure("cannot create " + out.string() + ": " + ec.message());
  const fs::path api = out / "api";
  const fs::path assetBundles = out / "AssetBundles";
  // Removing a folder that does not exist is no error, so a first publish passes here. Anything
  // else in `out` is left alone.
  for (const fs::path& folder : {api, assetBundles}) {
    fs::remove_all(folder, ec);
    if (ec) {
      return engine::Failure("cannot replace the published tree: cannot remove " + folder.string() + ": " +
                             ec.message());
    }
  }

  ENGINE_RETURN_IF_FAILED(WriteIfChanged(api / "admin" / "SettingsFile" / "Version", std::to_string(settingsVersion)));

  const auto generalBytes = BinarySerializer::ToByteArray(*content.settings);
  const std::vector<SettingsMeta> settingsMetas{SettingsMeta("GeneralSettings", Md5Utils::GetMD5String(generalBytes))};
  ENGINE_RETURN_IF_FAILED(WriteIfChanged(api / "Settings" / "index.json", JsonArray(settingsMetas)));
  ENGINE_RETURN_IF_FAILED(WriteIfChanged(api / "Settings" / "GeneralSettings", Base64::Encode(generalBytes)));

  std::vector<PuzzlePackMeta> packMetas;
  for (const auto& pack : content.packs) {
    const std::string uid = pack->packUID.Str();
    // Checked before the packUID becomes a file name below.
    if (!IsServedName(uid)) {
      return engine::Failure("the packUID \"" + uid + "\" is not a plain name that can be served");
    }
    const auto bytes = BinarySerializer::ToByteArray(*pack);
    // The md5 covers the raw stream, not its Base64 text, so it has to be compared after decoding.
    packMetas.emplace_back(pack->packUID, Md5Utils::GetMD5String(bytes), pack->playCond);
    const std::vector<StrPair> body{StrPair(uid, Base64::Encode(bytes))};
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(api / "PuzzlePack" / uid, JsonArray(body)));
  }
  ENGINE_RETURN_IF_FAILED(WriteIfChanged(api / "PuzzlePack" / "index.json", JsonArray(packMetas)));

  for (const auto& table : content.locales) {
    const std::string code = table->LanguageCode.Str();
    // "hash" is reserved: Locale/hash is the folder of the md5 files, so a table file of that name
    // would collide with it.
    if (!IsServedName(code) || code == "hash") {
      return engine::Failure("the language code \"" + code + "\" cannot be published");
    }
    const auto bytes = BinarySerializer::ToByteArray(*table);
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(api / "Locale" / "hash" / code, Md5Utils::GetMD5String(bytes)));
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(api / "Locale" / code, Base64::Encode(bytes)));
  }

  // Authored days alone do not produce a schedule; without candidates no file is written.
  if (!content.dailyCandidates.empty()) {
    // The clock is cut down to the UTC day first. Published at any hour of 10 March, the window
    // starts on 9 March and its 60 days end on 7 May.
    const DailyDate from = dailyFrom.value_or(std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()) -
                                              std::chrono::days{1});
    const DailySchedule schedule =
        MakeDailySchedule(from, kDailyScheduleDays, content.dailyAuthored, content.dailyCandidates);
    ENGINE_RETURN_IF_FAILED(WriteIfChanged(api / kDailyScheduleRequest, DailyScheduleJson(schedule)));
  }

  for (const char* platform : kPlatformFolders) {
    ENGINE_RETURN_IF_FAILED(PublishBundles(content, assetBundles / platform, platform));
  }
  return {};
}

}  // namespace game

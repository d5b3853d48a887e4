// The log messages of the content managers (server client, configuration, bundles, localization), in
// one place so that the code and its tests share the exact texts. Messages that end in a colon or a
// blank are followed by a value (an error text, a name, an address).
#pragma once

#include <string_view>

namespace game::content_messages {

// ---- ServerManager (warnings) ----
inline constexpr std::string_view kCantConnect = "Cant connect to the server: Error: ";
inline constexpr std::string_view kCantGetSettingsMeta = "Cant get settings meta from the server. Error: ";
inline constexpr std::string_view kConnectionProblem = "Some problem with connection.";

// ---- ConfigManager ----
inline constexpr std::string_view kDifferentVersion = "Different version. Don't download configs from a server.";
inline constexpr std::string_view kCantParseVersion = "Can't parse version from the GetVersion response.";
// The start-up's server budget (content/startup_server_budget.h) was spent: kStartupBudgetSpent + what
// ("the settings and packs", "the en table", "the bundle pack_1") + kStartupBudgetSpentEnd.
inline constexpr std::string_view kStartupBudgetSpent = "Start-up goes on without the content server's answer for ";
inline constexpr std::string_view kStartupBudgetSpentEnd = " (its time for the server ran out)";
// An answer of the configuration refresh that arrived after start-up went on: "<file> stored for the next start".
inline constexpr std::string_view kStoredForNextStart = " arrived after start-up went on: stored for the next start";
inline constexpr std::string_view kCantParse = "Cant parse ";
inline constexpr std::string_view kLocalVersionOf = "local version of ";
inline constexpr std::string_view kHasTheSameMd5 = " has the same md5";
inline constexpr std::string_view kNeedToDownload = " need to download new version!";
inline constexpr std::string_view kFailedToDeserialize = "Failed to deserialize. Reason: ";
inline constexpr std::string_view kCantLoadFromResources = " from <Resources>";  // "Can't load " + uid + this
inline constexpr std::string_view kCantLoad = "Can't load ";
inline constexpr std::string_view kCantLoadLocalFile = "Can't load local file ";
inline constexpr std::string_view kFromResourcesOrPersistent = " from <Resources> or <persistentDataPath>";

// ---- AssetsManager and its handlers ----
inline constexpr std::string_view kErrorLoadingResourceSettings = "ERROR loading resource Settings!";
inline constexpr std::string_view kUnableToAsyncLoad = "Unable to async load (from a file on disk) bundle with name: ";
inline constexpr std::string_view kUnableToLoadBundle = "Unable to load bundle with name: ";
inline constexpr std::string_view kBundleOrAssetNameNull = "bundleName or assetName is null";
inline constexpr std::string_view kAssetAlreadyLoaded = "Asset with the name ";  // + name + " has already been loaded"
inline constexpr std::string_view kHasAlreadyBeenLoaded = " has already been loaded";
inline constexpr std::string_view kDownloadingManifest = "Downloading bundles manifest = ";
inline constexpr std::string_view kErrorLoadingManifest = "Error loading manifest. Error = ";
inline constexpr std::string_view kUnableToLoadManifestFrom = "Unable to load manifest from: ";
inline constexpr std::string_view kUnableToLoadBundleManifestFrom = "Unable to load bundle manifest from: ";
inline constexpr std::string_view kDownloadingBundle = "Downloading bundle = ";
inline constexpr std::string_view kErrorGettingLength = "Error While Getting Length: ";
inline constexpr std::string_view kErrorLoadingBundle = "Error loading bundle. Error = ";
inline constexpr std::string_view kPuzzlesDictNull = "PuzzlesDict is NULL! That is very bad!";
inline constexpr std::string_view kNoCachedVersion = "No cached version: ";

// ---- LocaleManager and LocaleText ----
inline constexpr std::string_view kLoadLanguageDataError = "[ERROR] Load Language Data LanguageCode = ";
inline constexpr std::string_view kUseLocalLocale = "Use LocaleData from <persistentDataPath> or <Resources>";
inline constexpr std::string_view kErrorParsingLocale = "ERROR parsing LocaleData binary ";

}  // namespace game::content_messages

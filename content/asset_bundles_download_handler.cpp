/*
 * Finds asset bundles in a disk cache keyed by version hash, or downloads them, and hands them to
 * the assets manager or to a callback. Downloads of whole bundles go through RequestBundle, which
 * leaves its outcome in a shared result and a shared error that the caller reads after co_await.
 * LoadAssetBundle needs the manifest first, for the version hash and the declared size, while
 * LoadBundlesFromCache takes the hash from small text manifests and works against a time budget.
 * The request in flight is kept in currentRequest_, so that StopLoadBundles can abort it.
 */
#include "content/asset_bundles_download_handler.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/content_messages.h"
#include "content/server_manager.h"
#include "content/startup_server_budget.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"

namespace game {

namespace msg = content_messages;

namespace {

// Longest a bundle download may take before it counts as failed (a server that trickles must not
// hold start-up forever); the small requests use the server client's time-out.
constexpr double kBundleTimeoutSeconds = 120.0;

// The body limit of a bundle download whose size the server's manifest declares: that size, plus a
// sixteenth and 64 KiB, never more than the largest bundle taken at all.
int64_t DownloadLimit(std::optional<uint64_t> declared) {
  constexpr uint64_t ceiling = AssetBundlesDownloadHandler::kMaxBundleBytes;
  if (!declared) return static_cast<int64_t>(ceiling);
  // A declared 16 MiB gets a margin of 1 MiB + 64 KiB, so up to 17 MiB + 64 KiB is taken. A
  // declared 64 MiB already meets the ceiling and gets no margin.
  const uint64_t margin = (64u << 10) + *declared / 16;
  return static_cast<int64_t>(std::min(ceiling, *declared + margin));
}

bool Failed(const engine::HttpRequest& request) {
  const engine::HttpResult result = request.Result();
  return result != engine::HttpResult::Success;
}

// Callers read an empty error as "no failure", so an abort that carries no text of its own is
// given one here.
std::string ErrorOf(const engine::HttpRequest& request) {
  if (request.Result() == engine::HttpResult::Aborted && request.Error().empty()) return "aborted";
  return request.Error();
}

}  // namespace

void AssetBundlesDownloadHandler::SetStaticBundlesUrl(std::string url) {
  // BundlesPath appends the platform folder directly, so the address has to end in a slash:
  // "bundles" becomes "bundles/". The flag is set before the move, while url still holds its text.
  if (!url.empty() && url.back() != '/') url += '/';
  staticBundles_ = !url.empty();
  AssetBundlesPath = std::move(url);
}

bool AssetBundlesDownloadHandler::CanDownload() { return staticBundles_ || !ServerManager::IsOffline(); }

std::string AssetBundlesDownloadHandler::BundlesPath() {
  const std::string base =
      AssetBundlesPath.empty() ? ServerManager::AssetBundlesUrlFor(ServerManager::CurrentBaseUrl()) : AssetBundlesPath;
  return base + AssetsManager::GetPlatform() + "/";
}

// The local struct gives the cache a service type of its own on the engine, so callers share one
// cache instead of opening the folder anew. An engine must be current when this is called.
engine::AssetCache& AssetBundlesDownloadHandler::Cache() {
  engine::Engine* engine = engine::Engine::Current();
  struct CacheService {
    explicit CacheService(engine::Engine& e)
        : cache(e.Service<engine::DataFolders>().TemporaryCachePath() / "AssetBundles") {}
    engine::AssetCache cache;
  };
  return engine->Service<CacheService>().cache;
}

// There are three outcomes: a bundle in result, a text in error, or neither when the bytes arrived
// but gave no bundle, so callers check both. The strings are taken by value because the routine
// outlives the expression that started it.
engine::Routine AssetBundlesDownloadHandler::RequestBundle(std::string url, std::string bundleName,
                                                           std::optional<engine::Hash128> hash,
                                                           std::shared_ptr<std::shared_ptr<engine::AssetBundle>> result,
                                                           std::shared_ptr<std::string> error, bool reportProgress,
                                                           uint32_t size, bool withinStartupBudget) {
  // The cache comes before the CanDownload test, so a cached version loads offline too. An entry
  // that is listed but does not load falls through to the download.
  if (hash && Cache().IsCached(bundleName, *hash)) {
    if (auto cached = Cache().Load(bundleName, *hash)) {
      if (reportProgress && size > 0 && DownloadProgressEvent.HasSubscribers()) DownloadProgressEvent.Invoke(1.0f);
      *result = std::move(cached);
      co_return;
    }
  }
  if (!CanDownload()) {
    *error = std::string(ServerManager::kOfflineError);
    co_return;
  }
  // The body goes to a file as it arrives, never whole into memory on the way; only a bundle within
  // its limit is read back.
  std::optional<uint64_t> declared;
  if (Manifest) declared = Manifest->GetBundleSize(bundleName);
  // The manifest bundle is named after the platform and has a fixed limit, since no manifest is
  // there yet to declare its size.
  const int64_t limit = bundleName == AssetsManager::GetPlatform() ? kMaxManifestBundleBytes : DownloadLimit(declared);
  const std::filesystem::path folder = Cache().Folder() / "downloads";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The name becomes part of a file path just below, so it is checked before it is joined to the
  // folder.
  if (!engine::IsPlainName(bundleName)) {
    *error = "the bundle name \"" + bundleName + "\" is not a plain name";
    co_return;
  }
  const std::filesystem::path file = folder / bundleName;
  engine::HttpRequest request = GetEngine().Service<engine::Http>().Send(
      {.url = url, .timeoutSeconds = kBundleTimeoutSeconds, .downloadTo = file, .maxBodyBytes = limit});
  currentRequest_ = request;
  if (reportProgress && size > 0) {
    // Polls once a frame instead of awaiting the request, so that progress can be reported on the
    // way: 500 of 2000 bytes gives 0.25.
    while (!request.IsDone()) {
      if (DownloadProgressEvent.HasSubscribers()) {
        DownloadProgressEvent.Invoke(static_cast<float>(static_cast<double>(request.ReceivedBytes()) / size));
      }
      co_await engine::NextFrame{};
    }
    // The loop ends without reporting the bytes that came in with the last step, so they are
    // reported once more here.
    if (DownloadProgressEvent.HasSubscribers()) {
      DownloadProgressEvent.Invoke(static_cast<float>(static_cast<double>(request.ReceivedBytes()) / size));
    }
  } else if (withinStartupBudget) {
    // A named awaiter, not a temporary of the co_await (GCC 12 destroys those twice).
    const engine::WaitUntil doneOrBudget{[request] { return request.IsDone() || StartupServerBudget::Spent(); }};
    co_await doneOrBudget;
    // A request that finished in the same frame the budget ran out still counts. Otherwise it is
    // aborted and its partial file removed.
    if (!request.IsDone()) {
      request.Abort();
      std::filesystem::remove(file, ec);
      *error = "the start-up's time for the content server ran out";
      co_return;
    }
  } else {
    co_await request;
  }
  if (Failed(request)) {
    *error = ErrorOf(request);
    co_return;
  }
  engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(file);
  // Removed before the read is checked, so the file goes whether or not it could be read.
  std::filesystem::remove(file, ec);
  if (!read.Ok()) {
    *error = "cannot read the download " + file.string() + ": " + read.Error();
    co_return;
  }
  std::vector<uint8_t> bytes = std::move(*read);
  if (hash) {
    // The bytes themselves are hashed, so an entry is stored only under the version it really is.
    // This has to come before the bytes are moved into LoadFromMemory.
    if (engine::Hash128::Of(bytes) == *hash) {
      Cache().Store(bundleName, *hash, bytes);
    } else {
      engine::Log::Warning("The bundle " + url + " is not the version " + hash->ToString() +
                           " it was asked for; it is used for this run and not cached");
    }
  }
  *result = engine::AssetBundle::LoadFromMemory(std::move(bytes), url);
}

// A failure is only logged and leaves Manifest empty, so a later call tries again. Callers find
// out by testing Manifest.
engine::Routine AssetBundlesDownloadHandler::LoadManifest() {
  if (Manifest) co_return;
  const std::string platform = AssetsManager::GetPlatform();
  const std::string address = BundlesPath() + platform;
  engine::Log::Info(std::string(msg::kDownloadingManifest) + platform);
  auto bundle = std::make_shared<std::shared_ptr<engine::AssetBundle>>();
  auto error = std::make_shared<std::string>();
  // No hash is passed, so the manifest bundle is neither looked up in the cache nor stored there.
  co_await RequestBundle(address, platform, std::nullopt, bundle, error, false, 0);
  currentRequest_ = {};
  if (!error->empty()) {
    engine::Log::Info(std::string(msg::kErrorLoadingManifest) + *error);
    co_return;
  }
  if (!*bundle) {
    engine::Log::Info(std::string(msg::kUnableToLoadManifestFrom) + address);
    co_return;
  }
  auto manifest = (*bundle)->LoadAsset<engine::BundleManifest>(engine::BundleManifest::kAssetName);
  if (!manifest) {
    engine::Log::Info(std::string(msg::kUnableToLoadBundleManifestFrom) + address);
    co_return;
  }
  Manifest = std::move(manifest);
  AssetsManager& assets = AssetsManager::Instance();
  if (!assets.HasAssetBundleDownloaded(platform)) {
    assets.AddNewBundle(platform, *bundle);
    engine::Log::Info("Downloading manifest " + platform + " was successful");
  }
  co_await engine::NextFrame{};
}

engine::Routine AssetBundlesDownloadHandler::LoadAssetBundle(std::string bundleName,
                                                             std::function<void()> onDownloadComplete) {
  // For a bundle that is already registered, the routine ends here without calling
  // onDownloadComplete.
  if (AssetsManager::Instance().HasAssetBundleDownloaded(bundleName)) co_return;
  // Set before the first co_await, so StopLoadBundles also works while the manifest is loading.
  isLoadingBundles_ = true;
  // If this fails the bundle is still downloaded, but with no hash to cache it under and no
  // declared size to limit it.
  co_await LoadManifest();

  engine::Log::Info(std::string(msg::kDownloadingBundle) + bundleName);
  const std::string address = BundlesPath() + bundleName;
  uint32_t size = 0;
  if (!CanDownload()) {
    engine::Log::Info(std::string(msg::kErrorGettingLength) + std::string(ServerManager::kOfflineError));
  } else {
    // Asks only for the size, which progress needs. A failure leaves size at 0 and the download
    // goes ahead without progress.
    engine::HttpRequest head = GetEngine().Service<engine::Http>().Send(
        {.url = address, .method = engine::HttpMethod::Head, .timeoutSeconds = ServerManager::WaitSeconds});
    currentRequest_ = head;
    co_await head;
    if (Failed(head)) {
      engine::Log::Info(std::string(msg::kErrorGettingLength) + ErrorOf(head));
    } else {
      const std::string length = head.ResponseHeader("Content-Length");
      uint32_t value = 0;
      const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), value);
      // The whole header has to be one number that fits 32 bits: "1048576" is taken, while "12ab",
      // an empty value or 5000000000 leaves size at 0.
      if (!length.empty() && ec == std::errc() && end == length.data() + length.size()) size = value;
    }
  }

  std::optional<engine::Hash128> hash;
  if (Manifest) hash = Manifest->GetBundleHash(bundleName);
  auto bundle = std::make_shared<std::shared_ptr<engine::AssetBundle>>();
  auto error = std::make_shared<std::string>();
  // Whether to report progress is settled here, once; a subscriber that joins during the download
  // gets none.
  co_await RequestBundle(address, bundleName, hash, bundle, error, DownloadProgressEvent.HasSubscribers(), size);
  currentRequest_ = {};
  if (!error->empty()) {
    engine::Log::Info(std::string(msg::kErrorLoadingBundle) + *error);
    isLoadingBundles_ = false;
    co_return;
  }
  if (!*bundle) {
    engine::Log::Error("Unable to download bundle " + bundleName + " from " + address);
  } else {
    AssetsManager::Instance().AddNewBundle(bundleName, *bundle);
    engine::Log::Warningf("Downloaded {0} size of {1}", bundleName, size);
  }
  if (onDownloadComplete) onDownloadComplete();
  // Cleared after the callback, so IsLoadingBundles() is still true while onDownloadComplete runs.
  isLoadingBundles_ = false;
}

engine::Routine AssetBundlesDownloadHandler::LoadBundlesFromCache(AddBundleCallback addABCallback,
                                                                  std::function<void()> noCacheCallback) {
  if (!BundleNamesToLoad) {
    const auto& packs = ConfigManager::Instance().PuzzlePackInfos;
    if (!packs) {
      engine::Log::Error(msg::kPuzzlesDictNull);
      // Leaves before the list is created, so a later call can still build it once the packs are
      // known.
      co_return;
    }
    BundleNamesToLoad.emplace();
    AssetsManager& assets = AssetsManager::Instance();
    for (const auto& [uid, pack] : *packs) {
      // The player's own puzzles have no bundle: they come from their files.
      if (pack && pack->packUID.View() != kOwnPack && !assets.HasAssetBundleDownloaded(pack->packUID.Str()))
        BundleNamesToLoad->push_back(pack->packUID.Str());
    }
  }
  // Works on a copy, because the routine suspends inside the loop and the member is public and may
  // change meanwhile.
  const std::vector<std::string> names = *BundleNamesToLoad;
  // The text manifests of every cached bundle are asked for at once, and waited for only within the
  // start-up's server budget: past it a bundle loads in its newest cached version.
  StartupServerBudget::Start();
  std::map<std::string, engine::HttpRequest> manifests;
  for (const std::string& name : names) {
    // A name with no cached version is skipped by the loop below, so its manifest is not asked
    // for.
    if (!CanDownload() || !engine::IsPlainName(name) || Cache().CachedVersions(name).empty()) continue;
    manifests.emplace(name, GetEngine().Service<engine::Http>().Send({.url = BundlesPath() + name + ".manifest",
                                                                      .timeoutSeconds = ServerManager::WaitSeconds}));
  }
  for (const std::string& name : names) {
    const std::vector<engine::Hash128> versions =
        engine::IsPlainName(name) ? Cache().CachedVersions(name) : std::vector<engine::Hash128>{};
    // A missing bundle is reported and skipped, so the packs after it still load.
    if (versions.empty()) {
      if (noCacheCallback) noCacheCallback();
      engine::Log::Error(std::string(msg::kNoCachedVersion) + name);
      continue;
    }
    std::optional<engine::Hash128> version;
    if (const auto it = manifests.find(name); it != manifests.end()) {
      engine::HttpRequest manifest = it->second;
      currentRequest_ = manifest;
      // Once the budget is spent this is true at once, so the remaining bundles do not wait in
      // turn. A manifest that has already arrived is still used.
      const engine::WaitUntil doneOrBudget{[manifest] { return manifest.IsDone() || StartupServerBudget::Spent(); }};
      co_await doneOrBudget;
      if (!manifest.IsDone()) {
        manifest.Abort();
        engine::Log::Warning(std::string(msg::kStartupBudgetSpent) + "the bundle " + name +
                             std::string(msg::kStartupBudgetSpentEnd));
      } else if (!Failed(manifest)) {
        version = engine::ReadTextManifestHash(manifest.Text());
      }
    }
    // Covers a manifest that was not asked for, ran out of time, failed or held no readable hash.
    // The newest cached version is the last in the list.
    if (!version) version = versions.back();

    auto bundle = std::make_shared<std::shared_ptr<engine::AssetBundle>>();
    auto error = std::make_shared<std::string>();
    co_await RequestBundle(BundlesPath() + name, name, version, bundle, error, false, 0, true);
    // Success is judged by the bundle alone, since error may still hold the first attempt's text.
    // If the version was already the newest cached one, a second try would only repeat the first.
    if (!*bundle && *version != versions.back()) {
      // The server names a version that could not be had: the newest cached one keeps the pack playable.
      version = versions.back();
      co_await RequestBundle(BundlesPath() + name, name, version, bundle, error, false, 0, true);
    }
    currentRequest_ = {};
    if (!*bundle) {
      if (noCacheCallback) noCacheCallback();
      engine::Log::Error("Unable to load bundle " + name + " from cache. It is null :(");
      continue;
    }
    if (addABCallback) addABCallback(name, *bundle);
    engine::Log::Warningf("Loaded from cache bundle: {0}, {1}", name, version->ToString());
    // Reached only for a bundle that loaded; after a failed load the other cached versions are not
    // cleared.
    Cache().ClearOtherCachedVersions(name, *version);
  }
}

bool AssetBundlesDownloadHandler::StopLoadBundles() {
  // Only LoadAssetBundle sets this flag, so start-up loading alone gives false here and keeps
  // running.
  if (!isLoadingBundles_) return false;
  // The routines stop before the request is aborted, so none of them resumes to treat the abort as
  // a failed download. The stopped routine no longer clears the flag itself, so that is done
  // below.
  StopAllRoutines();
  if (!currentRequest_.IsEmpty()) {
    currentRequest_.Abort();
    currentRequest_ = {};
  }
  isLoadingBundles_ = false;
  return true;
}

}  // namespace game

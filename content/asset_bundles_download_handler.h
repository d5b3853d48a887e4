// AssetBundlesDownloadHandler: the bundle server and the download cache.
//
// Addresses: `BundlesPath()` = AssetBundlesPath + platform folder + "/"; the manifest bundle is
// BundlesPath + platform folder, a bundle BundlesPath + its name, its text manifest that + ".manifest".
// AssetBundlesPath follows the API base address in use (ServerManager::AssetBundlesUrlFor): the
// published tree keeps "api/" and "AssetBundles/" side by side.
//
// The cache (engine/assets/asset_cache.h, under the temporary cache folder's "AssetBundles") holds
// downloaded bundles by version hash. A request "with a version hash" takes that version from the cache
// when it is there and otherwise downloads it and files it under that hash (only when the bytes really
// are that version); a request without a hash downloads and caches nothing. So a bundle downloaded
// while the manifest could not be loaded must be downloaded again next run.
//
// `LoadAssetBundle` (the download dialog's download) reports progress through `DownloadProgressEvent`
// when a HEAD request gave the size; `LoadBundlesFromCache` (start-up) loads every known pack's bundle
// the cache holds, in the version the server's text manifest names (downloading it when the server has
// a newer one), or the newest cached one when the server cannot be asked, and drops the other versions.
// Downloads are bounded and go to disk: the body is written to "downloads/<name>" in the cache folder
// as it arrives and is taken only up to a limit, the size the server's manifest declares for that
// bundle plus a margin (`kMaxBundleBytes` when it declares none; `kMaxManifestBundleBytes` for the
// manifest bundle itself). A larger answer fails like a broken connection ("Error loading bundle.
// Error = the answer is larger than ..."), so a server cannot make the game hold more than that.
// A component on the assets manager's object; with --offline no request is sent, unless the bundles
// come from a static host of their own (`StaticBundlesUrl`, the game's --bundles: the browser page's
// own site), which is asked for bundles, their manifests and text manifests even then.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset_cache.h"
#include "engine/assets/bundle.h"
#include "engine/assets/manifest.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/platform/http.h"

namespace game {

class AssetBundlesDownloadHandler : public engine::Component {
 public:
  using AddBundleCallback = std::function<void(const std::string& name, std::shared_ptr<engine::AssetBundle>)>;

  // The largest bundle download taken at all, and the largest manifest bundle, in bytes.
  static constexpr uint64_t kMaxBundleBytes = 64ull << 20;
  static constexpr int64_t kMaxManifestBundleBytes = 8ll << 20;

  // The server's manifest, loaded once per run (none until then or when it did not load).
  static inline std::shared_ptr<engine::BundleManifest> Manifest;
  // The bundles' base address; empty: follows the API base address in use.
  static inline std::string AssetBundlesPath;

  // Sets the bundles' own base address (a folder holding "<platform>/<bundle>", as the published tree's
  // "AssetBundles/"), asked even while the content server is not (--offline); "" restores the default.
  static void SetStaticBundlesUrl(std::string url);
  // Whether a bundle can be asked for at all this run (a content server, or a static bundles address).
  static bool CanDownload();

  // Bundles to look for in the cache at start-up, built once; none until then.
  std::optional<std::vector<std::string>> BundleNamesToLoad;
  // Download progress, received bytes / size, while LoadAssetBundle runs with a known size.
  engine::Event<float> DownloadProgressEvent;

  // The base address + platform folder + "/".
  static std::string BundlesPath();
  // The cache of downloaded bundles.
  static engine::AssetCache& Cache();

  // Loads the manifest once per run.
  engine::Routine LoadManifest();
  // Downloads one bundle and registers it with the assets manager; `onDownloadComplete` is called when
  // the request succeeded (also when it gave no bundle), not when it failed.
  engine::Routine LoadAssetBundle(std::string bundleName, std::function<void()> onDownloadComplete);
  // Loads, at start-up, every known pack's bundle that the cache holds.
  engine::Routine LoadBundlesFromCache(AddBundleCallback addABCallback, std::function<void()> noCacheCallback);
  // Aborts a download under way; true when one was under way.
  bool StopLoadBundles();

  bool IsLoadingBundles() const { return isLoadingBundles_; }

 private:
  // The bundle at `url`: with `hash`, from the cache or downloaded and cached; without, downloaded.
  // `error` is set on a network-level failure or an error status; `request` is the request in flight.
  // `withinStartupBudget`: a download is given up (aborted, an error) once the start-up's server budget
  // is spent (content/startup_server_budget.h).
  engine::Routine RequestBundle(std::string url, std::string bundleName, std::optional<engine::Hash128> hash,
                                std::shared_ptr<std::shared_ptr<engine::AssetBundle>> result,
                                std::shared_ptr<std::string> error, bool reportProgress, uint32_t size,
                                bool withinStartupBudget = false);

  static inline bool staticBundles_ = false;
  bool isLoadingBundles_ = false;
  engine::HttpRequest currentRequest_;
};

}  // namespace game

/*
 * Keeps the loaded asset bundles in one map by name and fills it in three ways: LoadAssets walks
 * the shipped packs without blocking, GetBundle loads on demand, and AddBundle takes bundles
 * loaded elsewhere. The ways can overlap while a load waits, so the map is checked again before a
 * finished load is stored.
 */
#include "content/streaming_assets_handler.h"

#include "content/config_manager.h"
#include "content/shipped_content.h"
#include "engine/core/routine.h"

namespace game {

namespace msg = content_messages;

engine::Routine StreamingAssetsHandler::LoadAssets() {
  const RecordList<PuzzlePackMeta> metas = ConfigManager::ResourcesSettings();
  if (!metas) {
    engine::Log::Error(msg::kErrorLoadingResourceSettings);
    co_return;
  }
  // A copy: the list is the shipped index's and is not changed meanwhile, but the loop waits.
  std::vector<std::string> names;
  for (const auto& meta : *metas) {
    // Null entries of the list are skipped.
    if (meta) names.push_back(meta->packUID.Str());
  }
  // Each load is awaited before the next starts, so one bundle at a time is in flight.
  for (const std::string& name : names) co_await LoadBundleFromFileOnDiskAsync(name);
}

engine::Routine StreamingAssetsHandler::LoadBundleFromFileOnDiskAsync(std::string bundleName) {
  if (HasLoadedBundle(bundleName)) co_return;
  const std::filesystem::path path = GetBundlePathForLoadFromFile(bundleName);
  std::error_code ec;
  // An empty path means the name is not plain, which is logged, unlike a file that is merely
  // absent.
  if (path.empty()) {
    engine::Log::Error(std::string(msg::kUnableToAsyncLoad) + bundleName);
    co_return;
  }
  // A pack whose bundle is not shipped (a server-only bundle) has no file: nothing to load.
  if (!std::filesystem::is_regular_file(path, ec)) co_return;
  const std::shared_ptr<engine::AssetBundleLoad> load = engine::AssetBundle::LoadFromFileAsync(path);
  while (!load->IsDone()) co_await engine::NextFrame{};
  // GetBundle or AddBundle may have taken the name during the wait; the first bundle then stays. A
  // failed load gives null and stores nothing.
  if (std::shared_ptr<engine::AssetBundle> bundle = load->Bundle(); bundle && !HasLoadedBundle(bundleName)) {
    LoadedBundles.emplace(bundleName, std::move(bundle));
  }
}

// Blocks while the file loads. A miss is not remembered, so the next call looks at the disk and
// logs again.
std::shared_ptr<engine::AssetBundle> StreamingAssetsHandler::GetBundle(std::string_view bundleName) {
  if (const auto it = LoadedBundles.find(bundleName); it != LoadedBundles.end()) return it->second;
  std::shared_ptr<engine::AssetBundle> bundle;
  const std::filesystem::path path = GetBundlePathForLoadFromFile(bundleName);
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) bundle = engine::AssetBundle::LoadFromFile(path);
  if (bundle) {
    LoadedBundles.emplace(std::string(bundleName), bundle);
  } else {
    engine::Log::Error(std::string(msg::kUnableToLoadBundle) + std::string(bundleName));
  }
  return bundle;
}

void StreamingAssetsHandler::AddBundle(const std::string& assetName, std::shared_ptr<engine::AssetBundle> assetBundle) {
  if (HasLoadedBundle(assetName)) {
    engine::Log::Error(std::string(msg::kAssetAlreadyLoaded) + assetName + std::string(msg::kHasAlreadyBeenLoaded));
    return;
  }
  LoadedBundles.emplace(assetName, std::move(assetBundle));
}

bool StreamingAssetsHandler::HasLoadedBundle(std::string_view bundleName) const {
  return LoadedBundles.find(bundleName) != LoadedBundles.end();
}

std::filesystem::path StreamingAssetsHandler::GetBundlePathForLoadFromFile(std::string_view relativePath) {
  return ShippedContent::BundlePath(relativePath);
}

void StreamingAssetsHandler::OnDestroy() {
  // Unload is called explicitly because other holders of the shared pointers could keep a bundle
  // alive after the map is cleared. AddBundle stores its pointer as given, hence the null test.
  for (auto& [name, bundle] : LoadedBundles) {
    if (bundle) bundle->Unload();
  }
  LoadedBundles.clear();
}

}  // namespace game

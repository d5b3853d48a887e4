#include "content/streaming_assets_handler.h"

#include "content/config_manager.h"
#include "engine/core/routine.h"
#include "settings/shipped_content.h"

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
    if (meta) names.push_back(meta->packUID.Str());
  }
  // The files are read and opened side by side on worker threads, then registered in the index's order:
  // the same bundles as loading them one after the other, without a frame's wait per bundle.
  std::vector<std::pair<std::string, std::shared_ptr<engine::AssetBundleLoad>>> loads;
  for (std::string& name : names) {
    if (auto load = StartLoadFromFileOnDisk(name)) loads.emplace_back(std::move(name), std::move(load));
  }
  for (auto& [name, load] : loads) {
    co_await *load;
    Register(name, *load);
  }
}

std::shared_ptr<engine::AssetBundleLoad> StreamingAssetsHandler::StartLoadFromFileOnDisk(
    const std::string& bundleName) {
  if (HasLoadedBundle(bundleName)) return nullptr;
  const std::filesystem::path path = GetBundlePathForLoadFromFile(bundleName);
  std::error_code ec;
  if (path.empty()) {
    engine::Log::Error(std::string(msg::kUnableToAsyncLoad) + bundleName);
    return nullptr;
  }
  // A pack whose bundle is not shipped (a server-only bundle) has no file: nothing to load.
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  return engine::AssetBundle::LoadFromFileAsync(path);
}

void StreamingAssetsHandler::Register(const std::string& bundleName, engine::AssetBundleLoad& load) {
  if (std::shared_ptr<engine::AssetBundle> bundle = load.Bundle(); bundle && !HasLoadedBundle(bundleName)) {
    LoadedBundles.emplace(bundleName, std::move(bundle));
  }
}

engine::Routine StreamingAssetsHandler::LoadBundleFromFileOnDiskAsync(std::string bundleName) {
  const std::shared_ptr<engine::AssetBundleLoad> load = StartLoadFromFileOnDisk(bundleName);
  if (!load) co_return;
  co_await *load;
  Register(bundleName, *load);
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

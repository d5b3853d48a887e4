// StreamingAssetsHandler: every loaded asset bundle of the run, by name, and the loading of the bundles
// shipped in the app's asset area (ShippedContent::BundlePath).
//
// `LoadAssets` loads, without blocking, the shipped bundle of every shipped pack. `GetBundle` gives a
// loaded bundle or loads the shipped file at once (so "general_ui" and other bundles no pack names are
// loaded on first use). Bundles downloaded or taken from the cache are registered with `AddBundle`.
// Names are never reused: registering a second bundle under a taken name keeps the first. When the
// handler goes it unloads every held bundle (assets already taken from them stay valid).
// A component on the assets manager's object.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "content/content_messages.h"
#include "engine/assets/bundle.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/log/log.h"

namespace game {

class StreamingAssetsHandler : public engine::Component {
 public:
  // Every loaded bundle by name, shipped or downloaded.
  std::map<std::string, std::shared_ptr<engine::AssetBundle>, std::less<>> LoadedBundles;

  // Loads the shipped bundles of the shipped packs (ConfigManager::ResourcesSettings), one by one.
  engine::Routine LoadAssets();
  // Loads one shipped bundle without blocking; nothing is added when the file is not there.
  engine::Routine LoadBundleFromFileOnDiskAsync(std::string bundleName);
  // The loaded bundle, loading the shipped file at once if needed; null (logged) when there is none.
  std::shared_ptr<engine::AssetBundle> GetBundle(std::string_view bundleName);
  // An asset of type T by name; null (logged) when a name is empty, the bundle or the asset is missing.
  template <class T>
  std::shared_ptr<T> GetAssetFromBundle(std::string_view bundleName, std::string_view assetName);
  // Registers a bundle unless the name is taken (then logs and keeps the old one).
  void AddBundle(const std::string& assetName, std::shared_ptr<engine::AssetBundle> assetBundle);
  bool HasLoadedBundle(std::string_view bundleName) const;
  // The path of a shipped bundle (empty for a name that is not plain).
  static std::filesystem::path GetBundlePathForLoadFromFile(std::string_view relativePath);

 protected:
  void OnDestroy() override;
};

template <class T>
std::shared_ptr<T> StreamingAssetsHandler::GetAssetFromBundle(std::string_view bundleName, std::string_view assetName) {
  namespace msg = content_messages;
  if (bundleName.empty() || assetName.empty()) {
    engine::Log::Error(msg::kBundleOrAssetNameNull);
    return nullptr;
  }
  const std::shared_ptr<engine::AssetBundle> bundle = GetBundle(bundleName);
  if (!bundle) {
    engine::Log::Error("Unable to get asset = " + std::string(assetName) + " from bundle = " + std::string(bundleName) +
                       ", because the bundle is NULL");
    return nullptr;
  }
  std::shared_ptr<T> asset = bundle->LoadAsset<T>(assetName);
  if (!asset) {
    engine::Log::Error("Asset with name = " + std::string(assetName) + " in bundle = " + std::string(bundleName) +
                       " is NULL!");
  }
  return asset;
}

}  // namespace game

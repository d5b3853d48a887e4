/*
 * Answers asset requests along one of two paths: the player's own pack is looked up in the store
 * that ConfigManager holds, and other pack names go to the streaming handler. Both handlers are
 * added to the game object on first use and remembered in refs, so the start routine and an early
 * request reach the same ones. Bundles found in the download cache are passed through AddNewBundle
 * into the streaming handler, so the getters need not know where a bundle came from.
 */
#include "content/assets_manager.h"

#include "content/config_manager.h"
#include "content/own_puzzles.h"

namespace game {

StreamingAssetsHandler& AssetsManager::Streaming() {
  if (!streaming_) streaming_ = &GetGameObject().AddComponent<StreamingAssetsHandler>();
  return *streaming_.Get();
}

AssetBundlesDownloadHandler& AssetsManager::Download() {
  if (!download_) download_ = &GetGameObject().AddComponent<AssetBundlesDownloadHandler>();
  return *download_.Get();
}

engine::Routine AssetsManager::InitializeRoutine() {
  // Both handlers are added before the first wait, because the public handler getters only read
  // the refs and would give null while the loads below are running.
  Streaming();
  Download();
  co_await Streaming().LoadAssets();
  co_await Download().LoadBundlesFromCache(
      [this](const std::string& name, std::shared_ptr<engine::AssetBundle> bundle) {
        AddNewBundle(name, std::move(bundle));
      },
      [] {});
}

// Null while there is no ConfigManager or its store has not been opened. The pointer is borrowed;
// ConfigManager keeps the store.
const OwnPuzzles* AssetsManager::OwnPuzzleStore() {
  return ConfigManager::Exist() ? ConfigManager::Instance().OwnPuzzleStore.get() : nullptr;
}

const PuzzleFile* AssetsManager::OwnPuzzle(std::string_view puzzleUID) {
  const OwnPuzzles* store = OwnPuzzleStore();
  return store ? store->Find(puzzleUID) : nullptr;
}

bool AssetsManager::HasAssetBundleDownloaded(std::string_view bundleName) {
  // The player's own puzzles are in the data folder, never downloaded.
  if (bundleName == kOwnPack) return OwnPuzzleStore() != nullptr;
  return Streaming().HasLoadedBundle(bundleName);
}

void AssetsManager::AddNewBundle(const std::string& assetName, std::shared_ptr<engine::AssetBundle> assetBundle) {
  Streaming().AddBundle(assetName, std::move(assetBundle));
}

std::shared_ptr<engine::TemplateDocument> AssetsManager::GetPuzzleFromBundle(std::string_view puzzleUID,
                                                                             std::string_view packUID) {
  if (packUID == kOwnPack) {
    const PuzzleFile* own = OwnPuzzle(puzzleUID);
    return own ? own->document : nullptr;
  }
  // Puzzle "cat" of pack "pack_a" is asked for as asset "cat_Obj" in bundle "pack_a".
  return GetAssetFromAssetBundle<engine::TemplateDocument>(packUID,
                                                           std::string(puzzleUID) + std::string(kPuzzleTemplateSuffix));
}

std::shared_ptr<engine::Mesh> AssetsManager::GetPuzzleMeshFromBundle(std::string_view puzzleUID,
                                                                     std::string_view packUID) {
  if (packUID == kOwnPack) {
    const PuzzleFile* own = OwnPuzzle(puzzleUID);
    return own ? own->mesh : nullptr;
  }
  return GetAssetFromAssetBundle<engine::Mesh>(packUID, puzzleUID);
}

bool AssetsManager::DecodePuzzleMeshInBackground(std::string_view puzzleUID, std::string_view packUID) {
  if (packUID == kOwnPack) return false;  // read with the file
  // Searches the loaded bundles directly, so asking again each frame does not itself load a
  // bundle.
  const auto& loaded = Streaming().LoadedBundles;
  const auto it = loaded.find(packUID);
  const bool waiting = it != loaded.end() && it->second && it->second->DecodeMeshInBackground(puzzleUID);
  // A run that blocks on workers lets no frame pass for a decode: the caller takes the mesh at once (the
  // bundle waits for the worker, or decodes it here when the worker has not reached it).
  return waiting && !GetEngine().Routines().BlocksOnWorkers();
}

std::shared_ptr<engine::TemplateDocument> AssetsManager::GetGeneralUITemplate(std::string_view name) {
  return GetAssetFromAssetBundle<engine::TemplateDocument>(kGeneralUiBundle, name);
}

std::shared_ptr<engine::Sprite> AssetsManager::GetSpriteByName(std::string_view spriteName) {
  return GetAssetFromAssetBundle<engine::Sprite>(kGeneralUiBundle, spriteName);
}

void AssetsManager::LoadNewBundle(std::string bundle, std::function<void()> onDownloadComplete) {
  // The download runs as a routine of this manager, which is why StopAllRoutines in
  // StopLoadBundles ends it.
  StartRoutine(Download().LoadAssetBundle(std::move(bundle), std::move(onDownloadComplete)));
}

void AssetsManager::StopLoadBundles() {
  if (Download().StopLoadBundles()) StopAllRoutines();
}

std::string AssetsManager::GetPlatform() {
#if defined(__ANDROID__)
  return "Android";
#else
  return "iOS";
#endif
}

}  // namespace game

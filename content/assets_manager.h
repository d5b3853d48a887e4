// AssetsManager: the facade of the game's asset bundles.
//
// At start-up (`InitializeRoutine`) it adds its two handlers to its object, loads the shipped bundles
// of the shipped packs (StreamingAssetsHandler) and every known pack's bundle the download cache holds
// (AssetBundlesDownloadHandler). Afterwards it answers requests for an asset by bundle and asset name,
// loading a shipped bundle on first use ("general_ui" among them), and downloads a pack's bundle when
// the download dialog asks for it. Bundle names: a pack's bundle is named after its pack UID; the
// interface bundle is "general_ui"; the manifest bundle is named after the platform folder. Inside a
// pack's bundle each puzzle has a template puzzle UID + "_Obj" and a mesh named its puzzle UID. The
// player's own puzzles (pack "pack_mine") come from their files (content/own_puzzles.h) instead.
// A manager that survives scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content/asset_bundles_download_handler.h"
#include "content/puzzle_file.h"
#include "content/streaming_assets_handler.h"
#include "core/amanager.h"
#include "engine/assets/template_document.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"

namespace game {

class OwnPuzzles;

class AssetsManager : public AManager<AssetsManager> {
 public:
  static constexpr std::string_view kGeneralUiBundle = "general_ui";
  static constexpr std::string_view kPuzzleTemplateSuffix = "_Obj";

  // The two handlers, set by the start routine (null before).
  StreamingAssetsHandler* GetStreamingAssetsHandler() const { return streaming_.Get(); }
  AssetBundlesDownloadHandler* GetAssetBundlesDownloadHandler() const { return download_.Get(); }

  // The start routine.
  engine::Routine InitializeRoutine();

  bool HasAssetBundleDownloaded(std::string_view bundleName);
  void AddNewBundle(const std::string& assetName, std::shared_ptr<engine::AssetBundle> assetBundle);
  template <class T>
  std::shared_ptr<T> GetAssetFromAssetBundle(std::string_view bundleName, std::string_view assetName) {
    return Streaming().GetAssetFromBundle<T>(bundleName, assetName);
  }
  // The template puzzleUID + "_Obj" of the bundle packUID.
  std::shared_ptr<engine::TemplateDocument> GetPuzzleFromBundle(std::string_view puzzleUID, std::string_view packUID);
  // The mesh puzzleUID of the bundle packUID.
  std::shared_ptr<engine::Mesh> GetPuzzleMeshFromBundle(std::string_view puzzleUID, std::string_view packUID);
  // Has that mesh decoded on a worker thread of its bundle (engine::AssetBundle::DecodeMeshInBackground):
  // true while it is still to come, so a caller that must not decode it on the main thread asks again
  // next frame; false once GetPuzzleMeshFromBundle gives it without decoding, or when the bundle is not
  // loaded or lacks the mesh (GetPuzzleMeshFromBundle then loads or reports as usual). Always false
  // when the engine blocks on workers (engine::RoutineScheduler::SetBlockOnWorkers).
  bool DecodePuzzleMeshInBackground(std::string_view puzzleUID, std::string_view packUID);
  // The template `name` of "general_ui".
  std::shared_ptr<engine::TemplateDocument> GetGeneralUITemplate(std::string_view name);
  // The picture `spriteName` of "general_ui".
  std::shared_ptr<engine::Sprite> GetSpriteByName(std::string_view spriteName);
  // Starts downloading a pack's bundle as a routine of this manager (the download dialog).
  void LoadNewBundle(std::string bundle, std::function<void()> onDownloadComplete);
  // Stops a download under way, and every routine of this manager with it.
  void StopLoadBundles();

  // "Android" on Android, "iOS" on every other platform (the desktop included).
  static std::string GetPlatform();

 protected:
  bool DontDOnLoad() const override { return true; }

 private:
  // The player's own puzzle of that UID (pack "pack_mine"), or null.
  static const PuzzleFile* OwnPuzzle(std::string_view puzzleUID);
  static const OwnPuzzles* OwnPuzzleStore();
  StreamingAssetsHandler& Streaming();
  AssetBundlesDownloadHandler& Download();

  engine::Ref<StreamingAssetsHandler> streaming_;
  engine::Ref<AssetBundlesDownloadHandler> download_;
};

}  // namespace game

/*
 * Parses both scene documents at registration and hands them to the engine, so loading a scene
 * later does not read its document from disk again. The start-up document is registered directly.
 * The main one is wrapped in a load function, because its asset names need a resolver and each
 * load must also create a sound manager. The two are handled independently: a failure in one does
 * not keep the other from being registered.
 */
#include "game/game_scenes.h"

#include <memory>
#include <string>

#include "content/assets_manager.h"
#include "core/constants.h"
#include "engine/assets/asset_resolver.h"
#include "engine/assets/bundle.h"
#include "engine/assets/scene_document.h"
#include "engine/assets/template_document.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/file_chooser.h"
#include "fx/shipped_sounds.h"
#include "ui/in_game_file_chooser.h"

namespace game {

namespace {

// Finds the main scene's names in the general interface bundle, asked of the assets manager at each
// lookup (the bundle is loaded on first use and outlives the scene).
class GeneralUiResolver final : public engine::AssetResolver {
 public:
  // Returns null when the streaming handler or the bundle is absent, so the caller sees a missing
  // asset. The local shared pointer keeps the bundle alive during the lookup.
  std::shared_ptr<void> FindAsset(engine::AssetKind kind, std::string_view name) const override {
    StreamingAssetsHandler* streaming = AssetsManager::Instance().GetStreamingAssetsHandler();
    std::shared_ptr<engine::AssetBundle> bundle =
        streaming ? streaming->GetBundle(AssetsManager::kGeneralUiBundle) : nullptr;
    return bundle ? bundle->FindAsset(kind, name) : nullptr;
  }
};

// Builds the path from the name, so "Main" becomes scenes/Main.scene.json under the content
// folder. An unreadable file and a file with the wrong content are logged differently, but both
// give null.
std::shared_ptr<engine::TemplateDocument> ReadSceneDocument(const std::filesystem::path& contentFolder,
                                                            const std::string& name) {
  const std::filesystem::path file = contentFolder / "scenes" / (name + ".scene.json");
  const engine::Result<std::vector<uint8_t>> read = engine::ReadWholeFile(file);
  if (!read.Ok()) {
    engine::Log::Error("[ERROR] The scene " + name + " cannot be read: " + read.Error());
    return nullptr;
  }
  std::shared_ptr<engine::TemplateDocument> document =
      engine::TemplateDocument::Parse(engine::BytesAsText(*read), name);
  if (!document->IsReadable()) {
    engine::Log::Error("[ERROR] The scene " + name + " is not a scene document: " + file.string());
    return nullptr;
  }
  return document;
}

}  // namespace

bool RegisterGameScenes(engine::Engine& engine, const std::filesystem::path& contentFolder) {
  std::shared_ptr<engine::TemplateDocument> startup = ReadSceneDocument(contentFolder, Constants::STARTUP_SCENE);
  if (startup) engine::RegisterSceneDocument(engine, Constants::STARTUP_SCENE, startup);
  std::shared_ptr<engine::TemplateDocument> main = ReadSceneDocument(contentFolder, Constants::MAIN_SCENE);
  if (main) {
    auto resolver = std::make_shared<GeneralUiResolver>();
    // The captures are copies because the engine runs this function after registration has
    // returned. They keep the document and the resolver alive, which matters since the resolver is
    // passed on as a raw pointer.
    engine.RegisterScene(Constants::MAIN_SCENE, [main, resolver, contentFolder](engine::Scene& scene) {
      engine::InstantiateAll(scene.GetEngine(), *main, resolver.get());
      InstantiateShippedSoundManager(scene.GetEngine(), contentFolder);
    });
  }
  // Where the desktop has no file dialog (no portal on the session bus), the game's own chooser.
  engine.Service<engine::FileChooser>().SetFallback(MakeInGameFileChooser());
  // False can still mean that one scene is usable; the file chooser fallback is installed either
  // way.
  return startup && main;
}

}  // namespace game

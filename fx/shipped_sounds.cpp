/*
 * Opens the bundle, loads one template from it and instantiates that into the scene. Each step
 * passes a null on to the next, so a missing template, a failed copy and a missing component all
 * end in the same warning and a null result.
 */
#include "fx/shipped_sounds.h"

#include "engine/assets/bundle.h"
#include "engine/assets/template_document.h"
#include "engine/log/log.h"
#include "fx/sound_manager.h"

namespace game {

SoundManager* InstantiateShippedSoundManager(engine::Engine& engine, const std::filesystem::path& contentDir) {
  const std::filesystem::path path = contentDir / "bundles" / kSoundsBundle;
  std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(path);
  if (!bundle) {
    engine::Log::Warningf("No sounds: the bundle {} cannot be opened", path.string());
    return nullptr;
  }
  std::shared_ptr<engine::TemplateDocument> document =
      bundle->LoadAsset<engine::TemplateDocument>(kSoundManagerTemplate);
  engine::GameObject* root = document ? engine::Instantiate(engine, *document, *bundle) : nullptr;
  SoundManager* manager = root ? root->GetComponent<SoundManager>() : nullptr;
  if (!manager) {
    engine::Log::Warningf("No sounds: the bundle {} has no template {} with a SoundManager", path.string(),
                          kSoundManagerTemplate);
    // A copy without a SoundManager is removed at once, so no useless object stays in the scene.
    if (root) engine::DestroyImmediate(*root);
  }
  return manager;
}

}  // namespace game

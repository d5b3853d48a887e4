/*
 * Runs the content managers' start routines, either all three in a row or the configuration's
 * alone before a scene change. Each is started on its own manager and awaited here, so a step
 * begins only after the previous one has ended.
 */
#include "content/content_startup.h"

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/locale_manager.h"
#include "engine/log/log.h"

namespace game {

engine::Routine ContentStartup::RunContentPhaseRoutine() {
  ConfigManager& config = ConfigManager::Instance();
  co_await config.StartRoutine(config.InitializeRoutine());
  AssetsManager& assets = AssetsManager::Instance();
  co_await assets.StartRoutine(assets.InitializeRoutine());
  LocaleManager& locale = LocaleManager::Instance();
  // Read only now because the configuration's routine fills the index; without one the locale
  // manager gets an empty list.
  const auto metas = ConfigManager::CurrentSettingsMd5Info ? ConfigManager::CurrentSettingsMd5Info->LocaleSettings
                                                           : RecordList<SettingsMeta>();
  co_await locale.StartRoutine(locale.InitializeRoutine(metas));
}

void ContentStartup::Start() { StartRoutine(StartUpRoutine()); }

engine::Routine ContentStartup::StartUpRoutine() {
  ConfigManager& config = ConfigManager::Instance();
  co_await config.StartRoutine(config.InitializeRoutine());
  engine::Log::Info("Content ready");
  if (!NextScene.empty()) GetEngine().LoadScene(NextScene);
}

void RegisterContentStartupScene(engine::Engine& engine, std::string nextScene) {
  // The lambda owns the name and copies it into the component, so building the scene again still
  // finds it.
  engine.RegisterScene(kContentStartupScene, [nextScene = std::move(nextScene)](engine::Scene& scene) {
    scene.CreateObject("ContentStartup").AddComponent<ContentStartup>().NextScene = nextScene;
  });
}

}  // namespace game

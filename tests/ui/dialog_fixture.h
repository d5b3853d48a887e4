// A main scene for the dialogs without the scene flow: the main canvas with its safe-area root, the
// shipped content brought up offline (settings, bundles, the English table), the root manager with an
// empty progress (its start-up held back), a browser stand-in, and helpers to find and press what a
// panel shows.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/locale_manager.h"
#include "content/server_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/analytics_sdk.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/device_language.h"
#include "engine/platform/preferences.h"
#include "engine/platform/url_opener.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "fx/vibration.h"
#include "game/game.h"
#include "services/analytics_manager.h"
#include "services/metrics_comp.h"
#include "ui/ui_manager.h"
#include "ui/ui_safe_area.h"

namespace game::testing {

// Stands in for the browser: keeps every address the opener hands over.
struct RecordingBrowser : engine::UrlOpener::Backend {
  std::vector<std::string>* opened;
  explicit RecordingBrowser(std::vector<std::string>* out) : opened(out) {}
  bool Open(const std::string& url) override {
    opened->push_back(url);
    return true;
  }
};

class DialogFixture : public ::testing::Test {
 protected:
  explicit DialogFixture(glm::ivec2 screen = {1080, 1920}) : harness(engine::HarnessOptions{.screenSize = screen}) {}

  void SetUp() override {
    ServerManager::SetOffline(true);
    ConfigManager::CurrentSettingsMd5Info = nullptr;
    Vibration::IsOn = true;
    engine::Engine& engine = harness.GetEngine();
    engine.Service<engine::UrlOpener>().SetBackend(std::make_unique<RecordingBrowser>(&opened));
    engine.Service<engine::DeviceLanguage>().SetOverride("en");

    engine::GameObject& canvasObject = engine.CreateObject("MainCanvas");
    canvasObject.SetTag(UIManager::kMainCanvasTag);
    canvasObject.AddComponent<engine::Canvas>().SetMatchWidthOrHeight(0.5f);
    engine::GameObject& safeObject = engine.CreateObject("SafeArea", &canvasObject.GetTransform());
    engine::RectTransform::Place(safeObject, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    safeArea = &safeObject.AddComponent<UISafeArea>();

    // The analytics manager as the start-up scene holds it: its events reach the desktop SDK's log.
    engine::GameObject& analytics = engine.CreateObject("AnalyticsManager");
    analytics.AddComponent<MetricsComp>();
    analytics.AddComponent<AnalyticsManager>();

    Game& root = Game::Instance();
    root.SetEnabled(false);  // no start-up: the test sets the scene up itself
    root.CreateProgress(engine.Service<engine::Preferences>());
    ConfigManager& config = ConfigManager::Instance();
    Run(config, config.InitializeRoutine());
    AssetsManager& assets = AssetsManager::Instance();
    Run(assets, assets.InitializeRoutine());
    LocaleManager& locale = LocaleManager::Instance();
    ASSERT_TRUE(ConfigManager::CurrentSettingsMd5Info);
    Run(locale, locale.InitializeRoutine(ConfigManager::CurrentSettingsMd5Info->LocaleSettings));
    ASSERT_EQ(locale.CurrentLanguage(), "en");
    ui = &UIManager::Instance();
  }

  void TearDown() override {
    // The content's statics outlive the engine: the next test starts from none, as a fresh run does.
    ServerManager::SetOffline(false);
    ConfigManager::CurrentSettingsMd5Info = nullptr;
    AssetBundlesDownloadHandler::Manifest = nullptr;
    Vibration::IsOn = true;
  }

  // Steps frames until the routine ended; bundles load on a thread, so the limit is real time (30 s).
  void Run(engine::Component& owner, engine::Routine routine) {
    const engine::RoutineHandle handle = owner.StartRoutine(std::move(routine));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (owner.IsRoutineRunning(handle) && std::chrono::steady_clock::now() < limit) {
      harness.StepFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(owner.IsRoutineRunning(handle)) << owner.GetTypeName() << " did not end";
  }

  // The object named `name` in the panel's tree (inactive ones included); throws when there is none.
  static engine::GameObject& Child(const engine::Component& panel, const std::string& name) {
    for (engine::Transform* transform : panel.GetGameObject().GetComponentsInChildren<engine::Transform>(true)) {
      if (transform->GetGameObject().GetName() == name) return transform->GetGameObject();
    }
    throw std::runtime_error("no object named " + name);
  }
  // The middle of a UI element on the screen, in pixels.
  static glm::vec2 ScreenCentre(const engine::GameObject& object) {
    glm::vec3 corners[4];
    static_cast<const engine::RectTransform&>(object.GetTransform()).GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }
  // Taps the button as a player would (the pointer goes down and up on its middle).
  void TapButton(const engine::Button* button) {
    ASSERT_TRUE(button);
    harness.Tap(ScreenCentre(button->GetGameObject()));
  }
  engine::Preferences& Store() { return harness.GetEngine().Service<engine::Preferences>(); }
  // The "rate_us" events the analytics SDK has logged, by their "rate_result", oldest first.
  std::vector<int> RateUsEvents() {
    std::vector<int> results;
    const std::filesystem::path file =
        harness.GetEngine().Service<engine::DataFolders>().PersistentDataPath() / engine::AnalyticsSdk::kFileName;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
      if (event.is_object() && event.value("name", "") == "rate_us") {
        results.push_back(event.at("parameters").at("rate_result").get<int>());
      }
    }
    return results;
  }
  // Lets every opening and closing animation end.
  void Settle() { harness.StepSeconds(0.8); }

  engine::HeadlessHarness harness;
  UISafeArea* safeArea = nullptr;
  UIManager* ui = nullptr;
  std::vector<std::string> opened;
};

}  // namespace game::testing

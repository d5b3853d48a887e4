#include "services/ads_panels.h"

#include "engine/log/log.h"

namespace game {

AdsPanels& AdsPanels::Current() {
  static AdsPanels current = Default();
  return current;
}

AdsPanels AdsPanels::Default() {
  AdsPanels panels;
  panels.ShowWaitingPanel = [](std::function<void()>) -> BasePanel* {
    engine::Log::Info("Ads: waiting for an ad");
    return nullptr;
  };
  panels.ShowNoInternetPanel = [] { engine::Log::Info("Ads: no internet"); };
  panels.ShowInfoPanel = [](const std::string& text) { engine::Log::Info("Ads: " + text); };
  return panels;
}

}  // namespace game

/*
 * Holds one shared set of dialog hooks, built on first use, which callers can replace through the
 * reference they get.
 */
#include "services/ads_panels.h"

#include "ui/ui_manager.h"
#include "ui/wait_for_ad_ui.h"

namespace game {

AdsPanels& AdsPanels::Current() {
  static AdsPanels current = Default();
  return current;
}

AdsPanels AdsPanels::Default() {
  AdsPanels panels;
  // The panel manager is looked up when a hook runs, not when it is set.
  panels.ShowWaitingPanel = [](std::function<void()> onClose) -> BasePanel* {
    return UIManager::Instance().ShowNoAdsPanel(std::move(onClose));
  };
  panels.ShowNoInternetPanel = [] { UIManager::Instance().ShowNoInternetPanel(); };
  panels.ShowInfoPanel = [](const std::string& text) { UIManager::Instance().ShowInfoPanel(text); };
  return panels;
}

}  // namespace game

// AdsPanels: the dialogs the rewarded-ad request opens, reached through hooks.
//
// The ads manager opens three dialogs: the waiting panel (its close button gives up the wait), the info
// panel with the "no internet" text and the info panel with another localized text ("no ads"). The
// panels are the panel manager's (UIManager::ShowNoAdsPanel, ShowNoInternetPanel, ShowInfoPanel); the
// ads manager opens them through these hooks, which point at the panel manager, so that tests can watch
// what the player would have seen.
#pragma once

#include <functional>
#include <string>

namespace game {

class BasePanel;

struct AdsPanels {
  // Opens the waiting panel; `onClose` runs when the player closes it. The panel, or null.
  std::function<BasePanel*(std::function<void()> onClose)> ShowWaitingPanel;
  // The info panel with the localized "SID_NO_INTERNET" text.
  std::function<void()> ShowNoInternetPanel;
  // The info panel with `text`.
  std::function<void(const std::string& text)> ShowInfoPanel;

  // The hooks in use (initially the panel manager's).
  static AdsPanels& Current();
  // The panel manager's dialogs.
  static AdsPanels Default();
};

}  // namespace game

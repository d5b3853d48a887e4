// WaitForAdUI: the pop-up that tells the player a rewarded video is being looked for.
//
// The ads manager opens it (UIManager::ShowNoAdsPanel) while it waits for an ad to load, and closes it
// (`Close`) when the wait ends, either way; how long it waits is the ads manager's business. The panel's
// close (cancel) button first calls the `CloseCallback` it was given (the ads manager's cancel), then
// closes with the shared pop-up animation. Once the panel is closing the button does nothing more, so
// a wait that has already ended is never cancelled afterwards and the cancel runs at most once.
//
// The template "WaitForAdsPanel" of the general interface bundle carries this component on its root,
// wired to `InnerPanel`, `BcgrImage` and `CloseButton`.
#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "ui/popup_panel.h"

namespace game {

class WaitForAdUI : public PopUpPanel {
 public:
  engine::Ref<engine::Button> CloseButton;  // set in the template
  std::function<void()> CloseCallback;      // the ads manager's cancel, given to Init

  // `OnCloseFinishCallback` is the manager's close callback (reports the panel once it has closed).
  void Init(std::function<void()> closeCallback, PanelCloseCallback onCloseFinishCallback);
  // The close button: the cancel, then Close; nothing while closing.
  void OnCloseButtonClick();
};

}  // namespace game

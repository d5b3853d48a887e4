/*
 * Ties the close button to the caller's callback and then to the inherited Close, with the
 * manager's callback stored for when closing ends.
 */
#include "ui/wait_for_ad_ui.h"

#include <utility>

#include "engine/assets/component_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT_DERIVED(WaitForAdUI, PopUpPanel, engine::Field("CloseButton", &WaitForAdUI::CloseButton));

void WaitForAdUI::Init(std::function<void()> closeCallback, PanelCloseCallback onCloseFinishCallback) {
  SetIsPopUp(true);
  CloseCallback = std::move(closeCallback);
  OnCloseCallback = std::move(onCloseFinishCallback);
  // A panel without a wired button still opens; other code then has to call Close().
  if (engine::Button* close = CloseButton.Get()) close->OnClick().Add([this] { OnCloseButtonClick(); });
}

void WaitForAdUI::OnCloseButtonClick() {
  if (IsClosing) return;
  if (CloseCallback) CloseCallback();
  Close();
}

}  // namespace game

/*
 * Fills a message pop-up: Init marks it as a pop-up, keeps the close callback, sets the text and
 * ties the button to the inherited `Close`, skipping whichever of the two is not wired.
 */
#include "ui/info_panel.h"

#include <utility>

#include "engine/assets/component_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT_DERIVED(InfoPanel, PopUpPanel, engine::Field("CloseButton", &InfoPanel::CloseButton),
                                  engine::Field("InfoLabel", &InfoPanel::InfoLabel));

void InfoPanel::Init(const std::string& text, PanelCloseCallback closeCallback) {
  SetIsPopUp(true);
  OnCloseCallback = std::move(closeCallback);
  if (engine::Text* label = InfoLabel.Get()) label->SetText(text);
  if (engine::Button* close = CloseButton.Get()) close->OnClick().Add([this] { Close(); });
}

}  // namespace game

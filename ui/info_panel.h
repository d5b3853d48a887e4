// InfoPanel: a pop-up with one message and an OK button, for what the player should know and can do
// nothing about at once (no internet, no video to watch).
//
// The template "InfoPanel" of the general interface bundle carries this component on its root, wired to
// `InnerPanel`, `BcgrImage`, `CloseButton` (the OK button) and `InfoLabel`. Init shows the text it is
// given; the OK button closes the panel with the shared pop-up animation (ui/popup_panel.h).
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui/popup_panel.h"

namespace game {

class InfoPanel : public PopUpPanel {
 public:
  engine::Ref<engine::Button> CloseButton;  // set in the template
  engine::Ref<engine::Text> InfoLabel;      // set in the template

  void Init(const std::string& text, PanelCloseCallback onCloseCallback);
};

}  // namespace game

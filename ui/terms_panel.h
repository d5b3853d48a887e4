// TermsPanel: the first run's pop-up that asks the player to accept the terms of use and the privacy
// policy before the game goes on.
//
// Both link buttons open the publisher's terms and privacy page (the same page) through the root
// manager. The accept button disables itself at its first click, so the accept callback runs once
// however often it is pressed, calls the accept callback (start-up goes on) and closes the panel with the
// shared pop-up animation. The template "TermsPanel" of the general interface bundle carries this
// component on its root, wired to `InnerPanel`, `BcgrImage`, `TermsLinkButton`, `PolicyLinkButton` and
// `AcceptButton`.
#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "ui/popup_panel.h"

namespace game {

class TermsPanel : public PopUpPanel {
 public:
  engine::Ref<engine::Button> TermsLinkButton;   // set in the template
  engine::Ref<engine::Button> PolicyLinkButton;  // set in the template
  engine::Ref<engine::Button> AcceptButton;      // set in the template
  std::function<void()> AcceptClickCallback;

  void Init(std::function<void()> acceptCCallback, PanelCloseCallback onCloseCallback);
  void OnLinkClick();
  void OnAcceptClick();
};

}  // namespace game

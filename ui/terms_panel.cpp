/*
 * Connects the terms pop-up's buttons: both links share one handler that opens the terms page,
 * while accepting runs the caller's callback and then closes the panel.
 */
#include "ui/terms_panel.h"

#include <utility>

#include "engine/assets/component_registry.h"
#include "ui/game_model.h"

namespace game {

ENGINE_REGISTER_COMPONENT_DERIVED(TermsPanel, PopUpPanel,
                                  engine::Field("TermsLinkButton", &TermsPanel::TermsLinkButton),
                                  engine::Field("PolicyLinkButton", &TermsPanel::PolicyLinkButton),
                                  engine::Field("AcceptButton", &TermsPanel::AcceptButton));

void TermsPanel::Init(std::function<void()> acceptCCallback, PanelCloseCallback closeCallback) {
  SetIsPopUp(true);
  AcceptClickCallback = std::move(acceptCCallback);
  OnCloseCallback = std::move(closeCallback);
  for (engine::Button* link : {TermsLinkButton.Get(), PolicyLinkButton.Get()}) {
    if (link) link->OnClick().Add([this] { OnLinkClick(); });
  }
  if (engine::Button* accept = AcceptButton.Get()) accept->OnClick().Add([this] { OnAcceptClick(); });
}

void TermsPanel::OnLinkClick() { GameModel().OpenTermsAndPrivacyUrl(); }

void TermsPanel::OnAcceptClick() {
  // The button's own state serves as the "already accepted" flag, so a repeated click returns
  // before the callback. It is disabled before the callback runs, which also covers a click
  // arriving during it.
  if (engine::Button* accept = AcceptButton.Get()) {
    if (!accept->Interactable()) return;
    accept->SetInteractable(false);
  }
  if (AcceptClickCallback) AcceptClickCallback();
  Close();
}

}  // namespace game

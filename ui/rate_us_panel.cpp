/*
 * Asks the player for a star rating and ends in one of two ways: the rate button passes Stars to
 * the game model, the close button reports 0, and both then run the shared Close. Stars ties the
 * clicks together, as a star click sets it and unlocks the rate button.
 */
#include "ui/rate_us_panel.h"

#include <utility>

#include "content/config_manager.h"
#include "engine/assets/component_registry.h"
#include "ui/game_model.h"
#include "ui/rating_analytics.h"

namespace game {

ENGINE_REGISTER_COMPONENT_DERIVED(RateUsPanel, PopUpPanel, engine::Field("CloseButton", &RateUsPanel::CloseButton),
                                  engine::Field("RateButton", &RateUsPanel::RateButton),
                                  engine::Field("StarButtons", &RateUsPanel::StarButtons),
                                  engine::Field("starFills", &RateUsPanel::StarFills),
                                  engine::Field("Stars", &RateUsPanel::Stars));

void RateUsPanel::Init(PanelCloseCallback closeCallback) {
  SetIsPopUp(true);
  OnCloseCallback = std::move(closeCallback);
  if (engine::Button* close = CloseButton.Get()) close->OnClick().Add([this] { OnCloseButtonClick(); });
  if (engine::Button* rate = RateButton.Get()) {
    rate->SetInteractable(false);
    rate->OnClick().Add([this] { OnRateButtonClick(); });
  }
  for (size_t i = 0; i < StarButtons.size(); ++i) {
    if (engine::Button* star = StarButtons[i].Get()) {
      star->OnClick().Add([this, i] { OnStarButtonClick(static_cast<int>(i)); });
    }
  }
  ConfigManager& config = ConfigManager::Instance();
  // The time is set only while GetRateGame() is false and the solved count has reached the
  // threshold, the threshold itself included.
  if (!config.GetRateGame() && GameModel().NumSolvedPuzzles() >= config.GetNumSolvedPzRateUsShowFirstTime()) {
    config.SetRateGameTime();
  }
}

// Clicking index 2 lights stars 0 to 2 and makes Stars 3. The count follows the buttons, so a
// missing fill image does not lower it.
void RateUsPanel::OnStarButtonClick(int starIndex) {
  Stars = 0;
  for (size_t i = 0; i < StarButtons.size(); ++i) {
    const bool lit = static_cast<int>(i) <= starIndex;
    if (i < StarFills.size()) {
      if (engine::GameObject* fill = StarFills[i].Get()) fill->SetActive(lit);
    }
    if (lit) ++Stars;
  }
  if (Stars > 0) {
    if (engine::Button* rate = RateButton.Get()) rate->SetInteractable(true);
  }
}

void RateUsPanel::OnRateButtonClick() {
  // The panel stays up while it fades, so without this check a second click would send the rating
  // again.
  if (IsClosing) return;
  GameModel().RateGame(Stars);
  Close();
}

void RateUsPanel::OnCloseButtonClick() {
  if (IsClosing) return;
  // Sends 0 even if stars are already lit, since they were never submitted.
  RatingAnalytics().RateUs(0);
  Close();
}

}  // namespace game

// RateUsPanel: the pop-up that asks the player to rate the game with one to five stars.
//
// Choosing star i (0-based) lights the stars 0..i (`starFills`), sets `Stars` to i + 1 and enables the
// rate button, which stays enabled: the game cannot be rated with zero stars. Rating hands `Stars` to the
// root manager (Game::RateGame reports it, marks the game rated and opens the store page for five
// stars); the close button reports a rating of 0 to analytics. Both then close the panel with the shared
// pop-up animation, and neither does anything once the panel is closing, so a rating is reported once.
// When the panel opens for a player who has not rated yet and has solved enough puzzles
// (`numSolvedPzRateUsShowFirstTime`), the moment is stored ("RateGameTime"), so the game does not ask
// again too soon.
//
// The template "RateUsPanel" of the general interface bundle carries this component on its root, wired
// to `InnerPanel`, `BcgrImage`, `CloseButton`, `RateButton`, `StarButtons` (lowest first) and `starFills`
// (one per star button; at least as many as there are buttons).
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "ui/popup_panel.h"

namespace game {

class RateUsPanel : public PopUpPanel {
 public:
  engine::Ref<engine::Button> CloseButton;                 // set in the template
  engine::Ref<engine::Button> RateButton;                  // set in the template; not interactable until a star
  std::vector<engine::Ref<engine::Button>> StarButtons;    // set in the template, lowest star first
  std::vector<engine::Ref<engine::GameObject>> StarFills;  // set in the template, one per star button
  int Stars = 0;                                           // the chosen rating, 0 before a star is chosen

  void Init(PanelCloseCallback onCloseCallback);
  void OnStarButtonClick(int starIndex);
  void OnRateButtonClick();
  void OnCloseButtonClick();
};

}  // namespace game

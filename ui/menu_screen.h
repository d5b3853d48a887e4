// IMenuScreen: the menu screen (`MenuUI`, flow/menu_ui.h) as the panel manager sees it: hidden under a
// full panel and shown again when the last one closes. `MenuUI` implements it.
#pragma once

namespace game {

class IMenuScreen {
 public:
  virtual ~IMenuScreen() = default;
  // Shows or hides the screen and its settings button together.
  virtual void Show() = 0;
  virtual void Hide() = 0;
};

}  // namespace game

// AndroidBackButtonHandler: gives the device back key (Escape on the desktop, AC_BACK on a phone: the
// engine's Key::Back) its meaning in the main scene.
//
// When the key goes down: an open panel is closed (the panel manager's top one; a pop-up that is already
// closing ignores it, so a second press during its fade closes nothing beneath); otherwise during a
// puzzle the puzzle is left as by the screen's back button, on the result the game returns to the menu
// as by the go-on button, and in the menu or while loading nothing happens. During the tutorial it only
// closes panels (leaving a guided puzzle would leave the tutorial without a way on). It works only while the root
// manager exists. Desktop players have the key too, so the handler stays on every platform.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "flow/puzzle_ui.h"
#include "ui/ui_manager.h"

namespace game {

class AndroidBackButtonHandler : public engine::Component {
 public:
  engine::Ref<game::PuzzleUI> PuzzleScreen;  // set in the scene
  engine::Ref<game::UIManager> Manager;      // fetched on the first back key

  // What one press of the back key does.
  void OnBackKey();

 protected:
  void Update() override;
};

}  // namespace game

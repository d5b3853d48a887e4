// BasePanel: the contract every dialog of the game fulfils.
//
// The panel manager (ui/ui_manager.h) makes a panel from its template, calls the concrete panel's
// `Init(..., closeCallback)` and then its `Show()`; the panel calls the close callback with itself once it
// has finished closing, and the manager takes it off its stack and destroys it. `Close()` is the one
// virtual operation: the panel's own buttons, the manager's CloseTopPanel and other code call it.
// Pop-ups (`IsPopUp` true, set by their Init) open over whatever is on screen; a full panel (the settings
// panel) replaces the screen beneath behind the loader overlay.
#pragma once

#include <functional>

#include "engine/core/component.h"

namespace game {

class BasePanel;

// Reports that a panel has finished closing.
using PanelCloseCallback = std::function<void(BasePanel&)>;

class BasePanel : public engine::Component {
 public:
  bool IsPopUp() const { return isPopUp_; }
  void SetIsPopUp(bool value) { isPopUp_ = value; }

  // Starts closing the panel; the base does nothing.
  virtual void Close() {}

  // Set by a pop-up's Close on its first call; later calls do nothing.
  bool IsClosing = false;

 private:
  bool isPopUp_ = false;
};

}  // namespace game

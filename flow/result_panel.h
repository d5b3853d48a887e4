// ResultPanel: the panel over a completed puzzle, part of the puzzle screen (flow/puzzle_ui.h).
//
// Its go-on button (with its attention animation, fx/need_click_button.h) vibrates once and calls the
// callback the puzzle screen set (back to the menu); the share button shares a picture of the solved
// puzzle (fx/screen_shoot_maker.h) and tells the player in a short message where the picture went (the
// desktop's folder: "SID_SHARE_SAVED" with the path) or that it was handed on (a phone's share sheet:
// "SID_SHARE_HANDED"), or that it could not be shared ("SID_SHARE_FAILED"). A fast solve also shows the exclamation
// (fx/exclamation_vfx.h picks its text each time it is shown). The panel's visibility is its canvas group, which the
// puzzle screen fades.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/result.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"

namespace game {

class NeedClickButton;
class ScreenShootMaker;

class ResultPanel : public engine::Component {
 public:
  engine::Ref<engine::Button> GoToNextPuzzleBtn;     // set in the scene
  engine::Ref<engine::CanvasGroup> Group;            // set in the scene
  engine::Ref<engine::GameObject> ExclamationVFX;    // set in the scene
  engine::Ref<engine::Button> ShareButton;           // set in the scene
  engine::Ref<game::NeedClickButton> GoOnAttention;  // set in the scene: on the go-on button
  engine::Ref<game::ScreenShootMaker> Screenshots;   // set in the scene; none: no sharing
  std::function<void()> clickCallback_;

  // Keeps `callback` for the go-on button and wires the two buttons (once).
  void SetCallback(std::function<void()> callback);
  // Before each showing: the go-on button's attention animation starts, the go-on button is made active,
  // and the share button too when there is a screenshot maker to share with.
  void Init();
  // Shows the exclamation exactly when `isActive`.
  void SetIsFastLabel(bool isActive);
  // The go-on button: the attention animation stops for good, one vibration, then the callback.
  void GoToMainMenu();

  static constexpr const char* kSharedSavedSid = "SID_SHARE_SAVED";    // "{0}": where the picture is
  static constexpr const char* kSharedHandedSid = "SID_SHARE_HANDED";  // given to a share sheet
  static constexpr const char* kShareFailedSid = "SID_SHARE_FAILED";
  // The player's message for a share's outcome, in the language in use.
  static std::string ShareMessage(const engine::Result<std::filesystem::path>& outcome);

 private:
  bool wired_ = false;
};

}  // namespace game

// ResultPanel: the panel over a completed puzzle, part of the puzzle screen (flow/puzzle_ui.h).
//
// Its go-on button vibrates once and calls the callback the puzzle screen set (back to the menu); a fast
// solve also shows the exclamation: a label reading one of the localized variants of
// "SID_UI_EXCLAMATION" (a comma-separated list), chosen at random among the first six.
// The panel's visibility is its canvas group, which the puzzle screen fades.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"

namespace game {

class ResultPanel : public engine::Component {
 public:
  static constexpr std::string_view kExclamationSid = "SID_UI_EXCLAMATION";
  // Only the first this many variants are chosen (each has a voice of its own).
  static constexpr int kExclamationVariants = 6;

  engine::Ref<engine::Button> GoToNextPuzzleBtn;   // set in the scene
  engine::Ref<engine::CanvasGroup> canvasGroup;    // set in the scene
  engine::Ref<engine::GameObject> ExclamationVFX;  // set in the scene; holds a text label
  engine::Ref<engine::Button> shareButton;         // set in the scene
  std::function<void()> _clickCallback;

  // Keeps `callback` for the go-on button and wires the button (once).
  void SetCallback(std::function<void()> callback);
  // Before each showing: the go-on button is made active. (The share button stays as the scene has it
  // until screenshot sharing exists.)
  void Init();
  // Shows the exclamation, with a freshly chosen variant, exactly when `isActive`.
  void SetIsFastLabel(bool isActive);
  // The go-on button: one vibration, then the callback.
  void GoToMainMenu();

  // Variant `randomIndex` mod 6 of the comma-separated `variants` (the whole text when it has no comma;
  // wraps around a list shorter than the index).
  static std::string ExclamationVariant(std::string_view variants, int randomIndex);

 private:
  bool wired_ = false;
};

}  // namespace game

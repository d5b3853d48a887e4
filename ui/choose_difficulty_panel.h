// ChooseDifficultyPanel: the pop-up in which the player picks the difficulty to replay a solved puzzle at.
//
// Init gets the best difficulty the puzzle was solved at (0 easy, 1 medium, 2 hard). The buttons up to
// one above it are offered (solved at easy: easy and medium; at medium or hard: all three), each
// springing in (scale 0 to 1 over 0.4 s, out-bounce, after 0.2 s + 0.2 s per button); the ones above
// are hidden. The difficulty one above the solved one is preselected (hard at most). Choosing a
// difficulty shows its name ("SID_DIFF_<n>"), lights the stars up to it (`Translucent` above) and marks
// its button (`ChosenButtonColor`, the others `ButtonColor`). OK
// hands the chosen difficulty to the callback and closes; the close button closes without a choice.
// Once the panel is closing OK does nothing, so the choice is reported once.
//
// The template needs exactly three difficulty buttons: otherwise it logs "Wow, there should be 3
// difficulty buttons!" and closes at once, as it does without a callback. The template
// "ChooseDifficultyPanel" of the general interface bundle carries this component on its root, wired to
// `InnerPanel`, `BcgrImage`, `DiffLabel`, `CloseButton`, `OkButton`, `Buttons` and `GoldenImages`.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/color.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/popup_panel.h"

namespace game {

class ChooseDifficultyPanel : public PopUpPanel {
 public:
  static constexpr const char* kWrongButtonsError = "Wow, there should be 3 difficulty buttons!";
  static constexpr const char* kDifficultySidPrefix = "SID_DIFF_";
  static constexpr int kDifficulties = 3;
  static constexpr float kButtonScaleSeconds = 0.4f;
  static constexpr float kButtonFirstDelay = 0.2f;  // seconds before the first button springs in
  static constexpr float kButtonDelayStep = 0.2f;   // and between one button and the next

  engine::Ref<engine::Text> DiffLabel;                   // set in the template: the chosen difficulty's name
  engine::Ref<engine::Button> CloseButton;               // set in the template
  engine::Ref<engine::Button> OkButton;                  // set in the template
  std::vector<engine::Ref<engine::Button>> Buttons;      // set in the template: easy, medium, hard
  std::vector<engine::Ref<engine::Image>> GoldenImages;  // set in the template: one star per difficulty
  int ChosenDiff = 0;
  engine::Color Translucent{1, 1, 1, 0};        // colour of a star above the chosen difficulty
  engine::Color ButtonColor{1, 1, 1, 1};        // set in the template: a difficulty button's image
  engine::Color ChosenButtonColor{1, 1, 1, 1};  // set in the template: the chosen one's
  std::function<void(int)> OnChosenDiffClick;

  void Init(int currentDifficulty, std::function<void(int)> onChosenDiffClick, PanelCloseCallback onCloseCallback);
  // Chooses difficulty `i` (at most 2, at least 0): the label and the stars follow.
  void SetDiff(int i);
  void OnOkClick();
};

}  // namespace game

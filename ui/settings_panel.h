// SettingsPanel: the full-screen settings page (the only full panel), opened from the menu's settings
// button behind the loader (UIManager::ShowSettingsPanel).
//
// Rows, top to bottom: six switches, each with an on/off indicator (ButtonTurnOffMaker, fx/), that show
// the stored state when the panel opens and flip it when tapped:
//   sound              interface sounds          SoundManager::MuteUISounds, stored "SOUND_VOLUME" (IsMuted)
//   music              background music          SoundManager::MuteBG, stored "BG_MUSIC_VOLUME" (IsBGMuted)
//   vibration          Vibration::IsOn           stored "VIBRATION": 2 on, 1 off
//   warmer and colder  ClosenessFeedback::IsOn   stored "CLOSENESS_FEEDBACK": 2 on, 1 off (fx/closeness_feedback.h)
//   reduced motion     ReducedMotion::IsOn       stored "REDUCED_MOTION": 2 on, 1 off (fx/reduced_motion.h)
//   left-handed        Handedness::IsLeftHanded  stored "LEFT_HANDED": 2 left, 1 right (fx/handedness.h)
// then the terms and privacy page (opened by the root manager), the language (English and Russian in
// turn, LocaleManager::SwitchLanguage: every label on screen follows at once and the choice is kept for
// the next runs) and rate us (the rate-us pop-up over this page, at once).
//
// On a landscape screen the rows stand in two columns (five switches on the left; the sixth and the three
// links on the right), scaled down where the page is too low for them, so every row is in view without
// scrolling; a portrait screen keeps the authored column. The panel looks at its shape each frame
// (LateUpdate), so a turned or resized window follows.
//
// The panel has no opening or closing animation: Close reports to the close callback at once, and the
// manager takes the page away behind the loader and shows what was beneath.
//
// The template "SettingsPanel" of the general interface bundle carries this component on its root, wired
// to `CloseButton`, the six switch rows `SoundButton`, `MusicButton`, `TapticButton`, `ClosenessButton`,
// `ReducedMotionButton`, `LeftHandedButton`, `ButtonTurnOffArray` (their six indicators, in that order),
// `TermsAndPrivacyButton`, `LanguageButton` and `RateUsButton`.
#pragma once

#include <glm/vec2.hpp>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "fx/button_turn_off_maker.h"
#include "ui/base_panel.h"

namespace game {

class SettingsPanel : public BasePanel {
 public:
  // Indices into ButtonTurnOffArray.
  static constexpr size_t kSoundIndicator = 0;
  static constexpr size_t kMusicIndicator = 1;
  static constexpr size_t kVibrationIndicator = 2;
  static constexpr size_t kClosenessIndicator = 3;
  static constexpr size_t kReducedMotionIndicator = 4;
  static constexpr size_t kLeftHandedIndicator = 5;
  // Stored "VIBRATION" values.
  static constexpr int kVibrationOn = 2;
  static constexpr int kVibrationOff = 1;

  engine::Ref<engine::Button> CloseButton;                          // set in the template
  engine::Ref<engine::Button> SoundButton;                          // set in the template
  engine::Ref<engine::Button> MusicButton;                          // set in the template
  engine::Ref<engine::Button> TapticButton;                         // set in the template
  engine::Ref<engine::Button> ClosenessButton;                      // set in the template
  engine::Ref<engine::Button> ReducedMotionButton;                  // set in the template
  engine::Ref<engine::Button> LeftHandedButton;                     // set in the template
  std::vector<engine::Ref<ButtonTurnOffMaker>> ButtonTurnOffArray;  // set in the template: the six switches' indicators
  engine::Ref<engine::Button> TermsAndPrivacyButton;                // set in the template
  engine::Ref<engine::Button> LanguageButton;                       // set in the template
  engine::Ref<engine::Button> RateUsButton;                         // set in the template
  PanelCloseCallback OnCloseCallback;                               // the manager's close callback, given to Init

  void Init(PanelCloseCallback onCloseCallback);
  // Every indicator shows its switch's current state.
  void InitButtonTurnOffs();
  void OnSoundButtonClick();
  void OnMusicButtonClick();
  void OnTapticButtonClick();
  void OnClosenessButtonClick();
  void OnReducedMotionButtonClick();
  void OnLeftHandedButtonClick();
  void OnTermsAndPrivacyButtonClick();
  void OnRateUsButtonClick();
  // Switches between English and Russian.
  void OnLanguageButtonClick();
  void OnCloseButtonClick();
  void Close() override;
  // Lays the rows out for the panel's present shape (one column in portrait, two in landscape).
  void FitToScreenShape();

 protected:
  void LateUpdate() override;

 private:
  void SetIndicator(size_t index, bool isTurnOff);
  // Flips a stored two-state switch: stores `on` or `off` under `key` and shows it on indicator `index`.
  void FlipSwitch(bool& value, std::string_view key, int on, int off, size_t index);
  // The rows in their authored order, and where the template put each of them and their container.
  std::vector<engine::RectTransform*> Rows() const;
  std::vector<glm::vec2> authoredRows_;
  glm::vec2 authoredRowsSize_{0.0f};
  int placedForLandscape_ = -1;  // -1 not placed yet, else 0 or 1
};

}  // namespace game

/*
 * Connects the buttons of the settings page to the game-wide settings they control, and keeps its
 * rows fitted to the screen. Init stores the close callback, attaches a handler to each button and
 * sets the indicators from the current state. From then on a tap on a switch changes the setting
 * first, through SoundManager or a static flag, and then refreshes that switch's indicator.
 * Separately, the per-frame update compares the panel's width with its height and moves the rows
 * when the orientation changes, working from positions recorded before the first move.
 */
#include "ui/settings_panel.h"

#include <algorithm>
#include <utility>

#include "content/config_manager.h"
#include "content/locale_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/platform/preferences.h"
#include "fx/closeness_feedback.h"
#include "fx/handedness.h"
#include "fx/reduced_motion.h"
#include "fx/sound_manager.h"
#include "fx/vibration.h"
#include "ui/game_model.h"
#include "ui/ui_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SettingsPanel, engine::Field("CloseButton", &SettingsPanel::CloseButton),
                          engine::Field("SoundButton", &SettingsPanel::SoundButton),
                          engine::Field("MusicButton", &SettingsPanel::MusicButton),
                          engine::Field("TapticButton", &SettingsPanel::TapticButton),
                          engine::Field("ClosenessButton", &SettingsPanel::ClosenessButton),
                          engine::Field("ReducedMotionButton", &SettingsPanel::ReducedMotionButton),
                          engine::Field("LeftHandedButton", &SettingsPanel::LeftHandedButton),
                          engine::Field("ButtonTurnOffArray", &SettingsPanel::ButtonTurnOffArray),
                          engine::Field("TermsAndPrivacyButton", &SettingsPanel::TermsAndPrivacyButton),
                          engine::Field("LanguageButton", &SettingsPanel::LanguageButton),
                          engine::Field("RateUsButton", &SettingsPanel::RateUsButton));

namespace {

// A button the template left unwired resolves to null and is passed over, so one missing button
// does not stop the rest from being connected.
void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> handler) {
  if (engine::Button* target = button.Get()) target->OnClick().Add(std::move(handler));
}

}  // namespace

// Handlers are added here and not removed, so a second call would run each handler twice per tap
// and a switch would flip straight back. They capture the raw panel pointer, so the panel must be
// alive when a click arrives.
void SettingsPanel::Init(PanelCloseCallback closeCallback) {
  OnCloseCallback = std::move(closeCallback);
  OnClick(SoundButton, [this] { OnSoundButtonClick(); });
  OnClick(MusicButton, [this] { OnMusicButtonClick(); });
  OnClick(TapticButton, [this] { OnTapticButtonClick(); });
  OnClick(ClosenessButton, [this] { OnClosenessButtonClick(); });
  OnClick(ReducedMotionButton, [this] { OnReducedMotionButtonClick(); });
  OnClick(LeftHandedButton, [this] { OnLeftHandedButtonClick(); });
  OnClick(TermsAndPrivacyButton, [this] { OnTermsAndPrivacyButtonClick(); });
  OnClick(RateUsButton, [this] { OnRateUsButtonClick(); });
  OnClick(LanguageButton, [this] { OnLanguageButtonClick(); });
  OnClick(CloseButton, [this] { OnCloseButtonClick(); });
  InitButtonTurnOffs();
}

// The flag is the inverse of "on": true shows the switch as off. An index past the wired array, or
// an empty slot in it, is ignored.
void SettingsPanel::SetIndicator(size_t index, bool isTurnOff) {
  if (index >= ButtonTurnOffArray.size()) return;
  if (ButtonTurnOffMaker* indicator = ButtonTurnOffArray[index].Get()) indicator->SetTurnOff(isTurnOff);
}

// The two sound flags already mean "off" and pass straight through; the other four mean "on" and
// are negated.
void SettingsPanel::InitButtonTurnOffs() {
  SoundManager& sound = SoundManager::Instance();
  SetIndicator(kSoundIndicator, sound.IsMuted);
  SetIndicator(kMusicIndicator, sound.IsBGMuted);
  SetIndicator(kVibrationIndicator, !Vibration::IsOn);
  SetIndicator(kClosenessIndicator, !ClosenessFeedback::IsOn);
  SetIndicator(kReducedMotionIndicator, !ReducedMotion::IsOn);
  SetIndicator(kLeftHandedIndicator, !Handedness::IsLeftHanded);
}

void SettingsPanel::OnSoundButtonClick() {
  SoundManager& sound = SoundManager::Instance();
  sound.MuteUISounds();
  SetIndicator(kSoundIndicator, sound.IsMuted);
}

void SettingsPanel::OnMusicButtonClick() {
  SoundManager& sound = SoundManager::Instance();
  sound.MuteBG();
  SetIndicator(kMusicIndicator, sound.IsBGMuted);
}

// The flag is a reference to the live setting and flips first, because the stored number and the
// indicator both follow from the new value. With vibration on, a tap makes it false, stores 1 and
// passes true (off) to the indicator.
void SettingsPanel::FlipSwitch(bool& value, std::string_view key, int on, int off, size_t index) {
  value = !value;
  GetEngine().Service<engine::Preferences>().SetInt(key, value ? on : off);
  SetIndicator(index, !value);
}

void SettingsPanel::OnTapticButtonClick() {
  FlipSwitch(Vibration::IsOn, ConfigManager::VIBRATION, kVibrationOn, kVibrationOff, kVibrationIndicator);
}

void SettingsPanel::OnClosenessButtonClick() {
  FlipSwitch(ClosenessFeedback::IsOn, ClosenessFeedback::CLOSENESS_FEEDBACK, ClosenessFeedback::kOn,
             ClosenessFeedback::kOff, kClosenessIndicator);
}

void SettingsPanel::OnReducedMotionButtonClick() {
  FlipSwitch(ReducedMotion::IsOn, ReducedMotion::REDUCED_MOTION, ReducedMotion::kOn, ReducedMotion::kOff,
             kReducedMotionIndicator);
}

void SettingsPanel::OnLeftHandedButtonClick() {
  FlipSwitch(Handedness::IsLeftHanded, Handedness::LEFT_HANDED, Handedness::kLeft, Handedness::kRight,
             kLeftHandedIndicator);
}

void SettingsPanel::OnTermsAndPrivacyButtonClick() { GameModel().OpenTermsAndPrivacyUrl(); }

// The routine is started on the manager, not on this panel.
void SettingsPanel::OnRateUsButtonClick() {
  UIManager& panels = UIManager::Instance();
  panels.StartRoutine(panels.ShowRateUsPopupPanelRoutine(0));
}

// Any current language other than Russian switches to Russian.
void SettingsPanel::OnLanguageButtonClick() {
  LocaleManager& locale = LocaleManager::Instance();
  locale.SwitchLanguage(locale.CurrentLanguage() == LocaleManager::RU ? LocaleManager::EN : LocaleManager::RU);
}

void SettingsPanel::OnCloseButtonClick() { Close(); }

// ---- shape ----

namespace {

// The landscape grid: columns this far apart (centre to centre), rows as in portrait.
constexpr float kColumnStep = 940;
constexpr float kRowStep = 180;
constexpr float kFirstRowY = 80;
constexpr size_t kLeftColumnRows = 5;  // switches; the sixth heads the right column

}  // namespace

// The order matters: the position in this list is the index into authoredRows_ and decides the
// landscape column. An unwired button yields null instead of being dropped, so later rows keep
// their index.
std::vector<engine::RectTransform*> SettingsPanel::Rows() const {
  std::vector<engine::RectTransform*> rows;
  for (const engine::Ref<engine::Button>* button :
       {&SoundButton, &MusicButton, &TapticButton, &ClosenessButton, &ReducedMotionButton, &LeftHandedButton,
        &TermsAndPrivacyButton, &LanguageButton, &RateUsButton}) {
    engine::Button* b = button->Get();
    rows.push_back(b ? engine::RectTransform::From(&b->GetTransform()) : nullptr);
  }
  return rows;
}

void SettingsPanel::LateUpdate() { FitToScreenShape(); }

void SettingsPanel::FitToScreenShape() {
  auto* root = engine::RectTransform::From(&GetTransform());
  const std::vector<engine::RectTransform*> rows = Rows();
  auto* container = rows[0] ? engine::RectTransform::From(rows[0]->GetParent()) : nullptr;
  if (!root || !container) return;
  // Recorded once, before any row is moved; recording later would take landscape positions for the
  // authored ones. A missing row gets a zero placeholder to keep the indices aligned.
  if (authoredRows_.empty()) {
    for (engine::RectTransform* row : rows) authoredRows_.push_back(row ? row->AnchoredPosition() : glm::vec2(0.0f));
    authoredRowsSize_ = container->SizeDelta();
  }
  const glm::vec2 size = root->GetRect().Size();
  // A square panel counts as portrait. The stored value starts at -1, so the first pass always
  // places the rows.
  const int landscape = size.x > size.y ? 1 : 0;
  if (landscape == placedForLandscape_) return;
  placedForLandscape_ = landscape;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!rows[i]) continue;
    if (!landscape) {
      rows[i]->SetAnchoredPosition(authoredRows_[i]);
      continue;
    }
    const bool left = i < kLeftColumnRows;
    const size_t line = left ? i : i - kLeftColumnRows;
    rows[i]->SetAnchoredPosition(
        {left ? -kColumnStep / 2 : kColumnStep / 2, -(kFirstRowY + kRowStep * static_cast<float>(line))});
  }
  // The height follows the longer left column: 80 + 180 * 5 = 980.
  const glm::vec2 needed(kColumnStep + authoredRowsSize_.x,
                         kFirstRowY + kRowStep * static_cast<float>(kLeftColumnRows));
  container->SetSizeDelta(landscape ? needed : authoredRowsSize_);
  // Both columns in view: smaller where the page under the header is too low (or narrow) for them.
  float scale = 1.0f;
  // Portrait leaves the scale at 1, which also undoes an earlier landscape reduction. In landscape
  // the tighter direction decides: a height of 735 gives 735 / 980 = 0.75 if the width allows it.
  // The 1.0 in the minimum prevents enlarging, and an empty rectangle is skipped so the rows do
  // not shrink to nothing.
  if (const auto* body = landscape ? engine::RectTransform::From(container->GetParent()) : nullptr) {
    const glm::vec2 room = body->GetRect().Size();
    if (room.x > 0 && room.y > 0) scale = std::min({1.0f, room.y / needed.y, room.x / needed.x});
  }
  container->SetLocalScale(glm::vec3(scale));
}

void SettingsPanel::Close() {
  if (OnCloseCallback) OnCloseCallback(*this);
}

}  // namespace game

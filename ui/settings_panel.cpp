#include "ui/settings_panel.h"

#include <utility>

#include "content/config_manager.h"
#include "content/locale_manager.h"
#include "core/game.h"
#include "engine/assets/component_registry.h"
#include "engine/platform/preferences.h"
#include "fx/closeness_feedback.h"
#include "fx/sound_manager.h"
#include "fx/vibration.h"
#include "ui/ui_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(SettingsPanel, engine::Field("CloseButton", &SettingsPanel::CloseButton),
                          engine::Field("SoundButton", &SettingsPanel::SoundButton),
                          engine::Field("MusicButton", &SettingsPanel::MusicButton),
                          engine::Field("TapticButton", &SettingsPanel::TapticButton),
                          engine::Field("ClosenessButton", &SettingsPanel::ClosenessButton),
                          engine::Field("ButtonTurnOffArray", &SettingsPanel::ButtonTurnOffArray),
                          engine::Field("TermsAndPrivacyButton", &SettingsPanel::TermsAndPrivacyButton),
                          engine::Field("LanguageButton", &SettingsPanel::LanguageButton),
                          engine::Field("RateUsButton", &SettingsPanel::RateUsButton));

namespace {

void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> handler) {
  if (engine::Button* target = button.Get()) target->OnClick().Add(std::move(handler));
}

}  // namespace

void SettingsPanel::Init(PanelCloseCallback closeCallback) {
  OnCloseCallback = std::move(closeCallback);
  OnClick(SoundButton, [this] { OnSoundButtonClick(); });
  OnClick(MusicButton, [this] { OnMusicButtonClick(); });
  OnClick(TapticButton, [this] { OnTapticButtonClick(); });
  OnClick(ClosenessButton, [this] { OnClosenessButtonClick(); });
  OnClick(TermsAndPrivacyButton, [this] { OnTermsAndPrivacyButtonClick(); });
  OnClick(RateUsButton, [this] { OnRateUsButtonClick(); });
  OnClick(LanguageButton, [this] { OnLanguageButtonClick(); });
  OnClick(CloseButton, [this] { OnCloseButtonClick(); });
  InitButtonTurnOffs();
}

void SettingsPanel::SetIndicator(size_t index, bool isTurnOff) {
  if (index >= ButtonTurnOffArray.size()) return;
  if (ButtonTurnOffMaker* indicator = ButtonTurnOffArray[index].Get()) indicator->SetTurnOff(isTurnOff);
}

void SettingsPanel::InitButtonTurnOffs() {
  SoundManager& sound = SoundManager::Instance();
  SetIndicator(kSoundIndicator, sound.IsMuted);
  SetIndicator(kMusicIndicator, sound.IsBGMuted);
  SetIndicator(kVibrationIndicator, !Vibration::IsOn);
  SetIndicator(kClosenessIndicator, !ClosenessFeedback::IsOn);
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

void SettingsPanel::OnTapticButtonClick() {
  Vibration::IsOn = !Vibration::IsOn;
  GetEngine().Service<engine::Preferences>().SetInt(ConfigManager::VIBRATION,
                                                    Vibration::IsOn ? kVibrationOn : kVibrationOff);
  SetIndicator(kVibrationIndicator, !Vibration::IsOn);
}

void SettingsPanel::OnClosenessButtonClick() {
  ClosenessFeedback::IsOn = !ClosenessFeedback::IsOn;
  GetEngine().Service<engine::Preferences>().SetInt(
      ClosenessFeedback::CLOSENESS_FEEDBACK,
      ClosenessFeedback::IsOn ? ClosenessFeedback::kOn : ClosenessFeedback::kOff);
  SetIndicator(kClosenessIndicator, !ClosenessFeedback::IsOn);
}

void SettingsPanel::OnTermsAndPrivacyButtonClick() { Game::Instance().OpenTermsAndPrivacyUrl(); }

void SettingsPanel::OnRateUsButtonClick() {
  UIManager& panels = UIManager::Instance();
  panels.StartRoutine(panels.ShowRateUsPopupPanelRoutine(0));
}

void SettingsPanel::OnLanguageButtonClick() {
  LocaleManager& locale = LocaleManager::Instance();
  locale.SwitchLanguage(locale.CurrentLanguage() == LocaleManager::RU ? LocaleManager::EN : LocaleManager::RU);
}

void SettingsPanel::OnCloseButtonClick() { Close(); }

void SettingsPanel::Close() {
  if (OnCloseCallback) OnCloseCallback(*this);
}

}  // namespace game

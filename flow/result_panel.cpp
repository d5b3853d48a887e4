/*
 * Wires the result panel's two buttons once and turns a share's outcome into words for the player.
 * The go-on button leads through GoToMainMenu to the callback last given to SetCallback. The share
 * button starts the screenshot routine on this panel, and its outcome is logged and shown as the
 * text from ShareMessage. SetCallback has to come first, as it connects the buttons; Init readies
 * them for a showing.
 */
#include "flow/result_panel.h"

#include "content/locale_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/log/log.h"
#include "fx/need_click_button.h"
#include "fx/screen_shoot_maker.h"
#include "fx/vibration.h"
#include "ui/gallery_messages.h"
#include "ui/ui_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ResultPanel, engine::Field("GoToNextPuzzleBtn", &ResultPanel::GoToNextPuzzleBtn),
                          engine::Field("canvasGroup", &ResultPanel::Group),
                          engine::Field("ExclamationVFX", &ResultPanel::ExclamationVFX),
                          engine::Field("shareButton", &ResultPanel::ShareButton),
                          engine::Field("NeedClickButton", &ResultPanel::GoOnAttention),
                          engine::Field("ScreenShootMaker", &ResultPanel::Screenshots));

void ResultPanel::SetCallback(std::function<void()> callback) {
  clickCallback_ = std::move(callback);
  // A later call replaces the callback only; wiring again would make one tap act twice.
  if (wired_) return;
  wired_ = true;
  engine::Ref<ResultPanel> self(this);
  if (engine::Button* button = GoToNextPuzzleBtn.Get()) {
    button->OnClick().Add([self] {
      if (ResultPanel* panel = self.Get()) panel->GoToMainMenu();
    });
  }
  if (engine::Button* share = ShareButton.Get()) {
    share->OnClick().Add([self] {
      ResultPanel* panel = self.Get();
      if (!panel) return;
      if (game::ScreenShootMaker* maker = panel->Screenshots.Get()) {
        panel->StartRoutine(maker->TakeScreenshootAndShare([](const ScreenShootMaker::ShareOutcome& outcome) {
          const std::string message = ShareMessage(outcome);
          engine::Log::Info("Share: " + message);
          if (UIManager::Exist()) UIManager::Instance().ShowInfoPanel(message);
        }));
      }
    });
  }
}

// An error gives the failed text, an empty path means the picture was handed on, and a path with
// content is put into the saved text.
std::string ResultPanel::ShareMessage(const engine::Result<std::filesystem::path>& outcome) {
  const LocaleManager& locale = LocaleManager::Instance();
  if (!outcome) return locale.Get(kShareFailedSid);
  if (outcome->empty()) return locale.Get(kSharedHandedSid);
  return gallery_messages::FillFirstArgument(locale.Get(kSharedSavedSid), outcome->string());
}

void ResultPanel::Init() {
  if (game::NeedClickButton* attention = GoOnAttention.Get()) attention->TurnOn();
  if (engine::Button* button = GoToNextPuzzleBtn.Get()) button->GetGameObject().SetActive(true);
  // Init only ever turns the share button on: without a screenshot maker it stays as it was.
  if (engine::Button* share = ShareButton.Get(); share && Screenshots.Get()) {
    share->GetGameObject().SetActive(true);
  }
}

void ResultPanel::SetIsFastLabel(bool isActive) {
  if (engine::GameObject* exclamation = ExclamationVFX.Get()) exclamation->SetActive(isActive);
}

void ResultPanel::GoToMainMenu() {
  if (game::NeedClickButton* attention = GoOnAttention.Get()) attention->TurnOffForever();
  Vibration::VibrateDefault();
  // Checked because calling an empty std::function throws, and none may have been set.
  if (clickCallback_) clickCallback_();
}

}  // namespace game

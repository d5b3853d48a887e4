/*
 * Fills and drives the pop-up for picking a replay difficulty. Init checks the template, wires the
 * buttons and preselects a difficulty through SetDiff. A tap on a difficulty button calls SetDiff
 * too, so ChosenDiff, the label, the stars and the button colours change together. OnOkClick
 * passes ChosenDiff to the callback and then closes the panel.
 */
#include "ui/choose_difficulty_panel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "content/locale_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"

namespace game {

ENGINE_REGISTER_COMPONENT_DERIVED(ChooseDifficultyPanel, PopUpPanel,
                                  engine::Field("DiffLabel", &ChooseDifficultyPanel::DiffLabel),
                                  engine::Field("CloseButton", &ChooseDifficultyPanel::CloseButton),
                                  engine::Field("OkButton", &ChooseDifficultyPanel::OkButton),
                                  engine::Field("Buttons", &ChooseDifficultyPanel::Buttons),
                                  engine::Field("GoldenImages", &ChooseDifficultyPanel::GoldenImages),
                                  engine::Field("Translucent", &ChooseDifficultyPanel::Translucent),
                                  engine::Field("ButtonColor", &ChooseDifficultyPanel::ButtonColor),
                                  engine::Field("ChosenButtonColor", &ChooseDifficultyPanel::ChosenButtonColor));

void ChooseDifficultyPanel::Init(int currentDifficulty, std::function<void(int)> onChosenDiffClick,
                                 PanelCloseCallback closeCallback) {
  SetIsPopUp(true);
  // Stored before the checks below, because both early exits call Close and the callback has to be
  // in place by then.
  OnCloseCallback = std::move(closeCallback);
  // The loop further down dereferences each button without a test, so this check of count and
  // references must stay ahead of it.
  const bool threeButtons =
      Buttons.size() == kDifficulties &&
      std::all_of(Buttons.begin(), Buttons.end(), [](const auto& button) { return bool(button); });
  if (!threeButtons) {
    engine::Log::Error(kWrongButtonsError);
    Close();
    return;
  }
  if (!onChosenDiffClick) {
    Close();
    return;
  }
  OnChosenDiffClick = std::move(onChosenDiffClick);
  if (engine::Button* close = CloseButton.Get()) close->OnClick().Add([this] { Close(); });
  if (engine::Button* ok = OkButton.Get()) ok->OnClick().Add([this] { OnOkClick(); });
  for (int i = 0; i < kDifficulties; ++i) {
    engine::Button& button = *Buttons[i].Get();
    engine::GameObject& object = button.GetGameObject();
    // With -1 for a puzzle not solved at any difficulty, 1 and 2 are both above 0, so only the
    // first button stays.
    if (i > currentDifficulty + 1) {
      object.SetActive(false);
      continue;
    }
    button.OnClick().Add([this, i] { SetDiff(i); });
    object.SetActive(true);
    engine::Transform& transform = object.GetTransform();
    // Set to zero at once, since the tween waits out its delay first and the button would
    // otherwise stand at its template scale. The delays are 0.2, 0.4 and 0.6 s, so the third
    // button settles after 1 s.
    transform.SetLocalScale(glm::vec3(0));
    engine::Tween::Scale(transform, {.to = glm::vec3(1),
                                     .duration = kButtonScaleSeconds,
                                     .delay = kButtonFirstDelay + kButtonDelayStep * static_cast<float>(i),
                                     .ease = engine::Ease::OutBounce});
  }
  SetDiff(currentDifficulty + 1);
}

void ChooseDifficultyPanel::SetDiff(int i) {
  // Init passes the solved difficulty plus one, so hard (2) arrives here as 3 and is brought back
  // to 2.
  i = std::clamp(i, 0, kDifficulties - 1);
  ChosenDiff = i;
  if (engine::Text* label = DiffLabel.Get()) {
    label->SetText(LocaleManager::Instance().Get(kDifficultySidPrefix + std::to_string(i)));
  }
  for (size_t k = 0; k < GoldenImages.size(); ++k) {
    if (engine::Image* star = GoldenImages[k].Get()) {
      // Stars light cumulatively while just one button is marked: for ChosenDiff 1, stars 0 and 1
      // turn white and star 2 Translucent, but only button 1 gets ChosenButtonColor.
      star->SetColor(static_cast<int>(k) <= ChosenDiff ? engine::Color(1, 1, 1, 1) : Translucent);
    }
  }
  for (size_t k = 0; k < Buttons.size(); ++k) {
    engine::Button* button = Buttons[k].Get();
    if (auto* image = button ? button->GetGameObject().GetComponent<engine::Image>() : nullptr) {
      image->SetColor(static_cast<int>(k) == ChosenDiff ? ChosenButtonColor : ButtonColor);
    }
  }
}

void ChooseDifficultyPanel::OnOkClick() {
  if (IsClosing) return;
  if (OnChosenDiffClick) OnChosenDiffClick(ChosenDiff);
  Close();
}

}  // namespace game

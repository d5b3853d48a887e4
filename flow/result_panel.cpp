#include "flow/result_panel.h"

#include <algorithm>
#include <vector>

#include "content/locale_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/math/random.h"
#include "engine/ui/text.h"
#include "fx/vibration.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ResultPanel, engine::Field("GoToNextPuzzleBtn", &ResultPanel::GoToNextPuzzleBtn),
                          engine::Field("canvasGroup", &ResultPanel::canvasGroup),
                          engine::Field("ExclamationVFX", &ResultPanel::ExclamationVFX),
                          engine::Field("shareButton", &ResultPanel::shareButton));

void ResultPanel::SetCallback(std::function<void()> callback) {
  _clickCallback = std::move(callback);
  if (wired_) return;
  wired_ = true;
  if (engine::Button* button = GoToNextPuzzleBtn.Get()) {
    engine::Ref<ResultPanel> self(this);
    button->OnClick().Add([self] {
      if (ResultPanel* panel = self.Get()) panel->GoToMainMenu();
    });
  }
}

void ResultPanel::Init() {
  if (engine::Button* button = GoToNextPuzzleBtn.Get()) button->GetGameObject().SetActive(true);
}

void ResultPanel::SetIsFastLabel(bool isActive) {
  engine::GameObject* exclamation = ExclamationVFX.Get();
  if (!exclamation) return;
  exclamation->SetActive(isActive);
  if (!isActive || !LocaleManager::Exist()) return;
  if (auto* label = exclamation->GetComponentInChildren<engine::Text>()) {
    const std::string variants = LocaleManager::Instance().Get(kExclamationSid);
    const int count = static_cast<int>(std::count(variants.begin(), variants.end(), ',')) + 1;
    label->SetText(ExclamationVariant(variants, engine::Random::Range(0, count)));
  }
}

void ResultPanel::GoToMainMenu() {
  Vibration::VibrateDefault();
  if (_clickCallback) _clickCallback();
}

std::string ResultPanel::ExclamationVariant(std::string_view variants, int randomIndex) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = variants.find(',', start);
    parts.push_back(variants.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  const int index = (randomIndex % kExclamationVariants) % static_cast<int>(parts.size());
  return std::string(parts[static_cast<size_t>(index < 0 ? -index : index)]);
}

}  // namespace game

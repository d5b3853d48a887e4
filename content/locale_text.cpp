/*
 * Replaces a label's string id with its text on start and again at each language change. Start
 * remembers the id and the text it showed, then subscribes; the handler uses both, and OnDestroy
 * unsubscribes.
 */
#include "content/locale_text.h"

#include "content/locale_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"

namespace game {

ENGINE_REGISTER_COMPONENT(LocaleText);

void LocaleText::Register() {
  // The registration above runs when this file is linked; calling this from the manager links it.
}

void LocaleText::Start() {
  const std::string& objectName = GetGameObject().GetName();
  if (!LocaleManager::Exist()) {
    engine::Log::Errorf("[ERROR] {0} Locale Text -> LocaleManager is not initialized!", objectName);
    return;
  }
  engine::Text* label = GetGameObject().GetComponent<engine::Text>();
  if (!label) {
    engine::Log::Errorf("[ERROR] {0} Locale Text -> needs a Text label on the same object!", objectName);
    return;
  }
  LocaleManager& locale = LocaleManager::Instance();
  sid_ = label->GetText();
  shown_ = locale.Get(sid_);
  label->SetText(shown_);
  // The handler holds a Ref and checks it on each call instead of relying on a raw pointer to this
  // component.
  engine::Ref<LocaleText> self(this);
  languageToken_ = locale.OnLanguageChanged.Add([self] {
    if (LocaleText* text = self.Get()) text->OnLanguageChanged();
  });
}

void LocaleText::OnLanguageChanged() {
  engine::Text* label = GetGameObject().GetComponent<engine::Text>();
  if (!label || label->GetText() != shown_ || !LocaleManager::Exist()) return;
  // Must change together with the label, or the next switch would take the label's text for one
  // set by other code.
  shown_ = LocaleManager::Instance().Get(sid_);
  label->SetText(shown_);
}

void LocaleText::OnDestroy() {
  if (languageToken_.IsValid() && LocaleManager::Exist())
    LocaleManager::Instance().OnLanguageChanged.Remove(languageToken_);
}

}  // namespace game

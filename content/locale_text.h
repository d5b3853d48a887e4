// LocaleText: translates the text label on its object, on its first frame and whenever the player
// switches the language.
//
// The label's authored text is its string id ("SID_..."); LocaleText replaces it with
// LocaleManager::Get of that id and keeps the id. When the localization manager switches the table
// (LocaleManager::OnLanguageChanged) the label shows the id's text of the new table, inactive or not,
// unless code has put a text of its own on the label since (that label is the code's to refresh).
// Without a LocaleManager (tested without creating one) it logs
// "[ERROR] <object> Locale Text -> LocaleManager is not initialized!"; without a label on its object it
// logs that it needs one. Templates name it as "LocaleText" (no fields).
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"

namespace game {

class LocaleText : public engine::Component {
 public:
  // Makes sure the component is registered for templates (called by LocaleManager::Init).
  static void Register();

  // A copy is a label of its own: it translates and subscribes on its own first frame.
  LocaleText(const LocaleText& other) : engine::Component(other) {}
  LocaleText() = default;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLanguageChanged();

  std::string sid_;    // the authored string id
  std::string shown_;  // the text this component last put on the label
  engine::EventToken languageToken_;
};

}  // namespace game

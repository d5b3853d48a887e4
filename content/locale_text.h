// LocaleText: translates the text label on its object once, on its first frame.
//
// The label's authored text is its string id ("SID_..."); LocaleText replaces it with
// LocaleManager::Get of that id. Without a LocaleManager (tested without creating one) it logs
// "[ERROR] <object> Locale Text -> LocaleManager is not initialized!"; without a label on its object it
// logs that it needs one. Later changes of the table do not reach a label already translated.
// Templates name it as "LocaleText" (no fields).
#pragma once

#include "engine/core/component.h"

namespace game {

class LocaleText : public engine::Component {
 public:
  // Makes sure the component is registered for templates (called by LocaleManager::Init).
  static void Register();

 protected:
  void Start() override;
};

}  // namespace game

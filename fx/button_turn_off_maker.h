// ButtonTurnOffMaker: the on/off look of a toggle button (the settings' sound, music and vibration).
//
// `SetTurnOff(true)` shows `OffState`, hides `OnState` and colours the button image's outline
// `OffColor`; `SetTurnOff(false)` the other way round with `OnColor`. It keeps no state of its own: the
// owner of the switch calls it whenever the switch changes. Every field is set in the template; a field
// left none is skipped.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/color.h"
#include "engine/ui/outline.h"

namespace game {

class ButtonTurnOffMaker : public engine::Component {
 public:
  engine::Ref<engine::Outline> BaseImageOutline;  // the outline of the button's image
  engine::Ref<engine::GameObject> OnState;        // shown while on
  engine::Color OnColor{1, 1, 1, 1};              // the outline's colour while on
  engine::Ref<engine::GameObject> OffState;       // shown while off
  engine::Color OffColor{0, 0, 0, 1};             // the outline's colour while off

  void SetTurnOff(bool isTurnOff);
};

}  // namespace game

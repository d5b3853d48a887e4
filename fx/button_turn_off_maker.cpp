/*
 * Applies one switch value to three independent parts of a toggle's look: the outline's colour and
 * two objects with opposite visibility.
 */
#include "fx/button_turn_off_maker.h"

#include "engine/assets/component_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ButtonTurnOffMaker, engine::Field("BaseImageOutline", &ButtonTurnOffMaker::BaseImageOutline),
                          engine::Field("OnState", &ButtonTurnOffMaker::OnState),
                          engine::Field("OnColor", &ButtonTurnOffMaker::OnColor),
                          engine::Field("OffState", &ButtonTurnOffMaker::OffState),
                          engine::Field("OffColor", &ButtonTurnOffMaker::OffColor));

void ButtonTurnOffMaker::SetTurnOff(bool isTurnOff) {
  if (engine::Outline* outline = BaseImageOutline.Get()) outline->SetEffectColor(isTurnOff ? OffColor : OnColor);
  // Both objects are set on each call, so the earlier look does not matter and repeating a value
  // is harmless.
  if (engine::GameObject* on = OnState.Get()) on->SetActive(!isTurnOff);
  if (engine::GameObject* off = OffState.Get()) off->SetActive(isTurnOff);
}

}  // namespace game

/*
 * Ties a click sound to the Button on the same object, from Start until OnDestroy.
 */
#include "fx/button_click_sound.h"

#include "engine/assets/component_registry.h"
#include "fx/sound_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ButtonClickSound);

void ButtonClickSound::Start() {
  engine::Button* button = GetComponent<engine::Button>();
  Target = button;
  if (!button) return;
  // The token is kept so that OnDestroy can remove this one listener.
  token_ = button->OnClick().Add([] { SoundManager::Instance().PlaySound(SoundType::BTN_CLICK, -1, 0.0f); });
}

void ButtonClickSound::OnDestroy() {
  if (engine::Button* button = Target.Get()) button->OnClick().Remove(token_);
}

}  // namespace game

#include "fx/play_sound_on_show.h"

#include "fx/sound_manager.h"

namespace game {

// Registered for documents in fx/sound_manager.cpp.

void PlaySoundOnShow::Start() {
  if (!PlayOnShow) Play();
}

void PlaySoundOnShow::OnEnable() {
  if (PlayOnShow) Play();
}

void PlaySoundOnShow::Play() const { SoundManager::Instance().PlaySound(Type, -1, 0.0f); }

}  // namespace game

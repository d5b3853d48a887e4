// PlaySoundOnShow: plays a sound of a given kind when its object is shown.
//
// With `PlayOnShow` false it plays once, on its first frame; with `PlayOnShow` true it plays each time it
// is enabled (the object shown again) and not at its first frame. The sound is a random clip of `Type`,
// played at once through the scene's SoundManager (made on demand when there is none, which then plays
// nothing). Both fields are set in the template.
#pragma once

#include "engine/core/component.h"
#include "fx/sound_type.h"

namespace game {

class PlaySoundOnShow : public engine::Component {
 public:
  SoundType Type = SoundType::BTN_CLICK;
  bool PlayOnShow = false;

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  void Play() const;
};

}  // namespace game

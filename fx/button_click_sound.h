// ButtonClickSound: a button's click plays a click sound (a random BTN_CLICK clip, at once).
//
// On its first frame it finds the Button on its own object and listens to its clicks; without a button
// it does nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

namespace game {

class ButtonClickSound : public engine::Component {
 public:
  engine::Ref<engine::Button> Target;  // found on the first frame

  ButtonClickSound() = default;
  // A copy listens to its own button when it starts.
  ButtonClickSound(const ButtonClickSound& other) : engine::Component(other) {}

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Event<>::Token token_{};
};

}  // namespace game

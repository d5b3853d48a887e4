// Alpha tweens of interface elements, over the tweening library's generic fades.
//
//   engine::FadeTo(canvasGroup, {.to = 0, .duration = 1, .onComplete = [] { ... }});
//   engine::FadeTo(image, {.to = 1, .duration = 0.3f});
//
// The tween targets the component, so it dies with it (and TweenManager::KillTweensOf finds it by the
// component). An image fade moves only the colour's alpha; a colour change made meanwhile is kept.
#pragma once

#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;

Tween FadeTo(CanvasGroup& group, ValueTweenDesc<float> desc);
Tween FadeTo(Graphic& graphic, ValueTweenDesc<float> desc);

}  // namespace engine

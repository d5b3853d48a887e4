// TweeningExt: the fades of panels (canvas groups) and images, all over 1 s at the default ease.
//
// A panel takes no touches while it fades: `FadeOut` stops it taking pointer input at once, before its
// alpha goes to 0 (at once or over the fade), and a non-instant `FadeIn` gives input back only when its
// fade to 1 has ended (an instant one at once). Every fade first kills a fade still running on the same
// group or image, so a fade cut short by the next one never finishes later over it.
#pragma once

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace game {

class TweeningExt {
 public:
  static constexpr float kFadeSeconds = 1.0f;

  static void FadeOut(engine::CanvasGroup& canvasGroup, bool instant);
  static void FadeIn(engine::CanvasGroup& canvasGroup, bool instant);
  // The image's alpha to 0 (`toZero`) or to 1, at once (colour kept, alpha replaced) or over the fade.
  static void FadeOut(engine::Graphic& image, bool toZero, bool instant);
};

}  // namespace game

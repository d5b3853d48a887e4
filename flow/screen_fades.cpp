/*
 * Fades canvas groups and single graphics, at once or through a tween. Each function first kills
 * the tweens of its target, so the latest call decides where the alpha ends.
 */
#include "flow/screen_fades.h"

#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"

namespace game::screen_fades {

void FadeOut(engine::CanvasGroup& group, bool instant) {
  engine::Tween::KillTweensOf(group);
  // Touches stop before the fade starts, so a layer on its way out cannot be tapped.
  group.SetInteractable(false);
  group.SetBlocksRaycasts(false);
  if (instant) {
    group.SetAlpha(0);
  } else {
    engine::FadeTo(group, {.to = 0, .duration = kSeconds});
  }
}

void FadeIn(engine::CanvasGroup& group, bool instant) {
  engine::Tween::KillTweensOf(group);
  if (instant) {
    group.SetAlpha(1);
    group.SetInteractable(true);
    group.SetBlocksRaycasts(true);
    return;
  }
  // The group may be destroyed during the fade, so the completion checks a Ref instead of keeping
  // the reference.
  engine::Ref<engine::CanvasGroup> ref(&group);
  engine::FadeTo(group, {.to = 1, .duration = kSeconds, .onComplete = [ref] {
                           if (engine::CanvasGroup* faded = ref.Get()) {
                             faded->SetInteractable(true);
                             faded->SetBlocksRaycasts(true);
                           }
                         }});
}

void FadeGraphic(engine::Graphic& graphic, float alpha, float seconds) {
  engine::Tween::KillTweensOf(graphic);
  // Zero and negative times set the alpha directly, with no tween.
  if (seconds <= 0) {
    graphic.SetAlpha(alpha);
  } else {
    engine::FadeTo(graphic, {.to = alpha, .duration = seconds});
  }
}

}  // namespace game::screen_fades

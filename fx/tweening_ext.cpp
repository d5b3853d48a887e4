/*
 * Sets or tweens the alpha of panels and images, and for panels switches their input flags along
 * with it.
 */
#include "fx/tweening_ext.h"

#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"

namespace game {

namespace {

void SetTakesInput(engine::CanvasGroup& group, bool takes) {
  group.SetInteractable(takes);
  group.SetBlocksRaycasts(takes);
}

}  // namespace

void TweeningExt::FadeOut(engine::CanvasGroup& canvasGroup, bool instant) {
  // The kill comes before input goes off, so a pending FadeIn no longer turns input back on during
  // this fade.
  engine::Tween::KillTweensOf(canvasGroup);
  SetTakesInput(canvasGroup, false);
  if (instant) {
    canvasGroup.SetAlpha(0);
  } else {
    engine::FadeTo(canvasGroup, {.to = 0, .duration = kFadeSeconds});
  }
}

void TweeningExt::FadeIn(engine::CanvasGroup& canvasGroup, bool instant) {
  engine::Tween::KillTweensOf(canvasGroup);
  if (instant) {
    canvasGroup.SetAlpha(1);
    SetTakesInput(canvasGroup, true);
    return;
  }
  SetTakesInput(canvasGroup, false);
  // The callback runs after this call has returned, so it looks the group up through a Ref and
  // skips one that is gone.
  engine::Ref<engine::CanvasGroup> group(&canvasGroup);
  engine::FadeTo(canvasGroup, {.to = 1, .duration = kFadeSeconds, .onComplete = [group] {
                                 if (engine::CanvasGroup* faded = group.Get()) SetTakesInput(*faded, true);
                               }});
}

void TweeningExt::FadeOut(engine::Graphic& image, bool toZero, bool instant) {
  engine::Tween::KillTweensOf(image);
  // With toZero false this overload raises the alpha to 1.
  const float alpha = toZero ? 0.0f : 1.0f;
  if (instant) {
    image.SetAlpha(alpha);
  } else {
    engine::FadeTo(image, {.to = alpha, .duration = kFadeSeconds});
  }
}

}  // namespace game

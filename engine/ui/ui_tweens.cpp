/*
 * Builds fades from a getter and a setter that hold the element by Ref, so a step that finds it
 * gone reads zero and writes nothing.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

Tween FadeTo(CanvasGroup& group, ValueTweenDesc<float> desc) {
  Ref<CanvasGroup> ref = &group;
  desc.target = &group;
  return Tween::Fade([ref] { return ref ? ref->GetAlpha() : 0.0f; },
                     [ref](float alpha) {
                       if (CanvasGroup* g = ref.Get()) g->SetAlpha(alpha);
                     },
                     desc);
}

Tween FadeTo(Graphic& graphic, ValueTweenDesc<float> desc) {
  Ref<Graphic> ref = &graphic;
  // desc is the caller's copy, so any target set in it is replaced here without touching the
  // original.
  desc.target = &graphic;
  return Tween::FadeColor([ref] { return ref ? ref->GetColor().ToVec4() : glm::vec4(0.0f); },
                          [ref](glm::vec4 color) {
                            if (Graphic* g = ref.Get()) g->SetColor(Color(color));
                          },
                          desc);
}

}  // namespace engine

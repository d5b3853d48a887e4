// The fades the puzzle screen and its result panel use for their layers (canvas groups) and pictures.
//
// FadeOut(group, instant): the group stops taking touches at once, then its alpha goes to 0 at once or
// over 1 s. FadeIn(group, instant): alpha 1 and touchable at once, or a fade to 1 over 1 s after which it
// takes touches. A new fade replaces one still running on the same group, so a fade out cut into by an
// instant fade in does not finish later and hide the layer again.
#pragma once

#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace game::screen_fades {

inline constexpr float kSeconds = 1.0f;

void FadeOut(engine::CanvasGroup& group, bool instant);
void FadeIn(engine::CanvasGroup& group, bool instant);
// The graphic's alpha to `alpha` over `seconds` (0: at once), replacing a running fade of it.
void FadeGraphic(engine::Graphic& graphic, float alpha, float seconds);

}  // namespace game::screen_fades

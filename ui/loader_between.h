// LoaderBetween: the full-screen loader that fades in over every change of screen and out again.
//
// Each fade takes `TimeToShowHide` seconds, taken from the settings (`timeLoaderBetween`, 0.5 without
// settings) at the loader's first use and kept for the rest of the scene.
//   Show(): finishes at once when the image already covers the screen (alpha 1); otherwise makes the
//           loader's object active, fades the image's alpha to 1 and finishes after the fade time. While
//           shown the image takes every tap, so nothing changes under a covered screen.
//   Hide(): fades the alpha to 0 (unless it is 0 already) and waits the fade time, then makes the loader's
//           object inactive. The screen behind is ready, so it takes taps during the fade: a menu is
//           playable from its first frame, not only once the loader is gone.
// A Show() during a Hide()'s fade takes over from there: the fade-out stops, the image fades back in from
// where it was (in the part of the fade time that is left) and the Hide() no longer deactivates the loader.
// The loader is active exactly while it covers or fades. Its routines are started by others (the panel
// manager, the root manager) on their own objects, since the loader's object may be inactive.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/image.h"

namespace game {

class LoaderBetween : public engine::Component {
 public:
  float TimeToShowHide = -1;                   // seconds of each fade; -1: not taken from the settings yet
  engine::Ref<engine::Image> LoaderBcgrImage;  // set in the scene

  engine::Routine Show();
  engine::Routine Hide();

 private:
  float FadeTime();

  uint64_t fades_ = 0;  // fades started; a Hide() deactivates the loader only when it was the last
};

}  // namespace game

// Easing curves of the tweening library.
//
// An ease maps a tween's linear progress p in [0, 1] to the fraction of the way from the start value to
// the end value. Every curve starts at 0 and ends at 1 (the library pins p <= 0 to 0 and p >= 1 to 1, so
// the exponential curves, whose formulas miss the ends by about 0.001, start and stop exactly); in
// between the back and elastic curves leave [0, 1] and the bounce curves touch 1 several times.
//
// The curves are Robert Penner's, computed with tweeny::easing (tweeny's formulas, single precision),
// so "in" curves accelerate, "out" curves decelerate and "in-out" curves do both around p = 0.5.
// `Ease::Default` is the library's default ease, out-quad; a desc left at its zero value uses it.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

enum class Ease : uint8_t {
  Default = 0,  // out-quad
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The eased fraction for linear progress `progress` (clamped to [0, 1]).
float EvaluateEase(Ease ease, float progress);

// The ease's name as written in code ("OutQuad"); "Default" for Ease::Default.
std::string_view EaseName(Ease ease);

}  // namespace engine

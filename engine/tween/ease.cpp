/*
 * Turns an ease and a linear progress into the eased fraction, and an ease into its name, with one
 * switch over the enum for each. EvaluateEase settles the two ends itself and passes tweeny just
 * the progress strictly between 0 and 1. Neither switch has a default label, so compilers can warn
 * about an enumerator without a case; a new ease needs a case in both.
 */
#include "engine/tween/ease.h"

#include <tweeny/easing.h>

namespace engine {

namespace {

using E = tweeny::easing;

// tweeny's easings interpolate between a start and an end; with 0 and 1 they give the curve itself.
template <typename Easing>
float Run(const Easing& easing, float progress) {
  // `run` is a template member of a type that depends on Easing, so without the `template` keyword
  // the `<` would be read as less-than.
  return easing.template run<float>(progress, 0.0f, 1.0f);
}

}  // namespace

float EvaluateEase(Ease ease, float progress) {
  // Both ends are answered before a curve is chosen, so the cases below can count on 0 < progress
  // < 1.
  if (!(progress > 0.0f)) return 0.0f;  // also catches NaN
  if (progress >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return Run(E::linear, progress);
    case Ease::InSine:
      return Run(E::sinusoidalIn, progress);
    case Ease::OutSine:
      return Run(E::sinusoidalOut, progress);
    case Ease::InOutSine:
      return Run(E::sinusoidalInOut, progress);
    // The power curves differ in how long they hold back: at 0.5 quad gives 0.25, cubic 0.125,
    // quart 0.0625 and quint 0.03125.
    case Ease::InQuad:
      return Run(E::quadraticIn, progress);
    // Shares the out-quad case, so a desc that names no ease decelerates: progress 0.5 gives 0.75.
    case Ease::Default:
    case Ease::OutQuad:
      return Run(E::quadraticOut, progress);
    case Ease::InOutQuad:
      return Run(E::quadraticInOut, progress);
    case Ease::InCubic:
      return Run(E::cubicIn, progress);
    case Ease::OutCubic:
      return Run(E::cubicOut, progress);
    case Ease::InOutCubic:
      return Run(E::cubicInOut, progress);
    case Ease::InQuart:
      return Run(E::quarticIn, progress);
    case Ease::OutQuart:
      return Run(E::quarticOut, progress);
    case Ease::InOutQuart:
      return Run(E::quarticInOut, progress);
    case Ease::InQuint:
      return Run(E::quinticIn, progress);
    case Ease::OutQuint:
      return Run(E::quinticOut, progress);
    case Ease::InOutQuint:
      return Run(E::quinticInOut, progress);
    case Ease::InExpo:
      return Run(E::exponentialIn, progress);
    case Ease::OutExpo:
      return Run(E::exponentialOut, progress);
    case Ease::InOutExpo:
      return Run(E::exponentialInOut, progress);
    // A quarter circle, 1 - sqrt(1 - p * p): 0.6 gives 0.2. Progress above 1 would take the root
    // of a negative number, which the early return rules out.
    case Ease::InCirc:
      return Run(E::circularIn, progress);
    case Ease::OutCirc:
      return Run(E::circularOut, progress);
    case Ease::InOutCirc:
      return Run(E::circularInOut, progress);
    // Starts by moving away from the end value: at 0.5 the result is still about -0.09.
    case Ease::InBack:
      return Run(E::backIn, progress);
    case Ease::OutBack:
      return Run(E::backOut, progress);
    case Ease::InOutBack:
      return Run(E::backInOut, progress);
    case Ease::InElastic:
      return Run(E::elasticIn, progress);
    case Ease::OutElastic:
      return Run(E::elasticOut, progress);
    case Ease::InOutElastic:
      return Run(E::elasticInOut, progress);
    case Ease::InBounce:
      return Run(E::bounceIn, progress);
    // Reaches 1 for the first time at about 0.36 and falls back; at 0.5 it is near 0.77.
    case Ease::OutBounce:
      return Run(E::bounceOut, progress);
    case Ease::InOutBounce:
      return Run(E::bounceInOut, progress);
  }
  // Reached by a number cast to Ease that matches no enumerator; it gets the same curve as
  // Ease::Default.
  return Run(E::quadraticOut, progress);
}

// The views point at string literals, so they stay valid for the whole run. Default and OutQuad
// keep separate names although they evaluate alike.
std::string_view EaseName(Ease ease) {
  switch (ease) {
    case Ease::Default:
      return "Default";
    case Ease::Linear:
      return "Linear";
    case Ease::InSine:
      return "InSine";
    case Ease::OutSine:
      return "OutSine";
    case Ease::InOutSine:
      return "InOutSine";
    case Ease::InQuad:
      return "InQuad";
    case Ease::OutQuad:
      return "OutQuad";
    case Ease::InOutQuad:
      return "InOutQuad";
    case Ease::InCubic:
      return "InCubic";
    case Ease::OutCubic:
      return "OutCubic";
    case Ease::InOutCubic:
      return "InOutCubic";
    case Ease::InQuart:
      return "InQuart";
    case Ease::OutQuart:
      return "OutQuart";
    case Ease::InOutQuart:
      return "InOutQuart";
    case Ease::InQuint:
      return "InQuint";
    case Ease::OutQuint:
      return "OutQuint";
    case Ease::InOutQuint:
      return "InOutQuint";
    case Ease::InExpo:
      return "InExpo";
    case Ease::OutExpo:
      return "OutExpo";
    case Ease::InOutExpo:
      return "InOutExpo";
    case Ease::InCirc:
      return "InCirc";
    case Ease::OutCirc:
      return "OutCirc";
    case Ease::InOutCirc:
      return "InOutCirc";
    case Ease::InBack:
      return "InBack";
    case Ease::OutBack:
      return "OutBack";
    case Ease::InOutBack:
      return "InOutBack";
    case Ease::InElastic:
      return "InElastic";
    case Ease::OutElastic:
      return "OutElastic";
    case Ease::InOutElastic:
      return "InOutElastic";
    case Ease::InBounce:
      return "InBounce";
    case Ease::OutBounce:
      return "OutBounce";
    case Ease::InOutBounce:
      return "InOutBounce";
  }
  return "Unknown";
}

}  // namespace engine

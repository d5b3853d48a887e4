// Reduced motion, effect by effect: each effect moves (scale or place) with the switch off and keeps
// still with it on; where the effect's cue would be lost, a fade carries it instead.
#include "fx/reduced_motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>

#include "engine/animation/animator.h"
#include "engine/ui/ui_test_support.h"
#include "flow/roll_guide.h"
#include "fx/button_animation.h"
#include "fx/exclamation_vfx.h"
#include "fx/need_click_button.h"

namespace {

using ui_test::MakeButton;
using ui_test::MakeCanvas;
using ui_test::MakeRect;

// The press and the release both use this point, so the pointer goes up exactly where it went
// down.
constexpr glm::vec2 kMotionCentre{540, 960};

// What an effect did over its run: how far its object's scale and place went from where they started,
// and the range of its cue's opacity.
struct MotionTrack {
  // Each of the two holds the largest distance from the start seen in any one sample, not the
  // length of the path, so a pulse that ends back at its starting size still counts.
  float scaleChange = 0;
  float moved = 0;
  // The range starts inverted, so the first sample, say 0.4, sets both ends to 0.4.
  float minAlpha = 1, maxAlpha = 0;
  // Scale is compared on three axes, place only on x and y. A drop from full size to the pulse's
  // first key differs by (0.7, 0.7, 0), a scaleChange of about 0.99.
  void Sample(glm::vec3 scale, glm::vec3 startScale, glm::vec2 place, glm::vec2 startPlace, float alpha) {
    scaleChange = std::max(scaleChange, glm::length(scale - startScale));
    moved = std::max(moved, glm::length(place - startPlace));
    minAlpha = std::min(minAlpha, alpha);
    maxAlpha = std::max(maxAlpha, alpha);
  }
};

// A pulse of 0.6 s from 30 % through 115 % to full size, like the interface's pops and attention pulses.
engine::AnimationController& PulseClip(engine::GameObject& object, bool loop) {
  auto& clip = object.AddComponent<engine::AnimationController>();
  clip.Duration = 0.6f;
  clip.Loop = loop;
  // Each key is a time followed by x, y and z scale. The last key sits at Duration and is full
  // size, so a clip that does not loop ends at rest.
  clip.ScaleKeys = {{0, 0.3f, 0.3f, 1}, {0.3f, 1.15f, 1.15f, 1}, {0.6f, 1, 1, 1}};
  return clip;
}

// Samples `object`'s transform and `alpha()` each frame for `seconds`, after `start()` ran.
MotionTrack RunEffect(engine::HeadlessHarness& harness, engine::Transform& object, const std::function<void()>& start,
                      const std::function<float()>& alpha, double seconds = 1.0) {
  // The start values are read before start() runs, so a jump that start() itself causes counts as
  // movement too.
  const glm::vec3 startScale = object.LocalScale();
  const glm::vec2 startPlace = glm::vec2(object.LocalPosition());
  MotionTrack track;
  start();
  // t only counts steps, 60 for each second asked for; the harness decides how long a frame is.
  // One second covers the whole 0.6 s pulse.
  for (double t = 0; t < seconds; t += 1.0 / 60) {
    harness.StepFrame();
    track.Sample(object.LocalScale(), startScale, glm::vec2(object.LocalPosition()), startPlace, alpha());
  }
  return track;
}

// Each run builds its own scene in the harness it is given and finds the switch already set in
// ReducedMotion::IsOn.
struct MotionCase {
  const char* effect;
  bool fades;  // with reduced motion a fade is the cue
  std::function<MotionTrack(engine::HeadlessHarness&)> run;
};

const MotionCase kMotionCases[] = {
    {"a button's press and release", false,
     [](engine::HeadlessHarness& harness) {
       engine::Button& button =
           MakeButton(harness.GetEngine(), "Button", &MakeCanvas(harness.GetEngine()).GetTransform(), {400, 200});
       button.GetGameObject().AddComponent<game::ButtonAnimation>();
       // One frame passes first, so the starting scale is read from a button that has already been
       // through an update.
       harness.StepFrame();
       return RunEffect(
           harness, button.GetTransform(), [&] { harness.PointerDown(kMotionCentre); },
           [&] {
             // RunEffect calls alpha() after every frame, so the callback doubles as the script
             // that lets go of the button after 0.3 s. The IsPointerDown check keeps it to one
             // release.
             if (harness.GetEngine().GetClock().Time() > 0.3 && harness.GetEngine().GetInput().IsPointerDown()) {
               harness.PointerUp(kMotionCentre);
             }
             return 1.0f;
           });
     }},
    {"the result's exclamation", true,
     [](engine::HeadlessHarness& harness) {
       engine::RectTransform& root =
           MakeRect(harness.GetEngine(), "Exclamation", &MakeCanvas(harness.GetEngine()).GetTransform(), {0.5f, 0.5f},
                    {0.5f, 0.5f}, {960, 150}, {0, 0});
       engine::GameObject& object = root.GetGameObject();
       // Hidden before the effect is added, so that showing the object inside RunEffect is what
       // starts it.
       object.SetActive(false);
       engine::Text& label = MakeRect(harness.GetEngine(), "Label", &root, {0, 0}, {1, 1}, {0, 0}, {0, 0})
                                 .GetGameObject()
                                 .AddComponent<engine::Text>();
       object.AddComponent<engine::Animator>().SetController(&PulseClip(object, false));
       object.AddComponent<game::ExclamationVFX>().Label = &label;
       return RunEffect(
           harness, root, [&] { object.SetActive(true); }, [&] { return label.GetColor().a; });
     }},
    {"the go-on button's attention pulse", false,
     [](engine::HeadlessHarness& harness) {
       engine::Button& button =
           MakeButton(harness.GetEngine(), "GoOn", &MakeCanvas(harness.GetEngine()).GetTransform(), {400, 200});
       engine::GameObject& object = button.GetGameObject();
       auto& animator = object.AddComponent<engine::Animator>();
       animator.SetController(&PulseClip(object, true));
       // The looping pulse must not run during the frame below, or the starting scale would be
       // read in mid-pulse. TurnOn starts it later.
       animator.SetEnabled(false);
       auto& attention = object.AddComponent<game::NeedClickButton>();
       attention.ButtonAnimator = &animator;
       harness.StepFrame();
       return RunEffect(
           harness, button.GetTransform(), [&] { attention.TurnOn(); }, [] { return 1.0f; });
     }},
    {"the roll guide's hand", true,
     [](engine::HeadlessHarness&) {
       MotionTrack track;
       const bool reduced = game::ReducedMotion::IsOn;
       // The start uses the same `reduced` value as the samples, so a still hand is measured
       // against its own resting place.
       const glm::vec2 start = game::RollGuide::HandPosition(0, reduced, game::RollGuide::kCircleRadius);
       for (float t = 0; t < game::RollGuide::kLoopSeconds; t += 1.0f / 60) {
         // The hand's position and opacity are functions of time, so no frames are stepped. The
         // equal scales keep scaleChange at 0 and leave only the place to be judged.
         track.Sample({1, 1, 1}, {1, 1, 1}, game::RollGuide::HandPosition(t, reduced, game::RollGuide::kCircleRadius),
                      start, game::RollGuide::HandAlpha(t, reduced));
       }
       return track;
     }},
};

TEST(ReducedMotion, EveryEffectMovesWithoutTheSwitchAndKeepsStillWithIt) {
  for (const MotionCase& c : kMotionCases) {
    for (const bool reduced : {false, true}) {
      SCOPED_TRACE(std::string(c.effect) + (reduced ? ", reduced motion" : ""));
      // Set before the scene is built, because the cases and their effects read it from there on.
      game::ReducedMotion::IsOn = reduced;
      engine::HeadlessHarness harness;
      const MotionTrack track = c.run(harness);
      if (!reduced) {
        // The sum lets either kind of movement pass: a pulse changes only the scale, the hand only
        // its place.
        EXPECT_GT(track.scaleChange + track.moved, 0.04f) << "the effect's own movement";
        EXPECT_FLOAT_EQ(track.minAlpha, 1.0f) << "fully shown throughout";
      } else {
        EXPECT_LT(track.scaleChange, 1e-4f);
        EXPECT_LT(track.moved, 1e-3f);
        if (c.fades) {
          EXPECT_LT(track.minAlpha, 0.2f) << "fades in";
          EXPECT_GT(track.maxAlpha, 0.9f);
        }
      }
    }
  }
  // The switch is global to the process, so it is put back for the tests that follow. The checks
  // above are EXPECTs, which do not leave the loop early.
  game::ReducedMotion::IsOn = false;
}

}  // namespace

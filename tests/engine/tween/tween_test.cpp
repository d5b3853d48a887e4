#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <memory>
#include <vector>

#include "engine/math/euler.h"
#include "engine/tween/tween_manager.h"
#include "tween_test_support.h"

using engine::Ease;
using engine::Transform;
using engine::Tween;
using tween_test::ExpectSameRotation;
using tween_test::ExpectVecNear;
using tween_test::FrameHook;

namespace {

class TweenTest : public tween_test::TweenFixture {};

class TweenTest60 : public tween_test::TweenFixture {
 protected:
  TweenTest60() : TweenFixture(1.0 / 60.0) {}
};

}  // namespace

// A tween made between frames takes its first step in the next frame, one frame of time in, so with
// quarter-second frames a 1 s tween shows its ease at 0.25, 0.5 and 0.75.
TEST_F(TweenTest, EasedValuesAtKnownFrameTimes) {
  struct Case {
    Ease ease;
    float at[3];  // value of a 0 -> 10 tween after 1, 2 and 3 frames
  };
  const Case cases[] = {
      {Ease::OutBounce, {4.7265625f, 7.65625f, 9.726563f}},
      {Ease::InBack, {-0.641366f, -0.876975f, 1.825903f}},
      {Ease::OutQuart, {6.8359375f, 9.375f, 9.9609375f}},
      {Ease::Default, {4.375f, 7.5f, 9.375f}},  // out-quad
  };
  for (const Case& c : cases) {
    float value = 0;
    int completions = 0;
    Tween tween = Tween::Float([&] { return value; }, [&](float v) { value = v; },
                               {.to = 10, .duration = 1, .ease = c.ease, .onComplete = [&] { ++completions; }});
    for (float expected : c.at) {
      Frames(1);
      EXPECT_NEAR(value, expected, 1e-4f) << engine::EaseName(c.ease);
    }
    EXPECT_TRUE(tween.IsActive());
    Frames(1);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());  // auto-killed
  }

  Transform& t = MakeTransform();
  Tween::Scale(t, {.to = glm::vec3(3.0f), .duration = 1});
  Frames(2);
  ExpectVecNear(t.LocalScale(), glm::vec3(2.5f), 1e-6f);  // 1 + 2 * OutQuad(0.5)
}

// A tween made in Update starts in that frame: its first step (in the same frame's tween stage) is at
// elapsed 0, a zero-length one completes there, before LateUpdate. One made in LateUpdate, or by a tween
// callback, takes its first step in the next frame.
TEST_F(TweenTest, FrameOfTheFirstStepAndOfCompletion) {
  auto& hook = GetEngine().CreateObject("hook").AddComponent<FrameHook>();
  Frames(1);
  const int64_t frame = FrameCount() + 1;
  int64_t zeroInUpdate = 0, zeroInLate = 0, zeroFromCallback = 0, oneSecond = 0;
  float value = 3;
  bool initializedBeforeLateUpdate = false;
  float valueSeenInLateUpdate = -1;
  Tween longTween;
  hook.onUpdate = [&] {
    Tween::Float([] { return 0.0f; }, [](float) {}, {.onComplete = [&] {
                   zeroInUpdate = FrameCount();
                   Tween::Float([] { return 0.0f; }, [](float) {},
                                {.onComplete = [&] { zeroFromCallback = FrameCount(); }});
                 }});
    longTween = Tween::Float([&] { return value; }, [&](float v) { value = v; },
                             {.to = 7, .duration = 1, .onComplete = [&] { oneSecond = FrameCount(); }});
    EXPECT_FALSE(longTween.IsInitialized());
    EXPECT_TRUE(longTween.IsPlaying());
  };
  hook.onLateUpdate = [&] {
    initializedBeforeLateUpdate = longTween.IsInitialized();
    valueSeenInLateUpdate = value;
    Tween::Float([] { return 0.0f; }, [](float) {}, {.onComplete = [&] { zeroInLate = FrameCount(); }});
  };
  Frames(6);
  EXPECT_EQ(zeroInUpdate, frame);
  EXPECT_EQ(zeroInLate, frame + 1);
  EXPECT_EQ(zeroFromCallback, frame + 1);
  EXPECT_TRUE(initializedBeforeLateUpdate);
  EXPECT_EQ(valueSeenInLateUpdate, 3.0f);  // elapsed 0: still the start value
  EXPECT_EQ(oneSecond, frame + 4);         // four quarter-second frames later
}

// 120 frames of 1/60 s make 2 s even though the summed clock is not exactly 2.
TEST_F(TweenTest60, TwoSecondsAreExactlyOneHundredTwentyFrames) {
  Transform& t = MakeTransform();
  int completions = 0;
  Tween tween = Tween::Scale(t, {.to = glm::vec3(1.5f), .duration = 2, .onComplete = [&] { ++completions; }});
  Frames(119);
  EXPECT_TRUE(tween.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_LT(t.LocalScale().x, 1.5f);
  Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(t.LocalScale(), glm::vec3(1.5f));
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  Transform& t = MakeTransform();
  int completions = 0;
  auto onComplete = [&] { ++completions; };

  // Killed without completing: stays where it is, never completes.
  Tween kept = Tween::LocalMove(t, {.to = {8, 0, 0}, .duration = 1, .ease = Ease::Linear, .onComplete = onComplete});
  Frames(2);
  kept.Kill();
  EXPECT_FALSE(kept.IsActive());
  Frames(4);
  ExpectVecNear(t.LocalPosition(), {4, 0, 0}, 1e-5f);
  EXPECT_EQ(completions, 0);

  // Killed with completing: the end value and the callback at once, and only once.
  Tween finished = Tween::LocalMove(t, {.to = {0, 5, 0}, .duration = 1, .onComplete = onComplete});
  Frames(1);
  finished.Kill(true);
  EXPECT_EQ(t.LocalPosition(), glm::vec3(0, 5, 0));
  EXPECT_EQ(completions, 1);
  finished.Kill(true);
  Frames(4);
  EXPECT_EQ(completions, 1);

  // Completed before its first step: it still takes its start values first (the rotation is fast mode).
  Tween early = Tween::Rotate(t, {.to = {0, 90, 0}, .duration = 1, .onComplete = onComplete});
  early.Kill(true);
  EXPECT_EQ(t.Rotation(), engine::Euler(0, 90, 0));
  EXPECT_EQ(completions, 2);

  // A handle of none, and a stale handle, are harmless.
  Tween().Kill(true);
  early.Kill(true);
  EXPECT_EQ(completions, 2);
}

// The appear rotation's completion kills its own tween; inside onComplete the tween is still active
// and complete, no longer playing.
TEST_F(TweenTest, KillingItselfFromItsCompletion) {
  Transform& t = MakeTransform();
  Tween appear;
  int completions = 0;
  bool activeInside = false, playingInside = true, completeInside = false;
  appear = Tween::Rotate(t, {.to = {10, 20, 30}, .duration = 0.5f, .onComplete = [&] {
                               ++completions;
                               activeInside = appear.IsActive();
                               playingInside = appear.IsPlaying();
                               completeInside = appear.IsComplete();
                               appear.Kill();
                               appear = Tween();
                             }});
  Frames(4);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(activeInside);
  EXPECT_FALSE(playingInside);
  EXPECT_TRUE(completeInside);
  EXPECT_EQ(t.Rotation(), engine::Euler(10, 20, 30));
}

// Fast mode turns every Euler axis the short way (at most 180 degrees) and lands exactly on Euler(to).
TEST_F(TweenTest, RotationTakesTheShortestWayAndEndsExactlyAtEuler) {
  struct Case {
    glm::vec3 from, to, halfway;
  };
  const Case cases[] = {
      {{0, 350, 0}, {0, 10, 0}, {0, 0, 0}},          // across 0 upwards: +20, not -340
      {{0, 10, 0}, {0, 350, 0}, {0, 0, 0}},          // across 0 downwards
      {{0, 0, 30}, {0, 0, 300}, {0, 0, -15}},        // -90 rather than +270
      {{20, 90, 0}, {-20, 270, 180}, {0, 180, 90}},  // x -40, y and z half turns
      {{0, 0, 0}, {0, 765, 0}, {0, 22.5f, 0}},       // a target beyond 360 is one turn too many: +45
  };
  for (const Case& c : cases) {
    Transform& t = MakeTransform();
    t.SetRotation(engine::Euler(c.from));
    Tween::Rotate(t, {.to = c.to, .duration = 1, .ease = Ease::Linear});
    Frames(2);
    ExpectSameRotation(t.Rotation(), engine::Euler(c.halfway));
    Frames(2);
    EXPECT_EQ(t.Rotation(), engine::Euler(c.to)) << c.to.x << " " << c.to.y << " " << c.to.z;
  }

  // Local rotation under a turned parent; a zero-length tween lands in one step.
  Transform& parent = MakeTransform("parent");
  parent.SetRotation(engine::Euler(0, 90, 0));
  Transform& child = MakeTransform("child", &parent);
  Tween::LocalRotate(child, {.to = {0, 180, 0}});
  Frames(1);
  EXPECT_EQ(child.LocalRotation(), engine::Euler(0, 180, 0));
}

TEST_F(TweenTest60, PunchScaleSwingsAndEndsAtTheStartScale) {
  // The pop-up punch: (0.2, 0.2, 0) over 0.5 s, vibrato 3, elasticity 1: out to the punch and back.
  Transform& box = MakeTransform("box");
  box.SetLocalScale({2, 2, 1});
  int completions = 0;
  Tween::PunchScale(box, {.punch = {0.2f, 0.2f, 0}, .duration = 0.5f, .vibrato = 3, .elasticity = 1, .onComplete = [&] {
                            ++completions;
                          }});
  float highest = 0, lowest = 10;
  for (int frame = 0; frame < 29; ++frame) {
    Frames(1);
    highest = std::max(highest, box.LocalScale().x);
    lowest = std::min(lowest, box.LocalScale().x);
    EXPECT_EQ(box.LocalScale().z, 1.0f);
    EXPECT_EQ(box.LocalScale().x, box.LocalScale().y);
  }
  EXPECT_NEAR(highest, 2.2f, 0.005f);
  EXPECT_GE(lowest, 2.0f);
  EXPECT_EQ(completions, 0);
  Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(box.LocalScale(), glm::vec3(2, 2, 1));

  // More vibrations swing below the start too, as far as the elasticity lets them.
  for (float elasticity : {1.0f, 0.0f}) {
    Transform& t = MakeTransform();
    Tween::PunchScale(t, {.punch = {0.5f, 0, 0}, .duration = 1, .vibrato = 10, .elasticity = elasticity});
    float low = 10;
    for (int frame = 0; frame < 60; ++frame) {
      Frames(1);
      low = std::min(low, t.LocalScale().x);
    }
    if (elasticity > 0) {
      EXPECT_LT(low, 0.8f);
    } else {
      EXPECT_GE(low, 1.0f);
    }
    EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));
  }
}

// The flight of a gallery button: a local Catmull-Rom path from where the copy is when the tween
// starts, z held, at even speed, ending exactly at the last point.
TEST_F(TweenTest60, LocalPathStartsWhereTheObjectIsAndMovesEvenly) {
  Transform& parent = MakeTransform("safe area");
  parent.SetPosition({500, 900, 0});
  Transform& copy = MakeTransform("copy", &parent);
  const glm::vec3 middle{100.0f / 3 + 100, 100, -1410};
  Tween flight = Tween::LocalPath(
      copy, {.points = {middle, {0, 0, -1410}}, .duration = 1, .resolution = 10, .ease = Ease::Linear});
  copy.SetLocalPosition({100, 200, -1410});  // same frame, before the tween's first step

  std::vector<float> steps;
  glm::vec3 previous = copy.LocalPosition();
  float nearestToMiddle = 1e9f;
  for (int frame = 0; frame < 59; ++frame) {
    Frames(1);
    const glm::vec3 now = copy.LocalPosition();
    EXPECT_NEAR(now.z, -1410.0f, 1e-3f);
    steps.push_back(glm::length(now - previous));
    nearestToMiddle = std::min(nearestToMiddle, glm::length(now - middle));
    previous = now;
  }
  EXPECT_LT(nearestToMiddle, 3.0f);
  const float mean = steps[steps.size() / 2];
  for (float step : steps) EXPECT_NEAR(step, mean, mean * 0.1f);
  EXPECT_TRUE(flight.IsActive());
  Frames(1);
  EXPECT_EQ(copy.LocalPosition(), glm::vec3(0, 0, -1410));
  EXPECT_FALSE(flight.IsActive());

  // World path: the points are world positions.
  Tween::Path(copy, {.points = {{0, 0, 0}, {10, 0, 0}}, .duration = 0.5f});
  Frames(30);
  ExpectVecNear(copy.Position(), {10, 0, 0}, 1e-3f);
}

// A tween whose target goes is killed without completing and reads inactive at once; KillTweensOf
// kills one object's tweens (also inside a sequence) and leaves the others.
TEST_F(TweenTest, TargetsDestroyedAndKillTweensOf) {
  Transform& gone = MakeTransform("gone");
  int completions = 0;
  Tween scale = Tween::Scale(gone, {.to = glm::vec3(2), .duration = 1, .onComplete = [&] { ++completions; }});
  auto& component = GetEngine().CreateObject("holder").AddComponent<FrameHook>();
  float value = 0;
  Tween onComponent =
      Tween::Float([&] { return value; }, [&](float v) { value = v; },
                   {.to = 1, .duration = 1, .onComplete = [&] { ++completions; }, .target = &component});
  Frames(1);
  engine::DestroyImmediate(gone.GetGameObject());
  engine::DestroyImmediate(component);
  EXPECT_FALSE(scale.IsActive());
  EXPECT_FALSE(onComponent.IsActive());
  Frames(8);
  EXPECT_EQ(completions, 0);

  Transform& a = MakeTransform("a");
  Transform& b = MakeTransform("b");
  Tween aScale = Tween::Scale(a, {.to = glm::vec3(3), .duration = 1});
  Tween aPunch = Tween::PunchScale(a, {.punch = glm::vec3(1), .duration = 1});
  Tween aInSequence = Tween::LocalMove(a, {.to = {1, 1, 1}, .duration = 1});
  Tween bInSequence = Tween::LocalMove(b, {.to = {2, 2, 2}, .duration = 1, .ease = Ease::Linear});
  engine::Sequence sequence = engine::Sequence::Create();
  sequence.Append(aInSequence).Join(bInSequence);
  Tween::Scale(b, {.to = glm::vec3(3), .duration = 1});
  Frames(1);
  EXPECT_EQ(Tween::KillTweensOf(a), 3u);
  EXPECT_FALSE(aScale.IsActive());
  EXPECT_FALSE(aPunch.IsActive());
  EXPECT_FALSE(aInSequence.IsActive());
  EXPECT_TRUE(sequence.IsActive());
  const glm::vec3 aWhereKilled = a.LocalPosition();
  Frames(4);
  EXPECT_EQ(a.LocalPosition(), aWhereKilled);
  EXPECT_EQ(b.LocalPosition(), glm::vec3(2, 2, 2));
  EXPECT_EQ(b.LocalScale(), glm::vec3(3));
  EXPECT_FALSE(sequence.IsActive());
}

// A delay holds the tween back: no step, no start value, until it is over.
TEST_F(TweenTest, DelayTakesTheStartValueWhenItEnds) {
  float value = 0;
  Tween tween = Tween::Float([&] { return value; }, [&](float v) { value = v; },
                             {.to = 10, .duration = 1, .delay = 0.5f, .ease = Ease::Linear});
  Frames(1);
  EXPECT_FALSE(tween.IsInitialized());
  EXPECT_TRUE(tween.IsPlaying());
  value = 6;  // moved during the delay: the tween starts from here
  Frames(2);  // 0.75: 0.25 into the tween
  EXPECT_TRUE(tween.IsInitialized());
  EXPECT_FLOAT_EQ(value, 7.0f);
  Frames(3);
  EXPECT_EQ(value, 10.0f);
  EXPECT_FALSE(tween.IsActive());
}

// Game time drives tweens: a time scale of 0 freezes them, and so does Pause.
TEST_F(TweenTest, TimeScaleAndPause) {
  float value = 0;
  Tween tween =
      Tween::Float([&] { return value; }, [&](float v) { value = v; }, {.to = 4, .duration = 1, .ease = Ease::Linear});
  Frames(1);
  EXPECT_FLOAT_EQ(value, 1.0f);
  GetEngine().GetClock().SetTimeScale(0);
  Frames(3);
  EXPECT_FLOAT_EQ(value, 1.0f);
  GetEngine().GetClock().SetTimeScale(1);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  Frames(2);
  EXPECT_FLOAT_EQ(value, 1.0f);
  tween.Play();
  Frames(1);
  EXPECT_FLOAT_EQ(value, 2.0f);
  Frames(2);
  EXPECT_EQ(value, 4.0f);
}

// The image fade changes only alpha; a colour change made meanwhile is kept.
TEST_F(TweenTest, FadeColorMovesOnlyAlpha) {
  glm::vec4 color{1, 0, 0, 1};
  Tween::FadeColor([&] { return color; }, [&](glm::vec4 c) { color = c; },
                   {.to = 0, .duration = 1, .ease = Ease::Linear});
  Frames(2);
  EXPECT_EQ(color, glm::vec4(1, 0, 0, 0.5f));
  color.g = 1;
  Frames(2);
  EXPECT_EQ(color, glm::vec4(1, 1, 0, 0));

  float alpha = 1;
  Tween::Fade([&] { return alpha; }, [&](float a) { alpha = a; }, {.to = 0.25f, .duration = 0.5f});
  Frames(2);
  EXPECT_EQ(alpha, 0.25f);
}

// Handles carry a generation: one to a dead tween stays dead when its slot is reused, and handles
// outlive the engine that ran them.
TEST(TweenHandle, StaleHandlesStayInactive) {
  Tween old, outlived;
  {
    engine::HeadlessHarness harness;
    float value = 0;
    old = Tween::Float([&] { return value; }, [&](float v) { value = v; }, {.to = 1, .duration = 5});
    old.Kill();
    harness.StepFrame();  // the killed tween's slot is recycled after the tween stage
    Tween fresh = Tween::Float([&] { return value; }, [&](float v) { value = v; }, {.to = 1, .duration = 5});
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_NE(old, fresh);
    old.Kill(true);
    EXPECT_TRUE(fresh.IsActive());
    outlived = fresh;
  }
  EXPECT_FALSE(outlived.IsActive());
  outlived.Kill(true);
  EXPECT_EQ(outlived.Duration(), 0.0f);
}

// A detached manager runs on its own time (the benchmarks use one).
TEST(TweenManager, DetachedManagerStepsByHand) {
  engine::TweenManager manager;
  float value = 0;
  int completions = 0;
  Tween tween = manager.Float([&] { return value; }, [&](float v) { value = v; },
                              {.to = 2, .duration = 1, .ease = Ease::Linear, .onComplete = [&] { ++completions; }});
  manager.Step(0.5);
  EXPECT_FLOAT_EQ(value, 1.0f);
  EXPECT_EQ(manager.ActiveCount(), 1u);
  manager.Step(0.5);
  EXPECT_EQ(value, 2.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(manager.ActiveCount(), 0u);
  EXPECT_FALSE(tween.IsActive());
}

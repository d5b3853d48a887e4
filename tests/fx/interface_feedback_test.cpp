// The feel of buttons and panels: the press look, the drag guard in a scrolling list, the on/off look,
// the attention animation and the fades that keep touches off a panel while it fades.
#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/ui/layout.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/ui_test_support.h"
#include "fx/button_animation.h"
#include "fx/button_turn_off_maker.h"
#include "fx/dont_click_on_drag.h"
#include "fx/need_click_button.h"
#include "fx/tweening_ext.h"

namespace {

using ui_test::MakeButton;
using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::MakeRect;

// Half of 1080 by 1920: a button centred on the canvas lies under this point, so presses and taps
// here reach it.
constexpr glm::vec2 kCentre{540, 960};

float ScaleX(const engine::Component& c) { return c.GetTransform().LocalScale().x; }

// Shared base of the tests below: one headless harness supplies the engine, pointer input and
// stepped time, and one counter collects the clicks of the buttons made through Button().
class Feedback : public ::testing::Test {
 protected:
  // A 400 x 200 button in the middle of the screen, counting its clicks.
  engine::Button& Button(engine::Transform* parent = nullptr) {
    engine::Engine& engine = harness.GetEngine();
    // Without a parent, each call creates a canvas of its own, so tests that need the button
    // inside a list or panel must pass one.
    if (!parent) parent = &MakeCanvas(engine).GetTransform();
    engine::Button& button = MakeButton(engine, "Button", parent, {400, 200});
    // The callback captures the fixture, so several buttons add to the same count; in the list
    // test a count of 0 therefore means that none of the ten clicked.
    button.OnClick().Add([this] { ++clicks; });
    return button;
  }

  engine::HeadlessHarness harness;
  int clicks = 0;
};

// ---- press look ----

TEST_F(Feedback, PressShrinksReleaseOvershootsAndSettles) {
  auto& animation = Button().GetGameObject().AddComponent<game::ButtonAnimation>();
  harness.PointerDown(kCentre);
  harness.StepSeconds(0.25);
  EXPECT_FLOAT_EQ(ScaleX(animation), 0.95f);
  EXPECT_TRUE(animation.IsDown());
  harness.PointerUp(kCentre);
  harness.StepFrame();
  harness.StepSeconds(0.17);
  EXPECT_GT(ScaleX(animation), 1.0f) << "overshoot towards 103 % over 0.18 s";
  // 0.17 + 0.2 s puts this at least 0.37 s after the release, past the 0.3 s the release animation
  // takes, so the scale must be back at exactly 1 with no tween left.
  harness.StepSeconds(0.2);
  EXPECT_FLOAT_EQ(ScaleX(animation), 1.0f);
  EXPECT_FALSE(animation.IsTweeningInProgress());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Feedback, WithoutScaleUpAReleasedButtonStaysPressedLooking) {
  auto& animation = Button().GetGameObject().AddComponent<game::ButtonAnimation>();
  animation.IsScaleUp = false;
  harness.PointerDown(kCentre);
  harness.StepSeconds(0.25);
  harness.PointerUp(kCentre);
  // Longer than the 0.3 s release animation, so a scale still at 0.95 means that none ran, not
  // that it was caught halfway.
  harness.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(ScaleX(animation), 0.95f);
}

TEST_F(Feedback, LeavingThePressedButtonRestsItIn0_1sAndTheReleaseDoesNothingMore) {
  auto& animation = Button().GetGameObject().AddComponent<game::ButtonAnimation>();
  harness.PointerDown(kCentre);
  harness.StepSeconds(0.25);
  harness.PointerMove(kCentre + glm::vec2(0, 400));  // off the button, no drag target: an exit
  // Just over the 0.1 s return to rest, so a slower return would fail here.
  harness.StepSeconds(0.12);
  EXPECT_FLOAT_EQ(ScaleX(animation), 1.0f);
  EXPECT_FALSE(animation.IsDown());
  harness.PointerUp(kCentre + glm::vec2(0, 400));
  harness.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(ScaleX(animation), 1.0f) << "no release animation";
  EXPECT_EQ(clicks, 0);
}

// ---- drag guard ----

TEST_F(Feedback, ADragStartedOnAListButtonScrollsTheListReleasesThePressAndDoesNotClick) {
  engine::Engine& engine = harness.GetEngine();
  engine::Canvas& canvas = MakeCanvas(engine);
  engine::Image& viewport = MakeImage(engine, "Viewport", &canvas.GetTransform(), {600, 800});
  viewport.GetGameObject().AddComponent<engine::RectMask>();
  auto& scroll = viewport.GetGameObject().AddComponent<engine::ScrollView>();
  auto& content = MakeRect(engine, "Content", &viewport.GetTransform(), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  // Children keep their own height rather than being stretched to fill the content, and the fitter
  // below sizes the content to their sum. Ten buttons of 200 overflow the 800 viewport, which
  // gives the list room to scroll.
  content.GetGameObject().AddComponent<engine::VerticalLayoutGroup>().SetChildForceExpandHeight(false);
  content.GetGameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  std::vector<engine::Button*> buttons;
  buttons.reserve(10);
  for (int i = 0; i < 10; ++i) buttons.push_back(&Button(&content));
  scroll.SetContent(&content);
  // Lets the layout run before any rectangle is read; the press point and the starting scroll
  // position below depend on it.
  harness.StepFrame();

  engine::GameObject& pressed = buttons[1]->GetGameObject();  // the second button is at the centre
  auto& animation = pressed.AddComponent<game::ButtonAnimation>();
  auto& guard = pressed.AddComponent<game::DontClickOnDrag>();
  // The guard ends the press look through this reference, so it has to be set before the drag
  // starts.
  guard.Animation = &animation;
  const glm::vec2 at = ui_test::WorldRect(*pressed.GetComponent<engine::RectTransform>()).Center();
  const float before = content.AnchoredPosition().y;

  harness.PointerDown(at);
  harness.StepSeconds(0.25);
  ASSERT_FLOAT_EQ(ScaleX(animation), 0.95f);
  // Ten moves of 30 units, each with its own frame, make a drag of 300. By the second move, 60
  // units in, the guard must already have released the press look while the pointer is still down.
  for (int i = 1; i <= 10; ++i) {
    harness.PointerMove(at + glm::vec2(0, 30.0f * static_cast<float>(i)));
    harness.StepFrame();
    if (i == 2) {
      EXPECT_TRUE(guard.IsAnimationUpMade);
    }
  }
  harness.PointerUp(at + glm::vec2(0, 300));
  harness.StepFrame();
  EXPECT_FALSE(guard.IsAnimationUpMade) << "ready for the next drag";
  EXPECT_GT(content.AnchoredPosition().y, before + 200) << "the list scrolled";
  // The list followed by more than 200 of the 300 units, so the pointer ends less than 100 above
  // the pressed button's centre, still within its 200 height. Being lifted over the same button
  // must not count as a click after a drag.
  EXPECT_EQ(clicks, 0);
  harness.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(ScaleX(animation), 1.0f) << "the press look was released";
}

// ---- on/off look ----

TEST_F(Feedback, TurnOffShowsTheOffStateAndColoursTheOutline) {
  engine::Engine& engine = harness.GetEngine();
  engine::Button& button = Button();
  auto& outline = button.GetGameObject().AddComponent<engine::Outline>();
  engine::GameObject& on = engine.CreateObject("OnState", &button.GetTransform());
  engine::GameObject& off = engine.CreateObject("OffState", &button.GetTransform());
  auto& maker = button.GetGameObject().AddComponent<game::ButtonTurnOffMaker>();
  maker.BaseImageOutline = &outline;
  maker.OnState = &on;
  maker.OffState = &off;
  maker.OnColor = engine::Color::Blue();
  maker.OffColor = engine::Color::Red();
  // Starts with off and then goes both ways, so each state is also reached from the other one.
  for (bool turnOff : {true, false, true}) {
    SCOPED_TRACE(turnOff);
    maker.SetTurnOff(turnOff);
    EXPECT_EQ(off.IsActiveSelf(), turnOff);
    EXPECT_EQ(on.IsActiveSelf(), !turnOff);
    EXPECT_EQ(outline.EffectColor(), turnOff ? engine::Color::Red() : engine::Color::Blue());
  }
}

// ---- attention animation ----

class Attention : public Feedback {
 protected:
  // The button carries two things that drive its scale: the looping clip, peaking at 1.1 halfway
  // through, and the press look. The animator starts disabled so that only TurnOn() can start it,
  // and the references are wired before any frame runs.
  void SetUp() override {
    engine::GameObject& object = Button().GetGameObject();
    auto& clip = object.AddComponent<engine::AnimationController>();
    clip.ScaleKeys = {{0, 1, 1, 1}, {0.5f, 1.1f, 1.1f, 1}, {1, 1, 1, 1}};
    animator = &object.AddComponent<engine::Animator>();
    animator->SetController(&clip);
    animator->SetEnabled(false);
    animation = &object.AddComponent<game::ButtonAnimation>();
    attention = &object.AddComponent<game::NeedClickButton>();
    attention->ButtonAnimator = animator;
    attention->Animation = animation;
  }
  // Not owned: the components belong to the button's object in the harness's engine, and are valid
  // once SetUp() has run.
  engine::Animator* animator = nullptr;
  game::ButtonAnimation* animation = nullptr;
  game::NeedClickButton* attention = nullptr;
};

TEST_F(Attention, PausesWhileHeldAndComesBackAfterTheReleaseAnimation) {
  attention->TurnOn();
  EXPECT_TRUE(animator->IsEnabled());
  harness.PointerDown(kCentre);
  harness.StepFrame();
  EXPECT_FALSE(animator->IsEnabled()) << "held";
  // Held for longer than the 0.3 s release animation, which shows that the wait counts from the
  // release and not from the press.
  harness.StepSeconds(0.5);
  EXPECT_FALSE(animator->IsEnabled());
  harness.PointerUp(kCentre);
  harness.StepFrame();
  harness.StepSeconds(0.25);
  EXPECT_FALSE(animator->IsEnabled()) << "the release animation's 0.3 s are not over";
  // 0.25 + 0.1 s is past the 0.3 s, so the attention animation must be running again.
  harness.StepSeconds(0.1);
  EXPECT_TRUE(animator->IsEnabled());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Attention, TurnOffForeverCancelsThePendingReturn) {
  attention->TurnOn();
  harness.PointerDown(kCentre);
  harness.StepFrame();
  harness.PointerUp(kCentre);
  // Only 0.1 s into the 0.3 s wait, so the animator's return is still pending when
  // TurnOffForever() is called.
  harness.StepSeconds(0.1);
  attention->TurnOffForever();
  harness.StepSeconds(1);
  EXPECT_FALSE(animator->IsEnabled());
  harness.Tap(kCentre);  // a later press and release leave it off too
  harness.StepSeconds(1);
  EXPECT_FALSE(animator->IsEnabled());
}

// ---- fades ----

class Fades : public Feedback {
 protected:
  // The panel stretches over the whole canvas and the button is its child, so the group's state
  // decides whether a tap on the button counts. The frame at the end lays everything out before
  // the first tap.
  void SetUp() override {
    engine::Engine& engine = harness.GetEngine();
    engine::Canvas& canvas = MakeCanvas(engine);
    auto& panelRect = MakeRect(engine, "Panel", &canvas.GetTransform(), {0, 0}, {1, 1}, {0, 0});
    panel = &panelRect.GetGameObject().AddComponent<engine::CanvasGroup>();
    Button(&panelRect);
    harness.StepFrame();
  }
  // Returns the difference rather than the total, so a test can tap several times and judge each
  // tap alone.
  int ClicksOfATap() {
    const int before = clicks;
    harness.Tap(kCentre);
    return clicks - before;
  }
  engine::CanvasGroup* panel = nullptr;
};

TEST_F(Fades, AFadingOutPanelTakesNoTouchesFromTheStart) {
  game::TweeningExt::FadeOut(*panel, false);
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 1) << "still visible";
  EXPECT_EQ(ClicksOfATap(), 0);
  harness.StepSeconds(1.1);
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0);
  EXPECT_EQ(ClicksOfATap(), 0);
}

TEST_F(Fades, AFadingInPanelTakesTouchesOnlyOnceTheFadeHasEnded) {
  // The second argument makes the fade instant, so the fade in below starts from alpha 0.
  game::TweeningExt::FadeOut(*panel, true);
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 0);
  game::TweeningExt::FadeIn(*panel, false);
  harness.StepSeconds(0.5);
  EXPECT_EQ(ClicksOfATap(), 0);
  // 1.1 s in total since the fade in began, enough for it to end.
  harness.StepSeconds(0.6);
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 1);
  EXPECT_EQ(ClicksOfATap(), 1);
}

TEST_F(Fades, AnInstantFadeInTakesTouchesAtOnceAndStopsAFadeStillRunning) {
  game::TweeningExt::FadeOut(*panel, false);
  harness.StepSeconds(0.3);
  game::TweeningExt::FadeIn(*panel, true);
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 1);
  EXPECT_EQ(ClicksOfATap(), 1);
  // 1.3 s after the fade out began, when it would have reached 0 had it not been stopped.
  harness.StepSeconds(1);
  EXPECT_FLOAT_EQ(panel->GetAlpha(), 1) << "the earlier fade out does not finish later";
}

TEST_F(Fades, AnImageFadesItsAlphaOnlyToZeroOrOne) {
  // Starts at alpha 0.5 to show that a fade ends at 0 or 1 and does not restore the earlier alpha;
  // red, green and blue must stay as they are.
  engine::Image& image = MakeImage(harness.GetEngine(), "Picture", &panel->GetTransform(), {100, 100});
  image.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
  game::TweeningExt::FadeOut(image, true, true);
  EXPECT_EQ(image.GetColor(), (engine::Color{0.2f, 0.4f, 0.6f, 0}));
  // Here the second argument picks the target, true for 0 and false for 1, and the third makes it
  // instant, so this call fades the image in over time.
  game::TweeningExt::FadeOut(image, false, false);
  harness.StepSeconds(0.5);
  // Wide bounds: they prove the fade is under way without fixing its easing curve.
  EXPECT_GT(image.GetAlpha(), 0.1f);
  EXPECT_LT(image.GetAlpha(), 1.0f);
  harness.StepSeconds(0.6);
  EXPECT_EQ(image.GetColor(), (engine::Color{0.2f, 0.4f, 0.6f, 1}));
}

}  // namespace

// The full-screen loader: its fades, the covered and uncovered shortcuts, and the fade time from the
// settings at first use.
#include "ui/loader_between.h"

#include <gtest/gtest.h>

#include "content/config_manager.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/canvas.h"

namespace game {
namespace {

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine& engine = harness.GetEngine();
    engine::Canvas& canvas = engine.CreateObject("Canvas").AddComponent<engine::Canvas>();
    engine::GameObject& object = engine.CreateObject("Loader", &canvas.GetTransform());
    image = &object.AddComponent<engine::Image>();
    image->SetAlpha(0);
    loader = &object.AddComponent<LoaderBetween>();
    loader->LoaderBcgrImage = image;
    object.SetActive(false);
    runner = &engine.CreateObject("Runner").AddComponent<engine::Component>();
  }
  // Runs `routine` on another object (the loader's may be inactive) and counts the frames until it ends.
  int FramesOf(engine::Routine routine) {
    const engine::RoutineHandle handle = runner->StartRoutine(std::move(routine));
    int frames = 0;
    while (runner->IsRoutineRunning(handle) && frames < 1000) {
      harness.StepFrame();
      ++frames;
    }
    return frames;
  }

  engine::HeadlessHarness harness;
  engine::Image* image = nullptr;
  LoaderBetween* loader = nullptr;
  engine::Component* runner = nullptr;
};

TEST_F(LoaderTest, ShowCoversAndHideUncoversOverTheFadeTime) {
  auto settings = std::make_shared<GeneralSettings>();
  settings->timeLoaderBetween = 0.25f;
  ConfigManager::Instance().General = settings;

  EXPECT_EQ(FramesOf(loader->Show()), 15) << "0.25 s at 60 frames a second";
  EXPECT_TRUE(loader->GetGameObject().IsActiveSelf());
  EXPECT_FLOAT_EQ(image->GetAlpha(), 1);
  EXPECT_FLOAT_EQ(loader->TimeToShowHide, 0.25f);
  EXPECT_EQ(FramesOf(loader->Show()), 0) << "already covering: ends at once";

  settings->timeLoaderBetween = 2;  // kept from the first use
  EXPECT_EQ(FramesOf(loader->Hide()), 15);
  EXPECT_FLOAT_EQ(image->GetAlpha(), 0);
  EXPECT_FALSE(loader->GetGameObject().IsActiveSelf());

  loader->GetGameObject().SetActive(true);
  EXPECT_EQ(FramesOf(loader->Hide()), 0) << "uncovered: only made inactive, at once";
  EXPECT_FALSE(loader->GetGameObject().IsActiveSelf());
}

TEST_F(LoaderTest, TheScreenBehindTakesTapsWhileTheLoaderFadesAndAShowTakesOverAFadeOut) {
  auto settings = std::make_shared<GeneralSettings>();
  settings->timeLoaderBetween = 0.5f;
  ConfigManager::Instance().General = settings;
  FramesOf(loader->Show());
  EXPECT_TRUE(image->IsRaycastTarget()) << "a covered screen takes no taps";

  runner->StartRoutine(loader->Hide());
  harness.StepFrames(10);
  EXPECT_FALSE(image->IsRaycastTarget()) << "the screen behind is ready while the loader fades out";
  const float left = image->GetAlpha();
  EXPECT_GT(left, 0.0f);
  EXPECT_LT(left, 1.0f);

  // A change of screen meanwhile: the fade-out is broken off and the loader covers again, in the time the
  // rest of the way takes.
  const int frames = FramesOf(loader->Show());
  EXPECT_NEAR(frames, 30 * (1 - left), 1.5);
  harness.StepFrames(40);
  EXPECT_TRUE(loader->GetGameObject().IsActiveSelf()) << "the broken-off Hide() does not deactivate it";
  EXPECT_FLOAT_EQ(image->GetAlpha(), 1);
  EXPECT_TRUE(image->IsRaycastTarget());
}

TEST_F(LoaderTest, HalfASecondWithoutSettings) {
  ConfigManager::Instance().General = nullptr;
  FramesOf(loader->Show());
  EXPECT_FLOAT_EQ(loader->TimeToShowHide, 0.5f);
}

}  // namespace
}  // namespace game

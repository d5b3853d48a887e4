/*
 * Loads the UI demo scene headless and works it through the pointer alone: a tap on a pack, a tap
 * on the language button, then a drag over the list. The steps build on each other, since the
 * later checks expect the status line to remember the first tap.
 */
#include "demo/ui_demo_scene.h"

#include <gtest/gtest.h>

#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_support.h"

namespace {

// The cast is unchecked, so the object must have a RectTransform.
glm::vec2 CentreOf(engine::GameObject& object) {
  const engine::UiRect r = ui_test::WorldRect(static_cast<engine::RectTransform&>(object.GetTransform()));
  return r.Center();
}

TEST(UiDemoScene, ClicksReachTheStatusLineAndTheLanguageSwitches) {
  engine::HeadlessHarness harness;
  engine::RegisterUiDemoScene(harness.GetEngine().Scenes());
  ASSERT_TRUE(harness.LoadScene("ui-demo"));
  harness.StepFrames(2);
  engine::Engine& engine = harness.GetEngine();
  engine::GameObject* status = engine.Find("Status");
  engine::GameObject* pack = engine.Find("Pack 3");
  engine::GameObject* language = engine.Find("Button Русский");
  ASSERT_NE(status, nullptr);
  ASSERT_NE(pack, nullptr);
  ASSERT_NE(language, nullptr);
  engine::Text* statusText = status->GetComponent<engine::Text>();
  EXPECT_EQ(statusText->GetText(), "Clicked: -");

  harness.Tap(CentreOf(*pack));
  EXPECT_EQ(statusText->GetText(), "Clicked: Pack 3");
  harness.Tap(CentreOf(*language));
  // The last click is kept and translated; the language button itself is not reported as one.
  EXPECT_EQ(statusText->GetText(), "Нажато: Набор 3");
  EXPECT_EQ(pack->GetTransform().Find("Label")->GetComponent<engine::Text>()->GetText(), "Набор 3");

  // The list scrolls under a drag that starts on a pack, without clicking it.
  auto* scroll = engine.FindObjectOfType<engine::ScrollView>();
  ASSERT_NE(scroll, nullptr);
  // Measured just before the drag, so it starts on the pack's current place.
  const glm::vec2 start = CentreOf(*pack);
  harness.Drag(start, start + glm::vec2(0, 200), 5);
  EXPECT_GT(scroll->Content()->AnchoredPosition().y, 150);
  EXPECT_EQ(statusText->GetText(), "Нажато: Набор 3");
}

}  // namespace

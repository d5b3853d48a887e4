// The safe-area fitter over the platform's safe area: the root's anchors for each simulated phone in
// portrait and landscape, the Conform switches, no re-fit of an unchanged area, and a misplaced fitter.
#include "ui/ui_safe_area.h"

#include <gtest/gtest.h>

#include "engine/log/log_capture.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/canvas.h"

namespace game {
namespace {

using engine::SafeAreaPreset;

// A scene with one fitter under a canvas. The harness owns the engine, so `root` and `fitter` are
// valid just as long as this object lives.
struct Fitted {
  engine::HeadlessHarness harness;
  engine::RectTransform* root = nullptr;
  UISafeArea* fitter = nullptr;

  Fitted(glm::ivec2 screen, SafeAreaPreset preset, bool conformX = true, bool conformY = true)
      : harness(engine::HarnessOptions{.screenSize = screen}) {
    engine::Engine& engine = harness.GetEngine();
    // The preset comes before the fitter exists, so that its first fit already uses it; the tests
    // read the anchors straight after construction.
    engine.Service<engine::SafeArea>().SetPreset(preset);
    engine::GameObject& canvas = engine.CreateObject("MainCanvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& object = engine.CreateObject("SafeArea", &canvas.GetTransform());
    object.SetActive(false);  // the switches are set before the fitter wakes, as a scene sets them
    // Starts stretched over the whole canvas; the fitter then replaces these anchors with those of
    // the safe area.
    root = &engine::RectTransform::Place(object, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    fitter = &object.AddComponent<UISafeArea>();
    fitter->ConformX = conformX;
    fitter->ConformY = conformY;
    // Activation wakes the fitter with its switches already set. Adding it to an active object
    // would let it fit with the default switches first.
    object.SetActive(true);
  }
  // The root's rectangle on the screen: x, y, width, height in pixels.
  glm::vec4 OnScreen() const {
    glm::vec3 corners[4];
    root->GetWorldCorners(corners);
    // Corners 0 and 2 are diagonal opposites, so their difference gives the width and height.
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  }
};

TEST(UISafeAreaTest, TheRootCoversExactlyTheSafeAreaOfEachPreset) {
  for (glm::ivec2 screen : {glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
    for (SafeAreaPreset preset :
         {SafeAreaPreset::None, SafeAreaPreset::Notch, SafeAreaPreset::NotchHome, SafeAreaPreset::LandscapeNotch}) {
      SCOPED_TRACE(std::string(engine::SafeArea::PresetName(preset)) + " " + std::to_string(screen.x));
      Fitted fitted(screen, preset);
      // The preset is given in fractions of the screen, which are also anchor values: an x of 0.1
      // with a width of 0.8 would give anchors from 0.1 to 0.9. The anchors are therefore the same
      // for both screen sizes, and just the pixel rectangle differs.
      const engine::SafeRect f = engine::SafeArea::PresetFractions(preset);
      EXPECT_NEAR(fitted.root->AnchorMin().x, f.x, 1e-6) << "fitted at creation";
      EXPECT_NEAR(fitted.root->AnchorMin().y, f.y, 1e-6);
      EXPECT_NEAR(fitted.root->AnchorMax().x, f.x + f.width, 1e-6);
      EXPECT_NEAR(fitted.root->AnchorMax().y, f.y + f.height, 1e-6);
      // The anchors are checked before any frame, the rectangle in pixels after one.
      fitted.harness.StepFrame();
      const glm::vec4 rect = fitted.OnScreen();
      const glm::vec4 expected(f.x * screen.x, f.y * screen.y, f.width * screen.x, f.height * screen.y);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], expected[i], 0.5f) << i;
      const engine::SafeRect last = fitted.fitter->LastSafeArea;
      // LastSafeArea is in pixels, not fractions, so its height is compared with `expected.w`, the
      // fourth number of x, y, width and height.
      EXPECT_NEAR(last.height, expected.w, 0.01f);
    }
  }
}

TEST(UISafeAreaTest, WithoutConformTheRootSpansThatWholeSide) {
  struct Case {
    bool x, y;
    glm::vec2 min, max;
  };
  const engine::SafeRect f = engine::SafeArea::PresetFractions(SafeAreaPreset::LandscapeNotch);
  // A side that does not conform runs from 0 to 1, while the other still takes the preset's
  // fractions. The last case turns both off and gets the full canvas.
  for (const Case& c : {Case{false, true, {0, f.y}, {1, f.y + f.height}},
                        Case{true, false, {f.x, 0}, {f.x + f.width, 1}}, Case{false, false, {0, 0}, {1, 1}}}) {
    SCOPED_TRACE(std::to_string(c.x) + std::to_string(c.y));
    Fitted fitted({1280, 720}, SafeAreaPreset::LandscapeNotch, c.x, c.y);
    EXPECT_NEAR(fitted.root->AnchorMin().x, c.min.x, 1e-6);
    EXPECT_NEAR(fitted.root->AnchorMin().y, c.min.y, 1e-6);
    EXPECT_NEAR(fitted.root->AnchorMax().x, c.max.x, 1e-6);
    EXPECT_NEAR(fitted.root->AnchorMax().y, c.max.y, 1e-6);
  }
}

TEST(UISafeAreaTest, AnUnchangedAreaIsNotAppliedAgainAndAChangedOneIs) {
  Fitted fitted({540, 960}, SafeAreaPreset::Notch);
  // Serves as a marker: if the fitter wrote its anchors again during the next three frames, 0.25
  // would be overwritten.
  fitted.root->SetAnchorMin({0.25f, 0.25f});  // moved by hand: only a change of the area re-fits
  fitted.harness.StepFrames(3);
  EXPECT_EQ(fitted.root->AnchorMin(), glm::vec2(0.25f, 0.25f));
  fitted.harness.GetEngine().Service<engine::SafeArea>().SetPreset(SafeAreaPreset::NotchHome);
  fitted.harness.StepFrame();
  const engine::SafeRect f = engine::SafeArea::PresetFractions(SafeAreaPreset::NotchHome);
  EXPECT_NEAR(fitted.root->AnchorMin().y, f.y, 1e-6);
  // The preset and its fractions stay the same here, so the fitter has to notice the change in
  // pixels. A width of 960 cannot be left over from the old screen, which was 540 wide.
  fitted.harness.GetInput().SetScreenSize({960, 540});  // turned to landscape: the pixels change
  fitted.harness.StepFrame();
  EXPECT_NEAR(fitted.fitter->LastSafeArea.width, 960, 0.01f);
}

TEST(UISafeAreaTest, AFitterWithoutARectangleRemovesItsObject) {
  engine::HeadlessHarness harness;
  engine::LogCapture log;
  // Created without a canvas or a call to Place, so the object has no RectTransform when the
  // fitter is added. The log capture already exists by then, and one frame later the Ref must be
  // empty.
  engine::GameObject& object = harness.GetEngine().CreateObject("Plain");
  engine::Ref<engine::GameObject> ref(&object);
  object.AddComponent<UISafeArea>();
  harness.StepFrame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR,
                           "[ERROR] UISafeArea on Plain needs a RectTransform: the object is removed"));
}

}  // namespace
}  // namespace game

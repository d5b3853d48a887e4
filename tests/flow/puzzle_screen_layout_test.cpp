// The puzzle screen's layout for the screen's shape and the player's hand: on landscape screens of the
// usual sizes the offer, the rotate picture, the slider and the result's go-on and share buttons stand
// clear of the puzzle's square in the middle (three quarters of the height) and inside the screen, and
// the bands are gone; a portrait screen keeps the authored layout; the left-handed layout is the mirror
// image.
#include "flow/puzzle_screen_layout.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/canvas.h"
#include "fx/handedness.h"

namespace game {
namespace {

// Rebuilds the puzzle screen's rectangles for a given screen size and measures where the layout
// component puts them. The constructor places the elements as authored, hands them to the
// component and steps one frame, after which a test reads positions in screen pixels or sizes in
// canvas units. The hand is a static setting, so it has to be chosen before a Screen is built. The
// portrait test keeps one Screen and resizes it, to see the layout change and return.
struct Screen {
  engine::HeadlessHarness harness;
  // This and the rectangles below point to objects of the harness's engine and are valid while the
  // harness lives.
  PuzzleScreenLayout* layout = nullptr;
  engine::RectTransform *topBand = nullptr, *bottomBand = nullptr, *rotate = nullptr, *offer = nullptr,
                        *slider = nullptr, *back = nullptr, *goOn = nullptr, *share = nullptr;

  explicit Screen(glm::ivec2 screenSize) : harness(engine::HarnessOptions{.screenSize = screenSize}) {
    engine::Engine& engine = harness.GetEngine();
    engine::GameObject& canvasObject = engine.CreateObject("MainCanvas");
    engine::Canvas& canvas = canvasObject.AddComponent<engine::Canvas>();
    // Lets width and height weigh equally in the canvas scale, whichever way the screen is turned.
    canvas.SetMatchWidthOrHeight(0.5f);
    engine::GameObject& root = engine.CreateObject("PuzzleUI", &canvasObject.GetTransform());
    engine::RectTransform::Place(root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    const auto place = [&](const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 size,
                           glm::vec2 at) {
      engine::RectTransform& rect =
          engine::RectTransform::Place(engine.CreateObject(name, &root.GetTransform()), anchorMin, anchorMax, size, at);
      // Set after placing, so the anchored position is measured to this pivot: the offer's (0,
      // 170) is the middle of its bottom edge.
      rect.SetPivot(pivot);
      return &rect;
    };
    // As the scene authors them for the 1080 x 1920 portrait reference.
    topBand = place("TopBand", {0, 1}, {1, 1}, {0.5f, 1}, {0, 240}, {0, 0});
    // Anchored to both sides, so a width of 0 means the full width of the screen; 340 is the
    // height.
    bottomBand = place("BottomBand", {0, 0}, {1, 0}, {0.5f, 0}, {0, 340}, {0, 0});
    rotate = place("RotateHint", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {170, 170}, {0, 250});
    offer = place("HintAdButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {800, 140}, {0, 170});
    slider = place("HintSlider", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {800, 40}, {0, 90});
    back = place("BackButton", {0, 1}, {0, 1}, {0, 1}, {140, 140}, {30, -30});
    goOn = place("GoOnButton", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {640, 160}, {0, 150});
    share = place("ShareButton", {1, 0}, {1, 0}, {1, 0}, {140, 140}, {-60, 160});
    layout = &root.AddComponent<PuzzleScreenLayout>();
    layout->TopBand = topBand;
    layout->BottomBand = bottomBand;
    layout->RotateHint = rotate;
    layout->HintAdButton = offer;
    layout->HintSlider = slider;
    layout->BackButton = back;
    layout->GoOnButton = goOn;
    layout->ShareButton = share;
    // The layout does its work in a frame, so without this step the tests would measure the
    // authored places.
    harness.StepFrame();
  }
  // The rectangle in screen pixels.
  static engine::UiRect OnScreen(const engine::RectTransform& rect) {
    glm::vec3 corners[4];
    rect.GetWorldCorners(corners);
    // Corner 0 is the lower left and corner 2 the upper right, so their difference is the size.
    return {corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
  }
};

bool Inside(const engine::UiRect& r, glm::vec2 screen) {
  // Touching the edge of the screen still counts as inside.
  return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x && r.y + r.height <= screen.y;
}

class LandscapePuzzleScreen : public ::testing::TestWithParam<glm::ivec2> {};

TEST_P(LandscapePuzzleScreen, ControlsStandBesideThePuzzleAndMirrorForTheLeftHand) {
  const glm::vec2 size(GetParam());
  // The puzzle takes nearly three quarters of the smaller side, centred.
  const float half = size.y * 0.75f / 2;
  for (const bool leftHanded : {false, true}) {
    SCOPED_TRACE(leftHanded ? "left-handed" : "right-handed");
    // Has to come before the Screen, whose constructor already runs the layout.
    Handedness::IsLeftHanded = leftHanded;
    Screen screen(GetParam());
    for (const engine::RectTransform* control :
         {screen.rotate, screen.offer, screen.slider, screen.goOn, screen.share}) {
      const engine::UiRect r = Screen::OnScreen(*control);
      EXPECT_TRUE(Inside(r, size)) << control->GetGameObject().GetName();
      if (leftHanded) {
        EXPECT_LE(r.x + r.width, size.x / 2 - half) << control->GetGameObject().GetName() << " left of the puzzle";
      } else {
        EXPECT_GE(r.x, size.x / 2 + half) << control->GetGameObject().GetName() << " right of the puzzle";
      }
    }
    EXPECT_EQ(Screen::OnScreen(*screen.topBand).height, 0.0f);
    EXPECT_EQ(Screen::OnScreen(*screen.bottomBand).height, 0.0f);
    const engine::UiRect back = Screen::OnScreen(*screen.back);
    EXPECT_TRUE(Inside(back, size));
    // The back button stands opposite the other controls: in the left half for a right-handed
    // player, in the right half for a left-handed one.
    EXPECT_EQ(back.x < size.x / 2, !leftHanded) << "the back button changes sides with the hand";
  }
  // The setting is static and would otherwise carry over into later tests in the same process.
  Handedness::IsLeftHanded = false;
}

INSTANTIATE_TEST_SUITE_P(Screens, LandscapePuzzleScreen,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(1920, 1080), glm::ivec2(960, 540)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& test) {
                           // Test names may hold only letters, digits and underscores, hence a
                           // form like 1280x720.
                           return std::to_string(test.param.x) + "x" + std::to_string(test.param.y);
                         });

TEST(PortraitPuzzleScreen, KeepsTheAuthoredLayoutAndGetsItBackAfterLandscape) {
  Screen screen({540, 960});
  const engine::UiRect offer = Screen::OnScreen(*screen.offer);
  EXPECT_NEAR(offer.x + offer.width / 2, 270.0f, 1.0f) << "centred under the puzzle";
  // In canvas units, as authored, so the 540-pixel screen's scale does not matter here.
  EXPECT_EQ(screen.bottomBand->SizeDelta().y, 340.0f);
  screen.harness.GetInput().SetScreenSize({960, 540});
  // A new screen size takes effect on the layout in the next frame.
  screen.harness.StepFrame();
  EXPECT_EQ(screen.bottomBand->SizeDelta().y, 0.0f);
  screen.harness.GetInput().SetScreenSize({540, 960});
  screen.harness.StepFrame();
  EXPECT_EQ(screen.bottomBand->SizeDelta().y, 340.0f);
  // Landscape moved the offer too, so the authored position has to be kept somewhere and put back,
  // not just the bands' heights.
  EXPECT_EQ(screen.offer->AnchoredPosition(), glm::vec2(0, 170));
}

}  // namespace
}  // namespace game

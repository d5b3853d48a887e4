// PuzzleFraming: the picture takes the same share of the view's smaller side in portrait, phone-shaped
// and landscape windows, and follows a resize.
#include "puzzle/puzzle_framing.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/testing/headless_harness.h"

namespace {

TEST(PuzzleFraming, ThePictureTakesItsShareOfTheSmallerSide) {
  struct Case {
    glm::ivec2 screen;
    bool widthBounds;
  };
  engine::HeadlessHarness harness;
  engine::GameObject& object = harness.GetEngine().CreateObject("Main Camera");
  engine::Camera& camera = object.AddComponent<engine::Camera>();
  camera.SetOrthographic(true);
  auto& framing = object.AddComponent<game::PuzzleFraming>();
  for (const Case& c : {Case{{540, 960}, true}, Case{{396, 880}, true}, Case{{1080, 1920}, true},
                        Case{{1280, 720}, false}, Case{{1600, 900}, false}, Case{{800, 800}, true}}) {
    harness.GetInput().SetScreenSize(c.screen);
    harness.StepFrame();
    const float height = 2 * camera.OrthographicSize();
    const float width = height * camera.Aspect();
    const float smaller = std::min(width, height);
    EXPECT_NEAR(framing.PictureSize / smaller, framing.Share, 1e-4f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(c.widthBounds ? width : height, smaller, 1e-4f);
    // A 4-unit picture leaves a margin of a tenth of the smaller side on each side.
    EXPECT_GT((smaller - 4.0f) / 2, smaller * 0.1f) << c.screen.x << "x" << c.screen.y;
  }
}

}  // namespace

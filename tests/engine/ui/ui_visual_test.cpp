// The toolkit on a real OpenGL ES context: text in Cyrillic and Latin and a rounded shape drawn over a
// white panel, read back from a screenshot. Under Xvfb (DISPLAY set, e.g. xvfb-run) it uses the X11
// window; without a display, SDL's offscreen EGL driver. Skipped when neither gives a GL ES context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdl_platform.h"
#include "engine/render/texture.h"
#include "engine/testing/temp_dir.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "ui_test_support.h"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeRect;

// Draws small UI scenes on a real GL ES context and judges the picture that comes back. Both tests
// follow the same path: choose the video driver, create the window and hand it to the harness,
// build rectangles under a canvas, request a screenshot, step the frames and load the PNG.
// WorldRect then turns an element into pixel bounds of that picture, which works because a screen
// pixel and an image pixel coincide. One test counts strongly coloured pixels in such rectangles
// with Count; the other compares two halves of the picture with each other.
struct PixelCount {
  int dark = 0;
  int red = 0;
  int blue = 0;
};

// Counts pixels in a rectangle of screen pixels (origin bottom-left).
PixelCount Count(const engine::Texture2D& shot, engine::UiRect r) {
  PixelCount count;
  // Both ends are cut to whole pixels and the far end is left out, so a 40 x 40 rectangle on whole
  // coordinates visits exactly 1600 pixels; the exact counts below rest on this. The rectangle is
  // not clipped to the image, so callers keep it inside.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      const engine::Color32 c = shot.GetPixel(x, y);
      // The three classes exclude one another, since one needs below 100 what another needs above
      // 150. Blended edge pixels can fall in none: black half covering white gives about 128 per
      // channel.
      if (c.r < 100 && c.g < 100 && c.b < 100) ++count.dark;
      if (c.r > 150 && c.g < 100 && c.b < 100) ++count.red;
      if (c.b > 150 && c.r < 100 && c.g < 100) ++count.blue;
    }
  }
  return count;
}

TEST(UiVisual, TextAndShapesReachTheScreenshot) {
  const char* display = std::getenv("DISPLAY");
  // An empty DISPLAY is treated like an unset one; the null test comes first because getenv may
  // return null.
  const bool x11 = display && *display;
  // Has to come before the platform is created, since SDL reads the variable when its video part
  // starts. The last argument overwrites a value already in the environment.
  setenv("SDL_VIDEODRIVER", x11 ? "x11" : "offscreen", 1);
  auto created =
      engine::SdlPlatform::Create({.width = 540, .height = 960, .resizable = false, .vsync = false, .hidden = !x11});
  // The skip returns from the test, so the result is unwrapped below only when it holds a window.
  if (!created) GTEST_SKIP() << "no OpenGL ES context: " << created.Error();
  auto window = std::move(*created);
  // Taken before the window is moved into the harness, because the screenshot calls below need the
  // SDL type. The pointer stays good as long as the harness lives.
  engine::SdlPlatform* platform = window.get();
  engine::HeadlessHarness harness({.screenSize = {540, 960}, .inner = std::move(window)});
  engine::Engine& engine = harness.GetEngine();

  engine::Canvas& canvas = MakeCanvas(engine);  // 540 x 960: scale 0.5
  // Anchors at opposite corners with a zero size stretch the panel over the whole canvas. White
  // falls in none of the pixel classes, so what Count finds was drawn on top of it.
  auto& panel = MakeRect(engine, "Panel", &canvas.GetTransform(), {0, 0}, {1, 1}, {0, 0});
  panel.GetGameObject().AddComponent<engine::Image>().SetColor(engine::Color::White());
  auto label = [&](const char* name, const char* text, float top, engine::Color color) -> engine::RectTransform& {
    // Stretched across the panel less 80 units, so 1000 units or 500 pixels wide, and 160 units or
    // 80 pixels high. The pivot is the top edge: a top of 200 puts the Cyrillic line at y 780 to
    // 860 on screen, and 500 puts the Latin one at 630 to 710.
    auto& rect = MakeRect(engine, name, &panel, {0, 1}, {1, 1}, {-80, 160}, {0, -top}, {0.5f, 1});
    auto& t = rect.GetGameObject().AddComponent<engine::Text>();
    t.SetText(text);
    t.SetFontSize(96);
    t.SetColor(color);
    t.SetAlignment(engine::TextAnchor::MiddleCenter);
    return rect;
  };
  engine::RectTransform& russian = label("Russian", "Ёжик в тумане", 200, engine::Color::Black());
  engine::RectTransform& english = label("English", "Hedgehog", 500, engine::Color::Red());
  // On screen a 200 x 200 square standing 150 pixels above the bottom edge, centred across.
  auto& shape = MakeRect(engine, "Shape", &panel, {0.5f, 0}, {0.5f, 0}, {400, 400}, {0, 300}, {0.5f, 0});
  auto& rounded = shape.GetGameObject().AddComponent<engine::Image>();
  rounded.SetColor(engine::Color::Blue());
  rounded.SetShape(engine::ImageShape::RoundedRectangle);
  rounded.SetCornerRadius(120);

  // A 200 x 200 mask over a child twice its size: only the mask's square is drawn.
  auto& mask = MakeRect(engine, "Mask", &panel, {1, 0}, {1, 0}, {200, 200}, {-20, 20}, {1, 0});
  // The child is 200 x 200 pixels around the mask's centre, so without the clip it would reach 50
  // pixels past the mask on each side, into the strips checked at the end.
  mask.GetGameObject().AddComponent<engine::RectMask>();
  auto& masked = MakeRect(engine, "Masked", &mask, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400});
  masked.GetGameObject().AddComponent<engine::Image>().SetColor(engine::Color::Red());

  const engine::testing::TempDir folder("prismora-ui-visual");  // other builds' runs may be taking theirs
  const std::string path = (folder.Path() / "ui_visual.png").string();
  // The request goes in before the frames that are to be captured. ScreenshotWritten is asserted
  // after them so that a missing file stops the test before it is loaded.
  platform->RequestScreenshot(path, 3);
  harness.StepFrames(3);
  ASSERT_TRUE(platform->ScreenshotWritten());
  auto shot = engine::Texture2D::LoadFromFile(path);
  ASSERT_NE(shot, nullptr);
  // The rectangles below are computed for a 540 x 960 screen; at another image size they would
  // point at the wrong pixels.
  ASSERT_EQ(shot->Width(), 540);
  ASSERT_EQ(shot->Height(), 960);

  const PixelCount russianPixels = Count(*shot, ui_test::WorldRect(russian));
  const PixelCount englishPixels = Count(*shot, ui_test::WorldRect(english));
  // A low bar against the 40000 pixels of the label's rectangle: it tells drawn letters from a
  // blank line without depending on the exact glyph shapes.
  EXPECT_GT(russianPixels.dark, 500) << "no glyph pixels for the Cyrillic line";
  EXPECT_GT(englishPixels.red, 300) << "no glyph pixels for the Latin line";
  // Red blended with white keeps a high red channel, so even the soft edges of the letters cannot
  // count as dark. A dark pixel here would mean a wrong colour or the other line reaching in.
  EXPECT_EQ(englishPixels.dark, 0);
  // Between the two lines the panel is plain white.
  const PixelCount gap = Count(*shot, {40, 960 - 240, 460, 40});
  // Rows 720 to 759 lie between the Latin line's top at 710 and the Cyrillic line's bottom at 780.
  EXPECT_EQ(gap.dark + gap.red + gap.blue, 0);
  // The rounded square: filled in the middle, its corners cut away (radius 60 px on screen).
  const engine::UiRect s = ui_test::WorldRect(shape);
  EXPECT_EQ(Count(*shot, {s.x + 80, s.y + 80, 40, 40}).blue, 1600);
  // The block's innermost point is 9 pixels in from both sides, about 72 pixels from the arc's
  // centre at (60, 60). That is beyond the radius of 60, so no blue may appear.
  EXPECT_EQ(Count(*shot, {s.x + 1, s.y + 1, 8, 8}).blue, 0);
  EXPECT_EQ(Count(*shot, {s.x + s.width - 9, s.y + s.height - 9, 8, 8}).blue, 0);
  const engine::UiRect m = ui_test::WorldRect(mask);  // 100 x 100 screen pixels
  EXPECT_EQ(Count(*shot, m).red, 10000);
  // This strip and the one above the mask lie within the child's own rectangle, so red here would
  // show that clipping failed.
  EXPECT_EQ(Count(*shot, {m.x - 30, m.y + 10, 25, 80}).red, 0);
  EXPECT_EQ(Count(*shot, {m.x + 10, m.y + m.height + 5, 80, 25}).red, 0);
  std::filesystem::remove(path);
}

// An outline of a plain shape is drawn in the shape's own quad; it must look as the four offset copies
// drawn one by one under the shape do. Each case is drawn both ways side by side, and the two halves are
// compared pixel by pixel.
TEST(UiVisual, AnOutlinedShapeLooksAsItsFourCopiesUnderIt) {
  const char* display = std::getenv("DISPLAY");
  const bool x11 = display && *display;
  setenv("SDL_VIDEODRIVER", x11 ? "x11" : "offscreen", 1);
  auto created =
      engine::SdlPlatform::Create({.width = 540, .height = 960, .resizable = false, .vsync = false, .hidden = !x11});
  if (!created) GTEST_SKIP() << "no OpenGL ES context: " << created.Error();
  auto window = std::move(*created);
  engine::SdlPlatform* platform = window.get();
  engine::HeadlessHarness harness({.screenSize = {540, 960}, .inner = std::move(window)});
  engine::Engine& engine = harness.GetEngine();

  engine::Canvas& canvas = MakeCanvas(engine);  // 540 x 960: scale 0.5
  auto& panel = MakeRect(engine, "Panel", &canvas.GetTransform(), {0, 0}, {1, 1}, {0, 0});
  // A middle tone, since one case has a white outline that would vanish on a white panel.
  panel.GetGameObject().AddComponent<engine::Image>().SetColor({0.55f, 0.62f, 0.78f, 1});
  // Size, radius and distance are in screen pixels and are doubled to canvas units where they are
  // used.
  struct Case {
    engine::ImageShape shape;
    glm::vec2 size;
    float radius;
    engine::Color color;
    engine::Color outline;
    glm::vec2 distance;
    float groupAlpha;
  };
  // The cases vary what the two ways could treat differently: curved and straight edges, opaque
  // and translucent outlines, a faded group. With a distance of (0, -6) the four offsets fall on
  // two places, so an outline of alpha 0.18 is laid twice there and covers about 0.33; the single
  // quad has to reproduce that.
  const Case cases[] = {
      {engine::ImageShape::Circle, {150, 150}, 0, {0.2f, 0.72f, 0.45f, 1}, {1, 1, 1, 1}, {4, -4}, 1},
      {engine::ImageShape::RoundedRectangle, {220, 200}, 64, {1, 1, 1, 1}, {0.1f, 0.12f, 0.2f, 0.18f}, {3, -3}, 1},
      {engine::ImageShape::RoundedRectangle, {220, 140}, 44, {1, 1, 1, 1}, {0.1f, 0.12f, 0.2f, 0.18f}, {0, -6}, 1},
      {engine::ImageShape::Rectangle, {210, 110}, 0, {0.9f, 0.3f, 0.2f, 0.6f}, {0, 0, 0, 0.5f}, {5, -3}, 0.7f},
  };
  // Filled in step, one entry per case in both, so the same index names the two halves of a case.
  std::vector<engine::RectTransform*> outlined, copied;
  float top = 60;
  for (const Case& c : cases) {
    for (bool copies : {false, true}) {
      const float x = copies ? 270 + 135 : 135;
      // Centres the slot at x 135 or 405, so the halves are exactly 270 pixels apart. The first
      // case, 150 high, is centred 60 + 75 + 20 = 155 pixels below the top.
      auto& slot = MakeRect(engine, "Slot", &panel, {0, 1}, {0, 1}, {540, (c.size.y + 40) * 2},
                            {x * 2, -(top + c.size.y / 2 + 20) * 2});
      slot.GetGameObject().AddComponent<engine::CanvasGroup>().SetAlpha(c.groupAlpha);
      auto add = [&](glm::vec2 at, engine::Color color) -> engine::Image& {
        auto& rect = MakeRect(engine, "Shape", &slot, {0.5f, 0.5f}, {0.5f, 0.5f}, c.size * 2.0f, at);
        auto& image = rect.GetGameObject().AddComponent<engine::Image>();
        image.SetShape(c.shape);
        image.SetCornerRadius(c.radius * 2);
        image.SetColor(color);
        return image;
      };
      if (copies) {
        const glm::vec2 d = c.distance * 2.0f;  // canvas units
        engine::Color color = c.outline;
        // The outline fades with its shape, so the copies need the product: 0.5 x 0.6 = 0.3 in the
        // last case. The group's alpha is not multiplied in here because the slot applies it to
        // both halves.
        color.a *= c.color.a;
        for (glm::vec2 offset : {glm::vec2(d.x, d.y), glm::vec2(d.x, -d.y), glm::vec2(-d.x, d.y), -d})
          add(offset, color);
        // Added after the four offset copies so that the shape lies on top of them; its rectangle,
        // not a copy's, is the one to compare.
        copied.push_back(&add({0, 0}, c.color).GetRectTransform());
      } else {
        engine::Image& image = add({0, 0}, c.color);
        auto& outline = image.GetGameObject().AddComponent<engine::Outline>();
        outline.SetEffectColor(c.outline);
        outline.SetEffectDistance(c.distance * 2.0f);
        outlined.push_back(&image.GetRectTransform());
      }
    }
    // Leaves 60 pixels between shapes in neighbouring rows, more than the two 12-pixel margins
    // scanned around them.
    top += c.size.y + 60;
  }

  const engine::testing::TempDir folder("prismora-ui-outline");
  const std::string path = (folder.Path() / "outline.png").string();
  platform->RequestScreenshot(path, 3);
  harness.StepFrames(3);
  ASSERT_TRUE(platform->ScreenshotWritten());
  auto shot = engine::Texture2D::LoadFromFile(path);
  ASSERT_NE(shot, nullptr);
  // Near the bottom-left corner, where no case is drawn, so this is the bare panel.
  const engine::Color32 background = shot->GetPixel(2, 2);
  for (size_t i = 0; i < outlined.size(); ++i) {
    SCOPED_TRACE(i);
    const engine::UiRect a = ui_test::WorldRect(*outlined[i]);
    const engine::UiRect b = ui_test::WorldRect(*copied[i]);
    int worst = 0, ring = 0;
    // The 12-pixel margin takes in the whole outline, whose largest offset is 6 pixels.
    for (int y = static_cast<int>(a.y) - 12; y < static_cast<int>(a.y + a.height) + 12; ++y) {
      for (int x = static_cast<int>(a.x) - 12; x < static_cast<int>(a.x + a.width) + 12; ++x) {
        const engine::Color32 p = shot->GetPixel(x, y);
        // The same point of the copied half, found by the shift between the two rectangles.
        const engine::Color32 q = shot->GetPixel(x + static_cast<int>(b.x - a.x), y + static_cast<int>(b.y - a.y));
        worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        const bool inside = x >= a.x && x < a.x + a.width && y >= a.y && y < a.y + a.height;
        if (!inside && !(p == background)) ++ring;
      }
    }
    // A few steps out of 255 are allowed, since blending several layers and blending once round
    // differently.
    EXPECT_LE(worst, 3) << "the outlined shape differs from its copies";
    // Two halves that both lacked an outline would match perfectly, so pixels beyond the shape's
    // rectangle must also differ from the panel.
    EXPECT_GT(ring, 100) << "no outline around the shape";
  }
  std::filesystem::remove(path);
}

}  // namespace

// UI frame cost: a scrolling list of 500 buttons with text (rows of two, as the gallery shows packs).
//
//   BM_UiScrollLayoutAndDrawList  one layout pass and one draw-list build while the list scrolls, the
//                                 CPU work the UI adds to a frame before GL (headless)
//   BM_UiScrollEngineFrame        a whole headless engine frame with the list under inertia: events,
//                                 the buttons' LateUpdate, two layout passes and the draw list
//   BM_UiScrollEngineFrameGl      the same frame drawn with GL ES into a 540 x 960 offscreen window (SDL's
//                                 EGL driver on Mesa llvmpipe, so the GPU's work is CPU time here too)
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "engine/platform/sdl_platform.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace {

// The caller gets the new component back by reference and reaches its object through
// GetGameObject() to add more parts. BuildList keeps such references while it goes on creating
// objects, so they have to stay valid as the scene grows.
engine::RectTransform& Rect(engine::Engine& engine, const std::string& name, engine::Transform* parent, glm::vec2 min,
                            glm::vec2 max, glm::vec2 size, glm::vec2 pivot = glm::vec2(0.5f)) {
  auto& rect = engine.CreateObject(name, parent).AddComponent<engine::RectTransform>();
  rect.SetAnchors(min, max);
  rect.SetPivot(pivot);
  rect.SetSizeDelta(size);
  return rect;
}

// Nests canvas, viewport, content, rows and tiles, and returns the scroll view so that a benchmark
// can move the list. 500 buttons make 250 rows; an odd count leaves a single tile in the last row.
engine::ScrollView& BuildList(engine::Engine& engine, int buttons) {
  auto& canvas = engine.CreateObject("Canvas").AddComponent<engine::Canvas>();
  auto& viewport = Rect(engine, "Viewport", &canvas.GetTransform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1400});
  viewport.GetGameObject().AddComponent<engine::Image>().SetColor({0.9f, 0.9f, 0.95f, 1});
  viewport.GetGameObject().AddComponent<engine::RectMask>();
  auto& scroll = viewport.GetGameObject().AddComponent<engine::ScrollView>();
  auto& content = Rect(engine, "Content", &viewport, {0, 1}, {1, 1}, {0, 0}, {0.5f, 1});
  auto& list = content.GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
  list.SetSpacing(24);
  list.SetChildControlHeight(true);
  list.SetChildForceExpandHeight(false);
  list.SetChildForceExpandWidth(false);
  // The content starts with a zero size delta, so its height has to come from this fitter, which
  // takes it from the rows that the vertical group lays out.
  content.GetGameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);
  scroll.SetContent(&content);
  engine::RectTransform* row = nullptr;
  for (int i = 0; i < buttons; ++i) {
    // An even index opens a row and the odd one after it joins that row: 0 and 1 share the first,
    // 2 and 3 the second. Index 0 is even, so row is set before a tile uses it.
    if (i % 2 == 0) {
      // The width fits two tiles and the gap between them exactly: 440 + 52 + 440 = 932.
      row = &Rect(engine, "Row", &content, {0.5f, 0.5f}, {0.5f, 0.5f}, {932, 160});
      auto& layout = row->GetGameObject().AddComponent<engine::HorizontalLayoutGroup>();
      layout.SetSpacing(52);
      layout.SetChildForceExpandWidth(false);
      layout.SetChildForceExpandHeight(false);
    }
    auto& tile = Rect(engine, "Button", row, {0.5f, 0.5f}, {0.5f, 0.5f}, {440, 160});
    auto& image = tile.GetGameObject().AddComponent<engine::Image>();
    image.SetShape(engine::ImageShape::RoundedRectangle);
    tile.GetGameObject().AddComponent<engine::Outline>();
    tile.GetGameObject().AddComponent<engine::Button>();
    auto& label = Rect(engine, "Label", &tile, {0, 0}, {1, 1}, {0, 0}).GetGameObject().AddComponent<engine::Text>();
    label.SetText("Pack " + std::to_string(i + 1));
    label.SetFontSize(44);
    label.SetColor(engine::Color::Black());
    label.SetAlignment(engine::TextAnchor::MiddleCenter);
    label.SetRaycastTarget(false);
  }
  return scroll;
}

void BM_UiScrollLayoutAndDrawList(benchmark::State& state) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::ScrollView& scroll = BuildList(engine, static_cast<int>(state.range(0)));
  // Whatever the new objects do in their first two frames stays outside the timed loop.
  harness.StepFrames(2);
  engine::UiSystem& ui = engine::UiSystem::Of(engine);
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    // Maps the sine from -1..1 to 0..1, so the list sweeps between its ends. At 0.01 a step, one
    // full sweep there and back takes about 628 iterations.
    scroll.SetVerticalNormalizedPosition(0.5f + 0.5f * std::sin(t));
    ui.UpdateLayout();
    ui.BuildDrawList();
    // Makes the vertices count as used, so that the compiler cannot drop the work that produced
    // them.
    benchmark::DoNotOptimize(ui.DrawList().vertices.data());
  }
  // Read after the loop, so both counters describe the last draw list built, not an average.
  state.counters["quads"] = static_cast<double>(ui.DrawList().QuadCount());
  state.counters["draw_calls"] = static_cast<double>(ui.DrawList().commands.size());
}
BENCHMARK(BM_UiScrollLayoutAndDrawList)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_UiScrollEngineFrame(benchmark::State& state) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::ScrollView& scroll = BuildList(engine, static_cast<int>(state.range(0)));
  harness.StepFrames(2);
  float direction = 1;
  for (auto _ : state) {
    // A new push is given only once the velocity has run down to zero, so the list does not stay
    // at rest while frames are timed. A position of 0.2 gives +3000, one of 0.8 gives -3000.
    if (scroll.Velocity() == 0) {
      direction = scroll.VerticalNormalizedPosition() < 0.5f ? 1.0f : -1.0f;
      scroll.SetVelocity(direction * 3000);
    }
    harness.StepFrame();
  }
}
BENCHMARK(BM_UiScrollEngineFrame)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_UiScrollEngineFrameGl(benchmark::State& state) {
  // Has to be set before the platform is created, because SDL picks its video driver when video
  // starts. The last argument replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // With vsync on, the loop would time the wait for the display instead of the work of the frame.
  auto created = engine::SdlPlatform::Create({.width = 540, .height = 960, .vsync = false, .hidden = true});
  if (!created) {
    state.SkipWithError("no GL ES context with the offscreen driver");
    // SkipWithError only marks the run as skipped; the function has to return by itself before it
    // uses the window.
    return;
  }
  auto window = std::move(*created);
  // The harness takes over the window, and its screen size matches the window's 540 x 960.
  engine::HeadlessHarness harness({.screenSize = {540, 960}, .inner = std::move(window)});
  engine::Engine& engine = harness.GetEngine();
  engine::ScrollView& scroll = BuildList(engine, static_cast<int>(state.range(0)));
  harness.StepFrames(2);
  for (auto _ : state) {
    if (scroll.Velocity() == 0) scroll.SetVelocity(scroll.VerticalNormalizedPosition() < 0.5f ? 3000.0f : -3000.0f);
    harness.StepFrame();
  }
}
BENCHMARK(BM_UiScrollEngineFrameGl)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

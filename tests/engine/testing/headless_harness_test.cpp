/*
 * Drives an engine without a display through the harness and checks its data folder, its clock and
 * its injected input. Each test builds its own harness, so no engine state passes between them.
 * For input, a probe component copies what it sees on every Update, and the test reads those
 * snapshots by index after the calls that advanced the frames.
 */
#include "engine/testing/headless_harness.h"

#include <gtest/gtest.h>

#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"

using engine::HarnessOptions;
using engine::HeadlessHarness;
using engine::Key;
using engine::PointerEvent;

namespace {

// Records what Input shows during each Update.
class InputProbe : public engine::Component {
 public:
  struct Frame {
    int64_t frame;
    std::vector<PointerEvent::Type> events;
    glm::vec2 position;
    bool down, pressed, released, backDown, backPressed, backReleased;
  };
  std::vector<Frame> frames;
  std::vector<bool> pauses;

 protected:
  void Update() override {
    const engine::Input& input = GetEngine().GetInput();
    // Aggregate initialization follows the declaration order of Frame. The last six values are all
    // bool, so reordering the fields would swap them without a compile error.
    Frame f{GetEngine().GetClock().FrameCount(),
            {},
            input.PointerPosition(),
            input.IsPointerDown(),
            input.WasPointerPressed(),
            input.WasPointerReleased(),
            input.IsKeyDown(Key::Back),
            input.WasKeyPressed(Key::Back),
            input.WasKeyReleased(Key::Back)};
    for (const PointerEvent& e : input.PointerEvents()) f.events.push_back(e.type);
    frames.push_back(f);
  }
  void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST(HeadlessHarness, KeepsTheEnginesFilesInAFolderOfItsOwn) {
  // Declared outside the inner scope so the path can still be checked after the harness is
  // destroyed.
  std::filesystem::path root;
  {
    HeadlessHarness harness;
    root = harness.DataRoot();
    harness.GetEngine().Service<engine::Preferences>().SetInt("SOUND_VOLUME", 0);
    EXPECT_EQ(harness.GetEngine().Service<engine::Preferences>().File(), root / "data" / "prefs.sqlite");
    EXPECT_TRUE(std::filesystem::exists(root / "data" / "prefs.sqlite"));
  }
  EXPECT_FALSE(std::filesystem::exists(root)) << "removed with the harness";
}

}  // namespace

TEST(HeadlessHarness, StepsTheFixedClockExactly) {
  HeadlessHarness harness(HarnessOptions{.fixedDelta = 0.125});
  // 0.125 is a power of two, so summed frame times carry no rounding error: 10 frames give exactly
  // 1.25.
  int built = 0;
  harness.RegisterScene("S", [&](engine::Scene&) { ++built; });
  ASSERT_TRUE(harness.LoadScene("S"));
  EXPECT_EQ(built, 1);
  harness.StepSeconds(1.0);
  EXPECT_EQ(harness.GetEngine().GetClock().FrameCount(), 8);
  harness.StepFrames(2);
  EXPECT_DOUBLE_EQ(harness.GetEngine().GetClock().Time(), 1.25);
  int frames = 0;
  // The predicate runs once after each step, so it holds on the third frame. The next call uses up
  // its limit of 4, giving 8 + 2 + 3 + 4 = 17 frames.
  EXPECT_TRUE(harness.StepUntil([&] { return ++frames == 3; }, 10));
  EXPECT_FALSE(harness.StepUntil([] { return false; }, 4));
  EXPECT_EQ(harness.GetEngine().GetClock().FrameCount(), 17);
  EXPECT_TRUE(harness.GetEngine().GetPlatform().IsHeadless());
}

TEST(HeadlessHarness, InjectedInputArrivesInTheNextFrame) {
  HeadlessHarness harness;
  auto& probe = harness.GetEngine().CreateObject("probe").AddComponent<InputProbe>();
  harness.StepFrame();
  // Takes four frames: press, two moves, release. With the idle frame before and the key's down
  // and up frames after, that makes 7. The first move lands halfway, at x = 20.
  harness.Drag({10, 20}, {30, 20}, 2);
  harness.PressKey(Key::Back);
  ASSERT_EQ(probe.frames.size(), 7u);
  using T = PointerEvent::Type;
  const auto& down = probe.frames[1];
  EXPECT_EQ(down.events, (std::vector<T>{T::Down}));
  EXPECT_TRUE(down.down && down.pressed && !down.released);
  EXPECT_EQ(down.position, glm::vec2(10, 20));
  EXPECT_EQ(probe.frames[2].position, glm::vec2(20, 20));
  EXPECT_FALSE(probe.frames[2].pressed) << "pressed only in the frame of the press";
  EXPECT_EQ(probe.frames[3].events, (std::vector<T>{T::Move}));
  const auto& up = probe.frames[4];
  EXPECT_EQ(up.events, (std::vector<T>{T::Up}));
  EXPECT_TRUE(!up.down && up.released);
  EXPECT_TRUE(probe.frames[5].backDown && probe.frames[5].backPressed);
  EXPECT_TRUE(!probe.frames[6].backDown && probe.frames[6].backReleased);
  EXPECT_EQ(harness.GetInput().ScreenSize(), glm::ivec2(1080, 1920));

  // No frame is stepped before the check, so both notifications must arrive during these calls.
  harness.Pause();
  harness.Resume();
  EXPECT_EQ(probe.pauses, (std::vector<bool>{true, false}));
}

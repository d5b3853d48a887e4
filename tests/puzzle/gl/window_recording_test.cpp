// A solve recorded in a window (the offscreen driver, 540 x 960) replays headless to the same solve at
// the same frame: the recording carries its screen size and clock step, and the replay takes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "engine/math/random.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "puzzle/builtin_puzzle.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/input_recording.h"
#include "puzzle/prismora.h"

namespace {

struct Solve {
  std::optional<int64_t> frame;  // the frame the solution was detected in
  glm::quat pose{1, 0, 0, 0};
};

// The code-built puzzle at medium (no mess, roll free), starting at y = 40, and a camera; the frame of
// the solve is noted.
game::Prismora& BuildScene(engine::Engine& engine, Solve& solve) {
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({0, 0, -10});
  camera.AddComponent<engine::Camera>();
  game::BuiltinPuzzle puzzle = game::BuildBuiltinPuzzle(engine);
  (*puzzle.info->difficulties)[1]->initialPosition = std::make_shared<game::FloatTriple>(game::FloatTriple{0, 40, 0});
  EXPECT_TRUE(puzzle.prismora->Init(puzzle.info, 1, 0, false, 0));
  puzzle.prismora->EventOnPuzzleSolve.Add([&solve, &engine](const std::shared_ptr<game::PrismoraInfo>&, bool, uint8_t) {
    solve.frame = engine.GetClock().FrameCount();
  });
  return *puzzle.prismora;
}

TEST(WindowRecording, ASolveRecordedInAWindowReplaysHeadlessAtTheSameFrame) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::Shader::SetSearchPaths({PRISMORA_SOURCE_DIR "/assets/shaders"});
  engine::testing::TempDir dir;
  const std::filesystem::path path = dir.Path() / "solve.txt";

  Solve recorded;
  {
    auto created = engine::SdlPlatform::Create({.width = 540, .height = 960, .hidden = true});
    if (!created) GTEST_SKIP() << "no OpenGL ES context with the offscreen driver: " << created.Error();
    auto window = std::move(*created);
    engine::HeadlessHarness harness(engine::HarnessOptions{.fixedDelta = 1.0 / 50.0, .inner = std::move(window)});
    engine::Random::InitState(5);
    game::InputRecorder recorder(harness.GetEngine(), path, 5);
    ASSERT_TRUE(recorder.ok());
    game::Prismora& puzzle = BuildScene(harness.GetEngine(), recorded);
    harness.StepSeconds(2.5);  // the appearance
    ASSERT_EQ(harness.GetInput().ScreenSize(), glm::ivec2(540, 960)) << "the window's screen";
    // Drag right from the middle of the window by what turns the puzzle 40 degrees back to y = 0.
    const engine::Camera& camera = *engine::Camera::Main(harness.GetEngine());
    const float unitsPerPixel =
        camera.ScreenToWorldPoint({271, 480, 10}).x - camera.ScreenToWorldPoint({270, 480, 10}).x;
    const float pixels = 40.0f / puzzle.DragAndRotate()->DeltaCoef / unitsPerPixel;
    harness.PointerDown({270, 480});
    harness.StepFrame();
    for (int i = 1; i <= 10; ++i) {
      harness.PointerMove({270 + pixels * static_cast<float>(i) / 10, 480});
      harness.StepFrame();
    }
    harness.StepFrames(2);
    harness.PointerUp({270 + pixels, 480});
    harness.StepSeconds(3);
    ASSERT_TRUE(recorded.frame) << "the drag solved the puzzle in the window";
    recorded.pose = puzzle.GetTransform().Rotation();
  }

  const engine::Result<game::InputRecording> loaded = game::LoadInputRecording(path);
  ASSERT_TRUE(loaded) << loaded.Error();
  const game::InputRecording& recording = *loaded;
  EXPECT_EQ(recording.step, 1.0 / 50.0);
  // A headless replay (a 1080 x 1920 screen unless the recording says otherwise) of `input`.
  const auto replay = [&](const game::InputRecording& input) {
    engine::HeadlessHarness harness(engine::HarnessOptions{.fixedDelta = input.step});
    game::InputReplayer replayer(harness.GetEngine(), input);
    engine::Random::InitState(input.seed);
    Solve replayed;
    BuildScene(harness.GetEngine(), replayed);
    harness.StepFrames(static_cast<int>(*recorded.frame) + 10);
    EXPECT_TRUE(replayer.IsDone());
    return std::pair(replayed, harness.GetInput().ScreenSize());
  };
  const auto [replayed, screen] = replay(recording);
  EXPECT_EQ(screen, glm::ivec2(540, 960)) << "the recorded screen";
  ASSERT_TRUE(replayed.frame) << "the replay solves too";
  EXPECT_EQ(*replayed.frame, *recorded.frame);

  // Without the screen size the same pointer positions land elsewhere on a 1080 x 1920 screen.
  game::InputRecording withoutScreen = recording;
  std::erase_if(withoutScreen.events,
                [](const game::RecordedInput& e) { return e.kind == game::RecordedInput::ScreenSize; });
  withoutScreen.screenSize = {1080, 1920};
  const Solve unsized = replay(withoutScreen).first;
  EXPECT_FALSE(unsized.frame && *unsized.frame == *recorded.frame);
  engine::Shader::ClearCache();
  engine::Shader::SetSearchPaths({});
}

}  // namespace

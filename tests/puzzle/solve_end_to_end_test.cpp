// A whole solve, headless: a hard puzzle with a known start pose is turned to its solution through the
// real pointer path (press on its collider, drag steps, release), the check finds it, the solve events
// fire once each, the completion tweens take their time and the effects' material properties are set.
// The puzzle's object tree is built in code the way a puzzle template lays it out.
#include <gtest/gtest.h>

#include "engine/math/euler.h"
#include "engine/render/camera.h"
#include "engine/testing/headless_harness.h"
#include "fx/vibration.h"
#include "puzzle/puzzle_piece_rotation.h"
#include "puzzle_support.h"

namespace {

struct Raised {
  std::shared_ptr<game::PrismoraInfo> info;
  bool isFast;
  uint8_t difficulty;
  double time;
};

TEST(SolveEndToEnd, DragToTheSolutionAndWatchTheCompletion) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  puzzle_test::TestConfig config;  // the defaults: DeltaCoef 10, MaxSpeed 10, check every second
  puzzle_test::LinksRecorder links;
  puzzle_test::SoundRecorder sounds;
  puzzle_test::VibrationRecorder vibrations;
  links.currentIndex = 4;
  engine::GameObject& cameraObject = puzzle_test::AddMainCamera(engine);
  auto puzzle = puzzle_test::BuildPuzzle(engine, {.pieces = 16});
  game::Prismora& prismora = *puzzle.prismora;

  const game::FloatTriple pose(0, 60, 0);
  auto hard = puzzle_test::MakeDifficulty(4, 2, nullptr, &pose);
  auto info = puzzle_test::MakeInfo({puzzle_test::MakeDifficulty(4, 2), puzzle_test::MakeDifficulty(4, 2), hard}, 5);
  std::vector<Raised> solve, solveEnd;
  prismora.EventOnPuzzleSolve.Add([&](std::shared_ptr<game::PrismoraInfo> i, bool fast, uint8_t d) {
    solve.push_back({std::move(i), fast, d, engine.GetClock().Time()});
  });
  prismora.EventOnPuzzleSolveEnd.Add([&](std::shared_ptr<game::PrismoraInfo> i, bool fast, uint8_t d) {
    solveEnd.push_back({std::move(i), fast, d, engine.GetClock().Time()});
  });
  ASSERT_TRUE(prismora.Init(info, 2, 10, false, 0));
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 1.0f) << "hard: grey pieces";

  harness.StepSeconds(2.05);  // the appearance ends; the first check fails at y = 60
  ASSERT_EQ(links.showPuzzleUICalls, 1);
  ASSERT_TRUE(solve.empty());
  EXPECT_NEAR(engine::EulerAngles(prismora.GetTransform().Rotation()).y, 60, 1e-3f);

  // Pixels per world unit on the drag plane, from the camera itself.
  const engine::Camera& camera = *cameraObject.GetComponent<engine::Camera>();
  const float unitsPerPixel = camera.ScreenToWorldPoint({541, 960, 10}).x - camera.ScreenToWorldPoint({540, 960, 10}).x;
  ASSERT_GT(unitsPerPixel, 0);
  // 60 degrees at 10 degrees per world unit: 6 units to the right, in 20 steps of 3 degrees.
  const glm::vec2 centre{540, 960};
  const float stepPixels = 0.3f / unitsPerPixel;
  harness.PointerDown(centre);
  harness.StepFrame();
  ASSERT_FALSE(puzzle.drag->MouseUp) << "the press reached the puzzle's collider";
  for (int i = 1; i <= 20; ++i) {
    harness.PointerMove(centre + glm::vec2(stepPixels * static_cast<float>(i), 0));
    harness.StepFrame();
  }
  harness.StepFrames(2);  // held still: the turn stops, so nothing coasts after the release
  harness.PointerUp(centre + glm::vec2(stepPixels * 20, 0));
  harness.StepFrame();
  const glm::vec3 dragged = game::Prismora::ClampEulersXY(engine::EulerAngles(prismora.GetTransform().Rotation()));
  EXPECT_NEAR(dragged.y, 0, 0.05f);
  EXPECT_NEAR(dragged.x, 0, 0.05f);

  ASSERT_TRUE(harness.StepUntil([&] { return !solve.empty(); }, 61)) << "found within one check interval";
  EXPECT_EQ(solve[0].info, info);
  EXPECT_TRUE(solve[0].isFast);
  EXPECT_EQ(solve[0].difficulty, 2);
  EXPECT_FALSE(puzzle.drag->IsEnabled());
  ASSERT_EQ(links.reports.size(), 1u);
  EXPECT_EQ(links.reports[0], (puzzle_test::LevelReport{4, "finished", 1, "FREE", 2}));

  ASSERT_TRUE(harness.StepUntil([&] { return !solveEnd.empty(); }, 200));
  EXPECT_NEAR(solveEnd[0].time - solve[0].time, 2.0, 1.5 / 60) << "1 s to upright, 1 s to roll 0";
  EXPECT_EQ(solveEnd[0].info, info);
  EXPECT_TRUE(solveEnd[0].isFast);
  EXPECT_EQ(solveEnd[0].difficulty, 2);
  EXPECT_NEAR(std::fabs(glm::dot(prismora.GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
  EXPECT_EQ(sounds.played,
            (std::vector<game::SoundType>{game::SoundType::PUZZLE_CONNECT, game::SoundType::PUZZLE_SUCCESS}));
  EXPECT_EQ(vibrations.count, 2);

  // The unframe animation replaces the pieces; still grey until it ends.
  const float endSceneTime = static_cast<float>(engine.GetClock().SceneTime());
  auto& effects = *puzzle.effects;
  EXPECT_EQ(effects.Renderer->SharedMaterial(), effects.UnframedMaterial);
  EXPECT_TRUE(puzzle.picture->IsActiveSelf());
  EXPECT_FALSE(puzzle.piecesParent->IsActiveSelf());
  EXPECT_FLOAT_EQ(effects.UnframedMaterial->GetFloat("_StartTime"), endSceneTime);
  EXPECT_FLOAT_EQ(effects.UnframedMaterial->GetFloat("_Duration"), 2.0f);
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 1.0f);
  harness.StepSeconds(1.95);
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 1.0f);
  EXPECT_EQ(effects.Renderer->SharedMaterial(), effects.UnframedMaterial);
  harness.StepSeconds(0.1);
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 0.0f) << "colour returns as the animation ends";
  EXPECT_EQ(effects.UnframedMaterial->GetFloat("_IsGreyScale"), 0.0f);
  EXPECT_EQ(effects.Renderer->SharedMaterial(), effects.GlareMaterial);
  EXPECT_NEAR(effects.GlareMaterial->GetFloat("_StartTime"), endSceneTime + 2.0f, 1.5f / 60);
  EXPECT_EQ(effects.GlareMaterial->GetFloat("_Speed"), 1.0f);
  EXPECT_EQ(effects.GlareMaterial->GetFloat("_OriginX"), 0.0f);
  EXPECT_EQ(effects.GlareMaterial->GetFloat("_OriginY"), 0.0f);
  EXPECT_EQ(effects.GlareMaterial->GetFloat("_Delta"), 1.0f);
  EXPECT_EQ(effects.GlareMaterial->GetColor("_HightlightColor"), engine::Color(1, 1, 1, 1));

  // The pieces rolled exactly with the puzzle and lie in the picture.
  for (auto* piece : puzzle.pieces) {
    EXPECT_NEAR(std::fabs(glm::dot(piece->GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
  }
  harness.StepSeconds(3);
  EXPECT_EQ(solve.size(), 1u);
  EXPECT_EQ(solveEnd.size(), 1u);
}

}  // namespace

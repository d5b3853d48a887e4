// Hints: what a granted hint does to the puzzle, the second hint's turn and lock, and the progress slider.
#include "puzzle/hint.h"

#include <gtest/gtest.h>

#include "engine/math/euler.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/slider.h"
#include "puzzle_support.h"

namespace {

using game::FloatTriple;
using puzzle_test::MakeDifficulty;
using puzzle_test::MakeInfo;

// Runs a puzzle without a display and checks what a granted hint changes in it, up to the slider
// that shows the progress. The tests initialise the puzzle, step past the 2 s appearance, grant
// the hint where one is tested, and step a frame before reading the roll or pose. The puzzle is
// built from the harness's engine, so the harness must stay declared before it.
struct Hints : ::testing::Test {
  engine::HeadlessHarness harness;
  puzzle_test::TestConfig config;
  puzzle_test::PuzzleObjects puzzle = puzzle_test::BuildPuzzle(harness.GetEngine());
  game::Prismora& prismora = *puzzle.prismora;
};

TEST_F(Hints, AHintEndsTheMessAndFreesTheRoll) {
  config.messTime = 30;
  const FloatTriple pose(0, 0, 37);
  auto record = MakeDifficulty(4, 2, nullptr, &pose);
  ASSERT_TRUE(prismora.Init(MakeInfo({record}, -1), 0, 5, false, 0));
  harness.StepSeconds(2.5);  // appearance over, mess time running
  // Tilts of 2 and 3 degrees lie within the default tolerance of 5. The roll of 37 is far from the
  // quarter turns of a count of 4, being 37 from 0 and 53 from 90, so the later success rests on
  // that count being gone.
  prismora.GetTransform().SetRotation(engine::Euler(2, 3, 37));
  EXPECT_FALSE(prismora.IsSolveCombination()) << "mess time";
  prismora.OnHintAdComplete();
  EXPECT_EQ(prismora.MessDeltaAngle, 0.0f);
  EXPECT_EQ(prismora.MessTimeUntilSolutionWillBeAvailable, 0.0f);
  EXPECT_EQ(prismora.DifficultyConfig->solutionCount, 0);
  EXPECT_EQ(prismora.FreqMulDeg2Rad, 0.0f);
  EXPECT_EQ(record->solutionCount, 4) << "only the working copy changes";
  harness.StepFrame();
  EXPECT_TRUE(prismora.IsMessSolutionAvailable) << "the mess time counts as over at the next frame";
  EXPECT_NEAR(prismora.PuzzlePieceRollAngle(), 37.0f, 1e-3f) << "no offset, no lag";
  EXPECT_TRUE(prismora.IsSolveCombination()) << "roll 37 with N formerly 4";
  bool solved = false;
  prismora.EventOnPuzzleSolve.Add([&](const std::shared_ptr<game::PrismoraInfo>&, bool, uint8_t) { solved = true; });
  harness.StepSeconds(1.05);
  EXPECT_TRUE(solved) << "the next check finds it";
}

TEST_F(Hints, TheSecondHintTurnsToY150AndLocksToHorizontalDrags) {
  const FloatTriple pose(80, 20, 200);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &pose)}), 1, 0, false, 0));
  harness.StepSeconds(2.1);
  prismora.OnHintAdComplete();
  prismora.LockAxisForHint(game::EDragAxisLock::X);
  harness.StepFrame();
  // A quaternion and its negative are the same rotation, hence the absolute value. The hint
  // replaces the tilts 80 and 20 by 0 and 150 but keeps the roll of 200.
  EXPECT_NEAR(std::fabs(glm::dot(prismora.GetTransform().Rotation(), engine::Euler(0, 150, 200))), 1.0f, 1e-5f);
  EXPECT_NEAR(prismora.GetSolutionProgress(), 1.0f - 150.0f / 360.0f, 1e-4f);
  EXPECT_NEAR(prismora.GetSolutionProgress(), 0.583f, 1e-3f);
  puzzle.drag->PressAt({0, 0});
  puzzle.drag->DragTo({0.3f, 0.3f});  // diagonal: only the horizontal part counts
  harness.StepFrame();
  const glm::vec3 euler = engine::EulerAngles(prismora.GetTransform().Rotation());
  EXPECT_NEAR(euler.x, 0, 1e-3f);
  EXPECT_NEAR(euler.z, 200, 1e-3f);
  // The horizontal 0.3 takes y from 150 to 147, while the vertical 0.3 leaves x at 0.
  EXPECT_NEAR(euler.y, 147, 1e-3f);
}

TEST_F(Hints, SliderFollowsTheCurrentPuzzleWhileEnabled) {
  puzzle_test::LinksRecorder links;
  engine::GameObject& sliderObject = harness.GetEngine().CreateObject("HintSlider");
  // Inactive until HintSlider is set, so the hint first becomes active with its slider in place.
  sliderObject.SetActive(false);
  auto& slider = sliderObject.AddComponent<engine::Slider>();
  auto& hint = sliderObject.AddComponent<game::Hint>();
  hint.HintSlider = &slider;
  sliderObject.SetActive(true);  // no puzzle yet
  EXPECT_TRUE(hint.IsInitialized);
  EXPECT_FALSE(hint.Puzzle);
  harness.StepFrame();

  const FloatTriple pose(0, 150, 0);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(0, 2, nullptr, &pose)}), 1, 0, false, 0));
  links.current = &prismora;
  // The hint takes the current puzzle when it becomes active, so links.current is set first and
  // the object is then switched off and on.
  sliderObject.SetActive(false);
  EXPECT_FALSE(hint.IsInitialized);
  sliderObject.SetActive(true);
  EXPECT_EQ(hint.Puzzle.Get(), &prismora);
  harness.StepSeconds(2.1);
  EXPECT_NEAR(slider.Value(), 1.0f - 150.0f / 360.0f, 1e-3f);
}

}  // namespace

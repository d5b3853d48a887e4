// Solution detection and progress: strict tolerance comparisons, the roll test, the mess gate, progress
// values, and the completion sequence with its events, sounds, analytics and effects.
#include <gtest/gtest.h>

#include "engine/math/euler.h"
#include "engine/testing/headless_harness.h"
#include "fx/vibration.h"
#include "puzzle_support.h"

namespace {

using game::FloatTriple;
using puzzle_test::BuildPuzzle;
using puzzle_test::MakeDifficulty;
using puzzle_test::MakeInfo;

// Each test gets its own engine and puzzle, and there are two ways of asking whether the puzzle is
// solved. Solution tests freeze everything but the pose with Make, then set a rotation and call
// IsSolveCombination or GetSolutionProgress directly, so no frame runs. Completion tests call
// Start and step frames, so the puzzle's own check raises the events that the listeners store with
// their clock time. Member order matters: the puzzle is built in the harness's engine, and
// prismora is a reference into the puzzle.
struct Solution : ::testing::Test {
  engine::HeadlessHarness harness;
  puzzle_test::TestConfig config;
  puzzle_test::PuzzleObjects puzzle = BuildPuzzle(harness.GetEngine());
  game::Prismora& prismora = *puzzle.prismora;

  // An initialised puzzle with N, precision (5, 5, 10), the mess over.
  void Make(uint16_t n, FloatTriple precision = {5, 5, 10}) {
    const FloatTriple pose(0, 0, 0);
    ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(n, 2, &precision, &pose)}), 0, 0, false, 0));
    // No frame is stepped after this, so the flag and the angle below must be set by hand: both
    // gate the solution, and either could refuse a correct pose.
    prismora.AppearTween.Kill();
    prismora.IsMessSolutionAvailable = true;
    prismora.MessDeltaAngle = 0;
  }
  bool SolvedAt(float x, float y, float z) {
    prismora.GetTransform().SetRotation(engine::Euler(x, y, z));
    return prismora.IsSolveCombination();
  }
};

TEST_F(Solution, TiltTolerancesAreStrictAndRollFreeWithoutSolutionCount) {
  Make(0);
  struct Case {
    float x, y, z;
    bool solved;
  };
  // Angles wrap before they are compared with 5: y = 358 counts as -2 and passes, 355 as -5 and
  // fails because the limit itself is outside, 355.2 as -4.8 and passes. With N = 0 the rolls of
  // 200 and 90 are ignored.
  for (const Case& c : {Case{3, 358, 200, true}, Case{5, 0, 0, false}, Case{4.9f, 0, 0, true}, Case{0, 355, 0, false},
                        Case{0, 355.2f, 0, true}, Case{356, 1, 90, true}, Case{0, 10, 0, false}}) {
    EXPECT_EQ(SolvedAt(c.x, c.y, c.z), c.solved) << c.x << " " << c.y << " " << c.z;
  }
}

TEST_F(Solution, RollCountsOnlyAtOrJustPastASolutionAngle) {
  Make(4);
  struct Case {
    float z;
    bool solved;
  };
  // Four solutions lie 360 / 4 = 90 degrees apart, and the remainder of the roll must be under 10.
  // So 93 leaves 3 and passes, while 87 leaves 87 and fails although it is only 3 degrees short;
  // 359 leaves 89 and fails too.
  for (const Case& c : {Case{93, true}, Case{87, false}, Case{359, false}, Case{0, true}, Case{9.9f, true},
                        Case{10.5f, false}, Case{270.5f, true}}) {
    EXPECT_EQ(SolvedAt(0, 0, c.z), c.solved) << c.z;
  }
  // Called directly because the sign matters: -5 leaves -5, which is below 10, whereas the same
  // turn written as 355 would leave 85.
  EXPECT_TRUE(prismora.CheckZAxisSolution(-5)) << "a negative remainder keeps its sign";
}

TEST_F(Solution, ThreeSolutions) {
  Make(3);
  // The step is 360 / 3 = 120, so 125 leaves 5 and passes, while 115 leaves 115.
  EXPECT_TRUE(SolvedAt(0, 0, 125));
  EXPECT_FALSE(SolvedAt(0, 0, 115));
}

TEST_F(Solution, TheMessBlocksUntilItsTimeIsOverAndHalfTheRollToleranceIsLeft) {
  Make(0);
  prismora.IsMessSolutionAvailable = false;
  EXPECT_FALSE(SolvedAt(0, 0, 0));
  prismora.IsMessSolutionAvailable = true;
  // The roll precision is 10, so the mess angle left must be below 5; exactly 5 still blocks.
  for (auto [angle, solved] : {std::pair{6.0f, false}, {5.0f, false}, {4.9f, true}, {-2.0f, true}}) {
    prismora.MessDeltaAngle = angle;
    EXPECT_EQ(SolvedAt(0, 0, 0), solved) << angle;
  }
}

TEST(SolutionClamp, EulersXY) {
  // Only x and y are brought into the range above -180 up to and including 180: 181 becomes -179,
  // -190 becomes 170, 180 stays. The roll passes through unchanged, even at 300 or -5.
  EXPECT_EQ(game::Prismora::ClampEulersXY({350, 181, 300}), glm::vec3(-10, -179, 300));
  EXPECT_EQ(game::Prismora::ClampEulersXY({180, -190, -5}), glm::vec3(180, 170, -5));
}

TEST_F(Solution, ProgressValues) {
  Make(0);
  prismora.GetTransform().SetRotation(engine::Euler(0, 0, 0));
  EXPECT_NEAR(prismora.GetSolutionProgress(), 1.0f, 1e-5f);
  // Kept just short of 90, where a rotation no longer has distinct y and z angles. The tilt costs
  // 90 / 360, leaving 0.75.
  prismora.GetTransform().SetRotation(engine::Euler(90 - 1e-3f, 0, 0));
  EXPECT_NEAR(prismora.GetSolutionProgress(), 0.75f, 1e-4f);
  prismora.GetTransform().SetRotation(engine::Euler(0, 150, 33));
  EXPECT_NEAR(prismora.GetSolutionProgress(), 1.0f - 150.0f / 360.0f, 1e-4f);
  // The record is changed in place, without a new Init. A solution count adds its step to the
  // divisor, 360 + 90 = 450, and the roll's remainder to the error: 60 + 45 = 105 here, and 20 +
  // 10 = 30 for y = 340 and roll 100.
  prismora.DifficultyConfig->solutionCount = 4;
  prismora.GetTransform().SetRotation(engine::Euler(60, 0, 45));
  EXPECT_NEAR(prismora.GetSolutionProgress(), 1.0f - 105.0f / 450.0f, 1e-4f);
  prismora.GetTransform().SetRotation(engine::Euler(0, 340, 100));
  EXPECT_NEAR(prismora.GetSolutionProgress(), 1.0f - 30.0f / 450.0f, 1e-4f);
}

// The check routine and the completion, from the end of the appearance.
struct Completion : Solution {
  puzzle_test::LinksRecorder links;
  puzzle_test::SoundRecorder sounds;
  puzzle_test::VibrationRecorder vibrations;
  struct Raised {
    bool isFast;
    uint8_t difficulty;
    double time;
  };
  std::vector<Raised> solve, solveEnd;

  void Start(uint16_t n, int tutorLock, bool selfSolvable, FloatTriple pose) {
    auto info = MakeInfo({MakeDifficulty(n, 2, nullptr, &pose)});
    // The listeners go in before Init so that no event can be missed, and they hold the info to
    // check that the very same record comes back.
    prismora.EventOnPuzzleSolve.Add([this, info](const std::shared_ptr<game::PrismoraInfo>& i, bool fast, uint8_t d) {
      EXPECT_EQ(i, info);
      solve.push_back({fast, d, harness.GetEngine().GetClock().Time()});
    });
    prismora.EventOnPuzzleSolveEnd.Add(
        [this, info](const std::shared_ptr<game::PrismoraInfo>& i, bool fast, uint8_t d) {
          EXPECT_EQ(i, info);
          solveEnd.push_back({fast, d, harness.GetEngine().GetClock().Time()});
        });
    ASSERT_TRUE(prismora.Init(info, 0, 0, selfSolvable, tutorLock));
  }
};

TEST_F(Completion, ATutorialSolveIsFastAtTheStartButNotAtTheEnd) {
  Start(0, 3, false, {});  // XY lock: pose (35, -43, 16), precision 35
  harness.StepSeconds(2.0);
  // Off the solution but well inside the lock's tolerance of 35, so the check accepts it and the
  // completion still has a turn to make.
  prismora.GetTransform().SetRotation(engine::Euler(10, 10, 10));
  ASSERT_TRUE(harness.StepUntil([&] { return !solve.empty(); }, 120));
  EXPECT_TRUE(solve[0].isFast);
  EXPECT_FALSE(puzzle.drag->IsEnabled());
  ASSERT_TRUE(harness.StepUntil([&] { return !solveEnd.empty(); }, 200));
  EXPECT_FALSE(solveEnd[0].isFast);
  EXPECT_NEAR(solveEnd[0].time - solve[0].time, 1.3, 2.5 / 60) << "1 s upright plus 0.3 s roll for tutorials";
  EXPECT_EQ(sounds.played,
            (std::vector<game::SoundType>{game::SoundType::PUZZLE_CONNECT, game::SoundType::PUZZLE_SUCCESS}));
  ASSERT_EQ(links.reports.size(), 1u);
  EXPECT_EQ(links.reports[0].result, "finished");
}

TEST_F(Completion, SelfSolvableEndsWithTheGlareAndReportsNothing) {
  Start(4, 0, true, {});
  vibrations.count = 0;
  ASSERT_TRUE(harness.StepUntil([&] { return !solveEnd.empty(); }, 200));
  EXPECT_FALSE(solve[0].isFast);
  // Three frames at most: a self-solving puzzle does not spend the second or more that a played
  // one takes to turn upright and roll.
  EXPECT_LE(solveEnd[0].time - solve[0].time, 3.0 / 60);
  EXPECT_TRUE(links.reports.empty());
  EXPECT_EQ(puzzle.effects->Renderer->SharedMaterial(), puzzle.effects->GlareMaterial);
  EXPECT_TRUE(puzzle.picture->IsActiveSelf());
  EXPECT_FALSE(puzzle.piecesParent->IsActiveSelf());
  EXPECT_FALSE(puzzle.effects->UnframedMaterial->GetFloat("_StartTime") > 0) << "no unframe animation";
  EXPECT_EQ(vibrations.count, 2) << "the end of the appearance and the end of the solve";
}

TEST_F(Completion, FastIsStrictlyBelowTheFastTime) {
  for (auto [seconds, fast] : {std::pair{4.9f, true}, {5.0f, false}}) {
    // A new engine for each round starts the clock afresh, since the times below are absolute.
    engine::HeadlessHarness h;
    puzzle_test::TestConfig c;
    auto p = BuildPuzzle(h.GetEngine());
    const FloatTriple pose(30, 0, 0);
    bool seen = false, isFast = false;
    double at = 0;
    p.prismora->EventOnPuzzleSolve.Add([&](const std::shared_ptr<game::PrismoraInfo>&, bool f, uint8_t) {
      seen = true;
      isFast = f;
      at = h.GetEngine().GetClock().Time();
    });
    ASSERT_TRUE(p.prismora->Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &pose)}), 1, 0, false, 0));
    h.StepSeconds(2.5);  // the appearance ends at 2 s and the first check fails; the next comes at 3 s
    ASSERT_FALSE(seen);
    p.prismora->GetTransform().SetRotation(engine::Euler(0, 0, 0));
    // The solve comes at 3 s, so this start time makes the elapsed time exactly 4.9 or 5 seconds;
    // 5 is already not fast.
    p.prismora->GameStartedTime = 3.0f - seconds;
    h.StepSeconds(0.6);
    ASSERT_TRUE(seen) << seconds;
    EXPECT_NEAR(at, 3.0, 1e-6);
    EXPECT_EQ(isFast, fast) << seconds;
  }
}

TEST_F(Completion, WithoutASoundManagerNoSoundAndNoFinalVibration) {
  game::Withdraw<game::ISoundPlayer>(sounds);
  Start(0, 0, false, {0, 0, 0});
  // The start pose is already the solution, so only the mess could hold the solve back.
  prismora.MessDeltaAngle = 0;
  harness.StepSeconds(2.0);
  // Drops any vibration from the appearance, so the zero below speaks for the completion alone.
  vibrations.count = 0;
  ASSERT_TRUE(harness.StepUntil([&] { return !solveEnd.empty(); }, 400));
  EXPECT_TRUE(sounds.played.empty());
  EXPECT_EQ(vibrations.count, 0);
  EXPECT_EQ(solve.size(), 1u);
  EXPECT_EQ(puzzle.effects->Renderer->SharedMaterial(), puzzle.effects->UnframedMaterial);
}

}  // namespace

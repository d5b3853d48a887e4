// Prismora's set-up, roll angle and mess: difficulty configuration and validation, lock modes, the
// roll-lag formula, the mess offset and how the mess is worked off.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/log/log_capture.h"
#include "engine/math/euler.h"
#include "engine/math/random.h"
#include "engine/testing/headless_harness.h"
#include "fx/closeness_feedback.h"
#include "fx/reduced_motion.h"
#include "fx/vibration.h"
#include "puzzle/puzzle_messages.h"
#include "puzzle_support.h"

namespace {

using game::FloatTriple;
using puzzle_test::BuildPuzzle;
using puzzle_test::MakeDifficulty;
using puzzle_test::MakeInfo;

// Checks how Init turns a record, a difficulty and the settings into the working copy a puzzle is
// played with, and how the roll of the pieces follows from it. Init takes the record, the
// difficulty, a count of solved puzzles, the self-solvable flag and the lock mode, and starts a 2
// s appearance after which play begins. The roll starts from the puzzle's z angle, lags between
// solution angles, and is shifted while the mess lasts. Tests of the formulas set the fields
// directly and compute the roll without a frame, so that no tween or mess progress interferes.
struct PrismoraSetUp : ::testing::Test {
  engine::HeadlessHarness harness;
  puzzle_test::TestConfig config;
  puzzle_test::PuzzleObjects puzzle = BuildPuzzle(harness.GetEngine());
  game::Prismora& prismora = *puzzle.prismora;

  // Puts the root at Euler(0, 0, z) and computes the roll.
  float RollAt(float z) {
    prismora.GetTransform().SetRotation(engine::Euler(0, 0, z));
    prismora.CalculatePuzzlePieceRollAngle();
    return prismora.PuzzlePieceRollAngle();
  }
};

TEST_F(PrismoraSetUp, RollLagsBetweenSolutionAnglesAfterTheMess) {
  const FloatTriple pose(0, 0, 0);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &pose)}), 1, 0, false, 0));
  prismora.RecalculateSolutionCountVariable(false);  // the appearance had set it to 0
  prismora.IsMessSolutionAvailable = true;
  prismora.MessDeltaAngle = 0;
  // medium with normalDifficultySolutionCount 0 would have made N 0: configure N = 4 directly.
  prismora.DifficultyConfig->solutionCount = 4;
  // Has to follow the change of the count, because the lag frequency is computed from it. With
  // false the lag is on, with true it is off.
  prismora.RecalculateSolutionCountVariable(false);
  struct Case {
    float z, roll;
  };
  // With N = 4 and a damping of 2 the values follow z * (1 - |sin(2z)| / 2). For z = 10, sin 20 is
  // 0.342 and the factor 0.829. At 45 the factor is at its lowest, 0.5, and at the solution angle
  // 90 the sine is 0, so the pieces stand exactly at 90.
  for (const Case& c : {Case{10, 8.29f}, Case{45, 22.5f}, Case{90, 90}, Case{100, 82.9f}, Case{135, 67.5f}}) {
    EXPECT_NEAR(RollAt(c.z), c.roll, 0.01f) << "z = " << c.z;
  }
  prismora.RecalculateSolutionCountVariable(true);
  EXPECT_NEAR(RollAt(100), 100, 0.01f) << "without lag the pieces roll with the puzzle";
}

TEST_F(PrismoraSetUp, MessOffsetPushesTheFirstHalfOfEachSector) {
  const FloatTriple pose(0, 0, 0);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &pose)}), 0, 0, false, 0));
  ASSERT_EQ(prismora.FreqMulDeg2Rad, 0.0f) << "appearing: roll equals z";
  ASSERT_FALSE(prismora.IsMessSolutionAvailable);
  struct Case {
    float z, roll;
  };
  // A sector is 360 / 4 = 90 degrees and its half 45. The remainder is taken in whole degrees, and
  // up to 45 the roll is pushed by 45: 30 becomes 75 and 0 becomes 45. 45.9 counts as 45 and is
  // pushed to 90.9, while 50.5 counts as 50 and stays.
  for (const Case& c : {Case{30, 75}, Case{50.5f, 50.5f}, Case{45.9f, 90.9f}, Case{0, 45}}) {
    EXPECT_NEAR(RollAt(c.z), c.roll, 0.01f) << "z = " << c.z;
  }
  // Mess time over and the angle worked off: no offset.
  prismora.IsMessSolutionAvailable = true;
  prismora.MessDeltaAngle = 0;
  EXPECT_NEAR(RollAt(30), 30, 0.01f);
  // Mess time over but angle left: the offset still applies.
  prismora.MessDeltaAngle = 0.5f;
  // Half a degree left still gives the full push of 45. The remaining angle decides whether the
  // offset applies, not how large it is.
  EXPECT_NEAR(RollAt(30), 75, 0.01f);
}

TEST_F(PrismoraSetUp, MessOffsetWithoutSolutionCountAddsTheMessAngle) {
  const FloatTriple pose(0, 0, 0);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(0, 2, nullptr, &pose)}), 0, 0, false, 0));
  EXPECT_EQ(prismora.MessDeltaAngle, 30.0f);
  // With a count of 0 there are no sectors, so the remaining mess angle itself is added: 100 + 30
  // = 130, and with 12 left 112.
  EXPECT_NEAR(RollAt(100), 130, 0.01f);
  prismora.MessDeltaAngle = 12;
  EXPECT_NEAR(RollAt(100), 112, 0.01f);
}

TEST_F(PrismoraSetUp, SevenSolutionsUseIntegerSectors) {
  const FloatTriple pose(0, 0, 0);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(7, 2, nullptr, &pose)}), 0, 0, false, 0));
  // s = 51, h = 25: a roll of 76 has remainder 25 (not above h) -> 101; 77 has 26 -> stays.
  EXPECT_NEAR(RollAt(76), 101, 0.01f);
  // 360 / 7 is cut to 51 and its half to 25. The roll of 77.5 is cut to 77 for the remainder, 77 -
  // 51 = 26, but is returned with its fraction.
  EXPECT_NEAR(RollAt(77.5f), 77.5f, 0.01f);
}

TEST_F(PrismoraSetUp, MessTimeFromTheRecordOrTheCurveAndWorkingItOff) {
  config.messTime = 7;
  const FloatTriple pose(0, 0, 0);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &pose)}, -1), 0, 5, false, 0));
  EXPECT_EQ(prismora.MessTimeUntilSolutionWillBeAvailable, 7.0f) << "negative messTime asks the curve";
  EXPECT_EQ(prismora.MessDeltaAngle, 30.0f);
  harness.StepFrame();  // first frame: PuzzleStartTime
  const float start = prismora.PuzzleStartTime;
  // The mess time runs from the first frame and not from Init. After 6.9 s the 7 s are not over;
  // the further 0.2 s pass them.
  harness.StepSeconds(6.9);
  EXPECT_FALSE(prismora.IsMessSolutionAvailable);
  harness.StepSeconds(0.2);
  EXPECT_TRUE(prismora.IsMessSolutionAvailable);
  EXPECT_GE(harness.GetEngine().GetClock().SceneTime() - start, 7.0);

  // A roll change of 9 degrees in a frame works off 3 degrees.
  prismora.MessPrevRotation = prismora.PuzzlePieceRollAngle();
  const float before = prismora.MessDeltaAngle;
  prismora.AppearTween.Kill();
  // From here on the rotation is set by hand, and a tween still running would add its own change
  // to the roll that is measured.
  engine::Tween::KillTweensOf(prismora.GetTransform());
  const glm::vec3 euler = engine::EulerAngles(prismora.GetTransform().Rotation());
  // Choose a z where the offset does not change between the two frames (remainder above h = 45).
  prismora.GetTransform().SetRotation(engine::Euler(euler.x, euler.y, 50));
  // Without lag a turn of 9 degrees is a roll change of 9 degrees. With it, the change would
  // depend on where in the sector the puzzle stands.
  prismora.RecalculateSolutionCountVariable(true);
  harness.StepFrame();
  // The frame just stepped jumped to z = 50 and may have worked off some angle, so the angle is
  // put back and the previous roll is set to the current one.
  prismora.MessDeltaAngle = before;
  prismora.MessPrevRotation = prismora.PuzzlePieceRollAngle();
  // 50 and 59 both lie in the upper half of the sector from 0 to 90, so no push of 45 appears or
  // vanishes between the frames. The change of 9 degrees takes 9 / 3 = 3 from the mess angle.
  prismora.GetTransform().SetRotation(engine::Euler(euler.x, euler.y, 59));
  harness.StepFrame();
  EXPECT_NEAR(prismora.MessDeltaAngle, before - 3.0f, 0.01f);
}

TEST_F(PrismoraSetUp, FewSolvedPuzzlesGetNoMessTimeButStillTheMessAngle) {
  const FloatTriple pose(0, 0, 0);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(0, 2, nullptr, &pose)}, -1), 0, 2, false, 0));
  EXPECT_EQ(prismora.MessTimeUntilSolutionWillBeAvailable, 0.0f);
  EXPECT_EQ(prismora.MessDeltaAngle, 30.0f);
  prismora.AppearTween.Kill();  // hold the pose still, so the frame's roll is read at a known z
  harness.StepFrame();
  // A mess time of 0 is over in the first frame, yet the 30 degrees still have to be worked off,
  // so the roll keeps its offset.
  EXPECT_TRUE(prismora.IsMessSolutionAvailable);
  const float z = engine::EulerAngles(prismora.GetTransform().Rotation()).z;
  EXPECT_NEAR(prismora.PuzzlePieceRollAngle(), z + 30.0f, 0.01f) << "offset from the first frame";
}

TEST_F(PrismoraSetUp, ValidationCorrectsTheWorkingCopyOnly) {
  engine::LogCapture log;
  // Both values are out of range, and the record has no precision, so this one Init has to correct
  // two values and fill in a third.
  auto record = MakeDifficulty(2, 1.0f);
  ASSERT_TRUE(prismora.Init(MakeInfo({record}), 0, 0, false, 0));
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "[ERROR] Puzzle Solution Count can't be less than 3! (Yet:))"));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::ERROR, "[ERROR] PuzzleRotationDumpCoef can't be less or equal to 1! (Yet:))"));
  EXPECT_EQ(prismora.DifficultyConfig->solutionCount, 3);
  EXPECT_FLOAT_EQ(prismora.DifficultyConfig->rotationDumpCoef, 1.1f);
  ASSERT_TRUE(prismora.DifficultyConfig->solutionPrecision);
  const FloatTriple& p = *prismora.DifficultyConfig->solutionPrecision;
  // The tolerance for a missing precision is 5 degrees for each tilt and 10 for the roll.
  EXPECT_EQ(std::tuple(p.x, p.y, p.z), std::tuple(5.0f, 5.0f, 10.0f));
  EXPECT_EQ(record->solutionCount, 2) << "the pack's record is never changed";
  EXPECT_FALSE(record->solutionPrecision);
}

TEST(PrismoraValidation, SolutionCountsTable) {
  struct Case {
    uint16_t n;
    float k;
    uint16_t wantN;
    float wantK;
    size_t errors;
  };
  // A count of 0 is kept, 1 and 2 become 3, and counts above 360 become 360. A damping of 1.01 is
  // still accepted, while 1 and below become 1.1. The errors column is the number of corrections
  // in the row.
  for (const Case& c : {Case{0, 2, 0, 2, 0}, Case{1, 2, 3, 2, 1}, Case{2, 2, 3, 2, 1}, Case{3, 2, 3, 2, 0},
                        Case{4, 1.01f, 4, 1.01f, 0}, Case{4, 0.5f, 4, 1.1f, 1}, Case{4, 1, 4, 1.1f, 1},
                        Case{360, 2, 360, 2, 0}, Case{361, 2, 360, 2, 1}, Case{65535, 2, 360, 2, 1}}) {
    engine::HeadlessHarness harness;
    puzzle_test::TestConfig config;
    auto puzzle = BuildPuzzle(harness.GetEngine());
    engine::LogCapture log;
    ASSERT_TRUE(puzzle.prismora->Init(MakeInfo({MakeDifficulty(c.n, c.k)}), 0, 0, false, 0));
    EXPECT_EQ(puzzle.prismora->DifficultyConfig->solutionCount, c.wantN) << c.n;
    EXPECT_FLOAT_EQ(puzzle.prismora->DifficultyConfig->rotationDumpCoef, c.wantK) << c.k;
    // Counts the entries of every level, so an extra message of another kind would fail the row
    // too.
    EXPECT_EQ(log.Entries().size(), c.errors) << c.n << " " << c.k;
    // Played for a while through the mess (easy keeps it): the roll's mess sector stays at least 1 degree.
    puzzle.prismora->GetTransform().SetRotation(engine::Euler(0, 0, 200));
    // With 360 solutions a sector is 1 degree wide. With 361 the whole-number division would give
    // 0 and leave the remainder without a divisor, which is why the count is cut before a frame is
    // played.
    harness.StepFrames(3);
    EXPECT_TRUE(std::isfinite(puzzle.prismora->PuzzlePieceRollAngle())) << c.n;
  }
  engine::LogCapture log;
  engine::HeadlessHarness harness;
  auto puzzle = BuildPuzzle(harness.GetEngine());
  ASSERT_TRUE(puzzle.prismora->Init(MakeInfo({MakeDifficulty(400, 2)}), 0, 0, false, 0));
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR,
                           "[ERROR] Puzzle Solution Count 400 can't be more than 360! It is played as 360."));
}

TEST(PrismoraValidation, AMediumCountFromTheSettingsBeyondATurnIsCut) {
  // Medium takes its count from the settings, where it is an int and can be negative. 361 and
  // 100000 are cut to 360 and -5 becomes 0, with one message for each.
  for (int count : {361, 100000, -5}) {
    engine::HeadlessHarness harness;
    puzzle_test::TestConfig config;
    config.normalCount = count;
    auto puzzle = BuildPuzzle(harness.GetEngine());
    engine::LogCapture log;
    ASSERT_TRUE(puzzle.prismora->Init(MakeInfo({MakeDifficulty(4, 2), MakeDifficulty(4, 2)}), 1, 0, false, 0));
    EXPECT_EQ(puzzle.prismora->DifficultyConfig->solutionCount, count < 0 ? 0 : 360) << count;
    EXPECT_EQ(log.Entries().size(), 1u) << count;
    harness.StepFrames(3);
    EXPECT_TRUE(std::isfinite(puzzle.prismora->PuzzlePieceRollAngle())) << count;
  }
}

TEST_F(PrismoraSetUp, MediumOverridesCountAndRaisesTheRollTolerance) {
  config.normalCount = 4;
  const FloatTriple low(5, 5, 10), high(5, 5, 20);
  auto easy = MakeDifficulty(0, 2, &low);
  auto medium = MakeDifficulty(6, 2, &low);
  ASSERT_TRUE(prismora.Init(MakeInfo({easy, medium}, 8), 1, 0, false, 0));
  EXPECT_EQ(prismora.Difficulty, 1);
  EXPECT_EQ(prismora.DifficultyConfig->solutionCount, 4);
  // Medium lifts the roll tolerance to at least 15: the 10 of this record becomes 15 in the
  // working copy, while the 20 of the other record further down stays as it is.
  EXPECT_EQ(prismora.DifficultyConfig->solutionPrecision->z, 15.0f);
  EXPECT_EQ(medium->solutionPrecision->z, 10.0f);
  EXPECT_EQ(medium->solutionCount, 6);
  // The record asks for 8 s of mess, so 0 shows that the difficulty overrides it.
  EXPECT_EQ(prismora.MessTimeUntilSolutionWillBeAvailable, 0.0f) << "medium has no mess";
  EXPECT_EQ(prismora.MessDeltaAngle, 0.0f);

  engine::HeadlessHarness other;
  auto second = BuildPuzzle(other.GetEngine());
  ASSERT_TRUE(second.prismora->Init(MakeInfo({easy, MakeDifficulty(6, 2, &high)}), 1, 0, false, 0));
  EXPECT_EQ(second.prismora->DifficultyConfig->solutionPrecision->z, 20.0f);
}

TEST_F(PrismoraSetUp, HardBeyondTheRecordPlaysTheFirstDifficultyWithTheHardLook) {
  auto first = MakeDifficulty(5, 3);
  auto second = MakeDifficulty(6, 4);
  // Difficulty 2 has no entry in a record with two, so the values come from the first one, count
  // 5. Difficulty itself stays 2, and with it the hard look and the absence of mess.
  ASSERT_TRUE(prismora.Init(MakeInfo({first, second}, 9), 2, 0, false, 0));
  EXPECT_EQ(prismora.Difficulty, 2);
  EXPECT_EQ(prismora.DifficultyConfig->solutionCount, 5);
  EXPECT_EQ(prismora.MessTimeUntilSolutionWillBeAvailable, 0.0f);
  EXPECT_EQ(prismora.MessDeltaAngle, 0.0f);
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 1.0f);
  EXPECT_EQ(puzzle.effects->UnframedMaterial->GetFloat("_IsGreyScale"), 1.0f);
}

TEST_F(PrismoraSetUp, RandomStartPoseStaysInItsRanges) {
  engine::Random::InitState(7);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2)}), 0, 0, false, 0));
  // The tilts start at 50 or more, far outside the default tolerance of 5, so a drawn pose never
  // starts solved. The roll may be anywhere in the turn.
  const FloatTriple& p = *prismora.InitialPosition;
  EXPECT_TRUE(p.x >= 50 && p.x < 180 && p.y >= 50 && p.y < 180 && p.z >= 0 && p.z < 360);
  EXPECT_EQ(p.x, std::floor(p.x));
  EXPECT_FALSE(prismora.DifficultyConfig->initialPosition) << "a drawn pose is not stored in the copy";
}

TEST(PrismoraLockModes, Table) {
  struct Case {
    int lock;
    FloatTriple pose;
    glm::vec3 limits;
    float precision;  // the x of the working precision
  };
  // Lock 1 starts tilted in y alone and limits y to 75, lock 2 does the same for x. Lock 3 has its
  // own slanted pose, no limits and a tolerance of 35. Lock 7 keeps the pose of the record, 10,
  // 20, 30.
  for (const Case& c : {Case{1, {0, 50, 0}, {0, 75, 0}, 5}, Case{2, {50, 0, 0}, {75, 0, 0}, 5},
                        Case{3, {35, -43, 16}, {0, 0, 0}, 35}, Case{7, {10, 20, 30}, {0, 0, 0}, 5}}) {
    engine::HeadlessHarness harness;
    puzzle_test::TestConfig config;
    auto puzzle = BuildPuzzle(harness.GetEngine());
    const FloatTriple recordPose(10, 20, 30);
    ASSERT_TRUE(puzzle.prismora->Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &recordPose)}, 5), 0, 0, false, c.lock));
    EXPECT_TRUE(puzzle.prismora->IsTutor);
    EXPECT_EQ(static_cast<int>(puzzle.drag->AxisLock), c.lock);
    EXPECT_EQ(puzzle.drag->AxisLimits, c.limits) << c.lock;
    const FloatTriple& p = *puzzle.prismora->InitialPosition;
    EXPECT_EQ(std::tuple(p.x, p.y, p.z), std::tuple(c.pose.x, c.pose.y, c.pose.z)) << c.lock;
    EXPECT_EQ(puzzle.prismora->DifficultyConfig->solutionPrecision->x, c.precision);
    EXPECT_FALSE(puzzle.drag->IsEnabled()) << "off while appearing";
    // The row plays easy with a mess time of 5 in the record, so it is the lock mode that takes
    // the mess away.
    EXPECT_EQ(puzzle.prismora->MessDeltaAngle, 0.0f);
    harness.StepSeconds(2.1);
    EXPECT_TRUE(puzzle.drag->IsEnabled()) << "the end of the appearance switches it on";
  }
}

TEST_F(PrismoraSetUp, AppearanceScalesAndTurnsOverTwoSecondsThenPlayBegins) {
  puzzle_test::LinksRecorder links;
  puzzle_test::VibrationRecorder vibrations;
  const FloatTriple pose(20, 70, 110);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &pose)}), 0, 0, false, 0));
  EXPECT_EQ(prismora.GetTransform().LocalScale(), glm::vec3(0.5f));
  // The appearance starts half a turn off in x and y and a quarter turn off in z: 20 + 180, 70 +
  // 180 and 110 + 90.
  const glm::quat flipped = engine::Euler(200, 250, 200);
  EXPECT_NEAR(std::fabs(glm::dot(prismora.GetTransform().Rotation(), flipped)), 1.0f, 1e-5f);
  EXPECT_TRUE(prismora.IsInitilized);
  // Play must not begin before the 2 s are over, so the calls are checked at 1.9 s and again at
  // 2.1 s.
  harness.StepSeconds(1.9);
  EXPECT_EQ(links.showPuzzleUICalls, 0);
  harness.StepSeconds(0.2);
  EXPECT_EQ(links.showPuzzleUICalls, 1);
  EXPECT_EQ(vibrations.count, 1);
  EXPECT_FALSE(prismora.AppearTween.IsActive());
  EXPECT_NEAR(std::fabs(glm::dot(prismora.GetTransform().Rotation(), engine::Euler(20, 70, 110))), 1.0f, 1e-5f);
  EXPECT_EQ(prismora.GetTransform().LocalScale(), glm::vec3(1.0f));
  // The lag is off during the appearance and is switched on when play begins, with a frequency of
  // N / 2 = 2 per degree, converted to radians.
  EXPECT_NEAR(prismora.FreqMulDeg2Rad, 4 * 0.5f * game::Prismora::kDeg2Rad, 1e-9f);
  EXPECT_NEAR(prismora.GameStartedTime, 2.0, 1.0 / 60) << "play begins when the 2 s appearance ends";
}

TEST_F(PrismoraSetUp, WithReducedMotionThePuzzleGrowsInItsStartPoseWithoutSpinning) {
  puzzle_test::LinksRecorder links;
  game::ReducedMotion::IsOn = true;
  const FloatTriple pose(20, 70, 110);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &pose)}), 0, 0, false, 0));
  // The switch is shared by all puzzles, so it is put back at once. The puzzle decides at Init, as
  // it still grows without turning although the later frames run with the switch off.
  game::ReducedMotion::IsOn = false;
  const glm::quat start = engine::Euler(20, 70, 110);
  EXPECT_NEAR(std::fabs(glm::dot(prismora.GetTransform().Rotation(), start)), 1.0f, 1e-5f);
  harness.StepSeconds(1.0);
  EXPECT_NEAR(std::fabs(glm::dot(prismora.GetTransform().Rotation(), start)), 1.0f, 1e-5f) << "no turn meanwhile";
  EXPECT_GT(prismora.GetTransform().LocalScale().x, 0.5f);
  EXPECT_EQ(links.showPuzzleUICalls, 0);
  harness.StepSeconds(1.1);
  EXPECT_EQ(links.showPuzzleUICalls, 1) << "the appearance keeps its 2 s";
}

// The closeness feedback's haptic tick: one for each band of closeness crossed while the player turns,
// none while the puzzle appears, none with the switch off.
TEST_F(PrismoraSetUp, ClosenessTicksOnceForEachBandCrossedWhilePlaying) {
  puzzle_test::VibrationRecorder vibrations;
  const FloatTriple pose(0, 80, 0);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &pose)}), 0, 0, false, 0));
  harness.StepSeconds(2.1);  // the appearance turns it through every band: no tick
  EXPECT_EQ(vibrations.ticks, 0);
  // 80 degrees off (band 0), then 60 (band 1), 55 (still band 1), 30 (band 3).
  for (const float y : {60.0f, 55.0f, 30.0f}) {
    prismora.GetTransform().SetRotation(engine::Euler(0, y, 0));
    harness.StepFrame();
  }
  // One tick comes from band 0 to 1 and one from 1 to 3. The skipped band 2 adds none, because the
  // closeness is compared once a frame, and 55 stays in the band of 60.
  EXPECT_EQ(vibrations.ticks, 2);
  game::ClosenessFeedback::IsOn = false;
  prismora.GetTransform().SetRotation(engine::Euler(0, 75, 0));
  harness.StepFrame();
  // Switched on again before the check, as the flag is shared with the tests that follow.
  game::ClosenessFeedback::IsOn = true;
  EXPECT_EQ(vibrations.ticks, 2) << "switched off: no tick";
}

TEST_F(PrismoraSetUp, SelfSolvableHasNoMessNoDragAndTurnsUpright) {
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2)}, 9), 0, 0, true, 0));
  // Easy with a mess time of 9 would have a mess, so both zeros come from the self-solvable flag.
  EXPECT_EQ(prismora.MessDeltaAngle, 0.0f);
  EXPECT_EQ(prismora.MessTimeUntilSolutionWillBeAvailable, 0.0f);
  EXPECT_FALSE(puzzle.drag->IsEnabled());
  const FloatTriple& p = *prismora.InitialPosition;
  // A self-solvable puzzle starts from a fixed pose instead of a drawn one, and turns from there
  // to no rotation at all within the 2 s.
  EXPECT_EQ(std::tuple(p.x, p.y, p.z), std::tuple(180.0f, 90.0f, 90.0f));
  harness.StepSeconds(2.05);
  EXPECT_NEAR(std::fabs(glm::dot(prismora.GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
}

TEST_F(PrismoraSetUp, FirstDragEndsTheAppearanceOnceWhereItStands) {
  puzzle_test::LinksRecorder links;
  const FloatTriple pose(20, 70, 110);
  ASSERT_TRUE(prismora.Init(MakeInfo({MakeDifficulty(4, 2, nullptr, &pose)}), 0, 0, false, 0));
  harness.StepSeconds(0.5);
  const glm::quat midway = prismora.GetTransform().Rotation();
  puzzle.drag->PressAt({0, 0});
  // A drag of no length counts as the first drag but turns nothing, so the rotation can be
  // compared with the one the appearance had reached.
  puzzle.drag->DragTo({0, 0});
  EXPECT_EQ(links.showPuzzleUICalls, 1);
  EXPECT_FALSE(prismora.AppearTween.IsActive());
  // A second drag must not begin play again, which the count of one call further down confirms.
  puzzle.drag->DragTo({0, 0});
  harness.StepFrames(5);
  EXPECT_NEAR(std::fabs(glm::dot(prismora.GetTransform().Rotation(), midway)), 1.0f, 1e-5f) << "the rotation stays";
  EXPECT_LT(prismora.GetTransform().LocalScale().x, 1.0f) << "the scale tween goes on";
  harness.StepSeconds(2);
  EXPECT_EQ(links.showPuzzleUICalls, 1) << "play began once";
  EXPECT_EQ(prismora.GetTransform().LocalScale(), glm::vec3(1.0f));
  // The puzzle has taken its listener off the event, so later drags cannot end an appearance that
  // is already over.
  EXPECT_EQ(puzzle.drag->OnFirstDragEvent.Count(), 0u);
}

TEST_F(PrismoraSetUp, DisappearReportsAClosedLevelAndGrows) {
  puzzle_test::LinksRecorder links;
  links.currentIndex = 12;
  auto info = MakeInfo({MakeDifficulty(4, 2), MakeDifficulty(4, 2), MakeDifficulty(4, 2)});
  info->playCond = game::PuzzlePlayConditions::ADS;
  ASSERT_TRUE(prismora.Init(info, 2, 0, false, 0));
  harness.StepSeconds(5);
  int called = 0;
  prismora.Disappear(false, [&] { ++called; });
  ASSERT_EQ(links.reports.size(), 1u);
  EXPECT_EQ(links.reports[0], (puzzle_test::LevelReport{12, "closed", 3, "ADS", 2}));
  EXPECT_EQ(puzzle.pieceMaterial->GetFloat("_IsGreyScale"), 0.0f) << "the hard look ends at once";
  // The callback comes after the first 0.05 s and before 0.15 s, long before the growth to 1.5 has
  // ended, so a caller must not take it as the end of the animation.
  harness.StepSeconds(0.05);
  EXPECT_EQ(called, 0);
  harness.StepSeconds(0.1);
  EXPECT_EQ(called, 1);
  harness.StepSeconds(2);
  EXPECT_EQ(prismora.GetTransform().LocalScale(), glm::vec3(1.5f));

  links.reports.clear();
  // Without a current level index the reported type is COLLECTION and no longer the play condition
  // ADS. The call also passes no callback, which Disappear has to accept.
  links.currentIndex = -1;
  prismora.Disappear(false, nullptr);
  ASSERT_EQ(links.reports.size(), 1u);
  EXPECT_EQ(links.reports[0].type, "COLLECTION");
  prismora.Disappear(true, nullptr);
  EXPECT_EQ(links.reports.size(), 1u) << "a finished puzzle reports nothing";
}

TEST_F(PrismoraSetUp, ARecordWithoutDifficultiesIsRefused) {
  engine::LogCapture log;
  EXPECT_FALSE(prismora.Init(MakeInfo({}), 0, 0, false, 0));
  EXPECT_FALSE(prismora.IsInitilized);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, game::PuzzleMessages::NoDifficulties(prismora.GetGameObject())));
  // A refused puzzle stays in the scene, so its updates have to cope with having no configuration.
  harness.StepFrames(3);
}

}  // namespace

// Pieces: mesh building, the roll that follows the puzzle, and the depth displacement's ranges and volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>

#include "engine/log/log_capture.h"
#include "engine/math/euler.h"
#include "engine/math/random.h"
#include "engine/testing/headless_harness.h"
#include "puzzle/custom_puzzle_setup.h"
#include "puzzle/piece_roll.h"
#include "puzzle/puzzle_piece.h"
#include "puzzle/puzzle_piece_rotation.h"
#include "puzzle_support.h"

namespace {

using game::CustomPuzzleSetup;
using game::PolygonDisplacementRange;
using game::PolygonDisplacementVolume;

// Checks how puzzle pieces get their mesh, their roll and their depth. The puzzle computes one
// roll a frame and applies it to the pieces registered with it, each of which keeps its own x and
// y tilt; a piece that has left that loop rolls itself. Depths are drawn at random within a bound
// that depends on the picture size and the point, so those tests seed the generator or check
// bounds alone. The mesh built here holds just two opposite corners around the origin, enough to
// give a picture its size.
engine::Mesh BoxMesh(glm::vec3 size) {
  engine::Mesh mesh;
  mesh.SetVertices({-size * 0.5f, size * 0.5f});
  return mesh;
}

TEST(PuzzlePiece, MeshHasOneTrianglePerThreeVerticesAndEmptyWhenDataIsMissing) {
  const std::vector<glm::vec3> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}, {3, 2, 0}, {2, 3, 0}};
  const std::vector<engine::Color> colors(6, engine::Color(1, 0, 0, 1));
  auto mesh = game::PuzzlePiece::CreateMesh("PuzzlePiece", vertices, colors);
  EXPECT_EQ(mesh->GetName(), "PuzzlePiece");
  EXPECT_EQ(mesh->Vertices(), vertices);
  EXPECT_EQ(mesh->Triangles(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(mesh->Colors().size(), 6u);
  // The first pass hands over vertices without colours, the second colours without vertices. The
  // cast gives both list entries the same pointer type, which a bare nullptr would not.
  for (auto* missing : {&vertices, static_cast<const std::vector<glm::vec3>*>(nullptr)}) {
    auto empty =
        missing ? game::PuzzlePiece::CreateMesh("x", *missing, {}) : game::PuzzlePiece::CreateMesh("x", {}, colors);
    EXPECT_TRUE(empty->Vertices().empty());
    EXPECT_TRUE(empty->Triangles().empty());
  }
}

TEST(PuzzlePiece, BuildsItsMeshAtCreation) {
  engine::HeadlessHarness harness;
  auto puzzle = puzzle_test::BuildPuzzle(harness.GetEngine(), {.pieces = 2});
  auto* filter = puzzle.pieces[0]->GetComponent<engine::MeshFilter>();
  // No frame has been stepped, so the mesh must come from creating the piece and not from a later
  // update.
  ASSERT_TRUE(filter->GetMesh());
  EXPECT_EQ(filter->GetMesh()->Vertices().size(), 3u);
}

TEST(PuzzlePieceRotation, KeepsItsTiltRollsWithThePuzzleAndRollsToZeroWhenItIsGone) {
  engine::HeadlessHarness harness;
  puzzle_test::TestConfig config;
  auto puzzle = puzzle_test::BuildPuzzle(harness.GetEngine(), {.pieces = 1});
  engine::GameObject& piece = *puzzle.pieces[0];
  // The tilt has to be set before Init, because Init turns the puzzle to its start pose and the
  // pieces turn along as its children. A tilt recorded afterwards would contain that turn.
  piece.GetTransform().SetRotation(engine::Euler(10, 20, 0));
  const game::FloatTriple pose(40, 60, 80);
  ASSERT_TRUE(puzzle.prismora->Init(puzzle_test::MakeInfo({puzzle_test::MakeDifficulty(0, 2, nullptr, &pose)}), 1, 0,
                                    false, 0));
  auto* rotation = piece.GetComponent<game::PuzzlePieceRotation>();
  EXPECT_NEAR(rotation->InitialEulerAngles.x, 10, 1e-3f) << "recorded before the start pose";
  EXPECT_NEAR(rotation->InitialEulerAngles.y, 20, 1e-3f);
  harness.StepSeconds(2.1);
  const float roll = puzzle.prismora->PuzzlePieceRollAngle();
  EXPECT_NEAR(roll, 80, 1e-2f) << "medium, N = 0: roll with the puzzle";
  EXPECT_NEAR(std::fabs(glm::dot(piece.GetTransform().Rotation(), engine::Euler(10, 20, roll))), 1.0f, 1e-5f);

  // The piece survives its puzzle (moved out first).
  piece.GetTransform().SetParent(nullptr);
  engine::DestroyImmediate(*puzzle.root);
  harness.StepFrame();
  // With its puzzle gone the piece falls back to roll 0, not to the last roll of 80, and its tilt
  // of 10 and 20 is still there.
  EXPECT_NEAR(std::fabs(glm::dot(piece.GetTransform().Rotation(), engine::Euler(10, 20, 0))), 1.0f, 1e-5f);
}

// The puzzle rolls its pieces in one loop; a piece whose puzzle is disabled, or whose Puzzle is pointed
// elsewhere, rolls itself again, and one given back to the puzzle by its Init is rolled by it once more.
TEST(PuzzlePieceRotation, PiecesKeepRollingWhenThePuzzleStopsDrivingThem) {
  engine::HeadlessHarness harness;
  puzzle_test::TestConfig config;
  auto puzzle = puzzle_test::BuildPuzzle(harness.GetEngine(), {.pieces = 2});
  for (engine::GameObject* piece : puzzle.pieces) piece->GetTransform().SetRotation(engine::Euler(10, 20, 0));
  const game::FloatTriple pose(40, 60, 80);
  ASSERT_TRUE(puzzle.prismora->Init(puzzle_test::MakeInfo({puzzle_test::MakeDifficulty(0, 2, nullptr, &pose)}), 1, 0,
                                    false, 0));
  harness.StepSeconds(2.1);
  // The limit of 1e-5 on the dot product allows an error of about half a degree, well below the 7
  // degrees of a turn. The absolute value accepts both signs of the quaternion.
  auto rolledBy = [&](engine::GameObject& piece, float roll) {
    return std::fabs(glm::dot(piece.GetTransform().Rotation(), engine::Euler(10, 20, roll))) > 1.0f - 1e-5f;
  };
  // Turns the root by 7 degrees about the world's z axis. The pieces are carried along as
  // children, so one that is not rolled in the following frame is 7 degrees off and fails
  // rolledBy.
  auto turnAndStep = [&] {
    puzzle.root->GetTransform().Rotate(glm::vec3(0, 0, 7), engine::Space::World);
    harness.StepFrame();
  };
  const float before = puzzle.prismora->PuzzlePieceRollAngle();
  turnAndStep();
  float roll = puzzle.prismora->PuzzlePieceRollAngle();
  EXPECT_GT(std::fabs(roll - before), 1.0f) << "the roll follows the turn";
  EXPECT_TRUE(rolledBy(*puzzle.pieces[0], roll));

  // The roll freezes at its last value while the root goes on turning. The pieces must now set
  // their own world rotation from that frozen roll, or the turn of their parent would show in
  // them.
  puzzle.prismora->SetEnabled(false);
  turnAndStep();
  EXPECT_FLOAT_EQ(puzzle.prismora->PuzzlePieceRollAngle(), roll) << "a disabled puzzle computes no roll";
  for (engine::GameObject* piece : puzzle.pieces) EXPECT_TRUE(rolledBy(*piece, roll)) << "but its pieces keep theirs";

  puzzle.prismora->SetEnabled(true);
  auto* second = puzzle.pieces[1]->GetComponent<game::PuzzlePieceRotation>();
  second->Puzzle = nullptr;
  turnAndStep();
  // The root has turned twice by 7 degrees since the last computed roll, once while the puzzle was
  // disabled, and the enabled puzzle catches up with both.
  EXPECT_GT(std::fabs(puzzle.prismora->PuzzlePieceRollAngle() - roll), 1.0f);
  roll = puzzle.prismora->PuzzlePieceRollAngle();
  EXPECT_TRUE(rolledBy(*puzzle.pieces[0], roll));
  EXPECT_TRUE(rolledBy(*puzzle.pieces[1], 0)) << "without a puzzle: roll 0";
  // A second frame shows that the piece goes on rolling itself, and not just in the frame in which
  // it left the loop.
  turnAndStep();
  EXPECT_TRUE(rolledBy(*puzzle.pieces[1], 0)) << "and again the next frame, by itself";

  // Setting Puzzle to null took the piece out of the loop; Init with the puzzle puts it back, and
  // from the next frame it shares the common roll again.
  second->Init(puzzle.prismora);
  turnAndStep();
  roll = puzzle.prismora->PuzzlePieceRollAngle();
  for (engine::GameObject* piece : puzzle.pieces) EXPECT_TRUE(rolledBy(*piece, roll));
}

// The pieces' tilts sit in arrays by piece: one that leaves the loop takes its own tilt with it, the
// others keep theirs, and a changed tilt is built again.
TEST(PuzzlePieceRotation, EachPieceKeepsItsOwnTiltWhenAnotherLeavesTheLoop) {
  engine::HeadlessHarness harness;
  puzzle_test::TestConfig config;
  auto puzzle = puzzle_test::BuildPuzzle(harness.GetEngine(), {.pieces = 3});
  // Three clearly different tilts, so a piece that is given another one's tilt fails the check.
  const glm::vec2 tilts[] = {{10, 20}, {30, 5}, {50, 70}};
  for (size_t i = 0; i < 3; ++i) puzzle.pieces[i]->GetTransform().SetRotation(engine::Euler(tilts[i].x, tilts[i].y, 0));
  const game::FloatTriple pose(40, 60, 80);
  ASSERT_TRUE(puzzle.prismora->Init(puzzle_test::MakeInfo({puzzle_test::MakeDifficulty(0, 2, nullptr, &pose)}), 1, 0,
                                    false, 0));
  harness.StepSeconds(2.1);
  const auto rolledBy = [&](size_t i, glm::vec2 tilt, float roll) {
    const glm::quat rotation = puzzle.pieces[i]->GetTransform().Rotation();
    return std::fabs(glm::dot(rotation, engine::Euler(tilt.x, tilt.y, roll))) > 1.0f - 1e-5f;
  };
  // Piece 2 moves to slot 0 of the arrays. If its tilt did not move along, it would be rolled with
  // 10 and 20 instead of its own 50 and 70.
  puzzle.pieces[0]->GetComponent<game::PuzzlePieceRotation>()->Puzzle = nullptr;  // the last moves to its place
  puzzle.root->GetTransform().Rotate(glm::vec3(0, 0, 7), engine::Space::World);
  harness.StepFrame();
  float roll = puzzle.prismora->PuzzlePieceRollAngle();
  EXPECT_TRUE(rolledBy(0, tilts[0], 0));
  EXPECT_TRUE(rolledBy(1, tilts[1], roll));
  EXPECT_TRUE(rolledBy(2, tilts[2], roll));

  // The tilt changes from 50 to 15 on a piece that is already in the loop, so a rotation built
  // earlier from the old angles must not be used again.
  puzzle.pieces[2]->GetComponent<game::PuzzlePieceRotation>()->InitialEulerAngles.x = 15;
  puzzle.root->GetTransform().Rotate(glm::vec3(0, 0, 7), engine::Space::World);
  harness.StepFrame();
  roll = puzzle.prismora->PuzzlePieceRollAngle();
  EXPECT_TRUE(rolledBy(1, tilts[1], roll));
  EXPECT_TRUE(rolledBy(2, {15, tilts[2].y}, roll));
}

// The vector path (four at a time) and the scalar rest give what glm gives, to the bit; a zero-length
// product becomes the identity, as glm::normalize makes it.
TEST(PieceRoll, RollTiltsGivesTheScalarExpressionsBits) {
  game::QuatArrays tilts;
  // Ten tilts make two groups of four for the vector path and leave indices 8 and 9 to the scalar
  // rest, so one call runs through both.
  for (int i = 0; i < 10; ++i) {
    tilts.PushBack(engine::Euler(static_cast<float>(i * 37 % 360) + 0.3f, static_cast<float>(i * 71 % 360), 0.0f));
  }
  tilts.Set(2, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));  // in the vector part
  tilts.Set(9, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));  // in the scalar rest
  const glm::quat rollTurn = engine::Euler(0.0f, 0.0f, 37.5f);
  // The tilts and the roll describe a rotation in the world, and multiplying by the parent's
  // inverse makes it local to the parent.
  const glm::quat parentInverse = glm::inverse(engine::Euler(12.0f, 250.0f, 99.0f));
  game::QuatArrays out;
  game::RollTilts(tilts, rollTurn, parentInverse, out);
  ASSERT_EQ(out.Size(), tilts.Size());
  for (size_t i = 0; i < tilts.Size(); ++i) {
    // The brackets matter: floating-point products are not associative to the last bit, so tilt
    // times roll has to come first here as in RollTilts.
    const glm::quat expected = glm::normalize(parentInverse * (tilts.Get(i) * rollTurn));
    const glm::quat got = out.Get(i);
    for (int c = 0; c < 4; ++c) {
      // Comparing the bits is stricter than comparing the floats, as it also tells 0 from -0.
      EXPECT_EQ(std::bit_cast<uint32_t>(got[c]), std::bit_cast<uint32_t>(expected[c]))
          << "piece " << i << " part " << c;
    }
  }
  // A zero tilt makes the whole product zero. Dividing by its length would give NaN, so both paths
  // have to put the identity there.
  EXPECT_EQ(out.Get(2), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(PuzzlePieceRotation, APieceWithoutPuzzleLogsAndRollsWithZero) {
  engine::HeadlessHarness harness;
  engine::GameObject& piece = harness.GetEngine().CreateObject("Lonely");
  auto& rotation = piece.AddComponent<game::PuzzlePieceRotation>();
  engine::LogCapture log;
  rotation.Init(nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "Lonely [ERROR] Prismora parent object is not set!"));
  // The roll of 45 is set after Init, so the identity expected below can only come from the frame
  // that follows.
  piece.GetTransform().SetRotation(engine::Euler(0, 0, 45));
  harness.StepFrame();
  EXPECT_NEAR(std::fabs(glm::dot(piece.GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
}

TEST(Displacement, RangesFromThePictureSize) {
  const engine::Mesh mesh = BoxMesh({10, 4, 3});
  // The average of 10 and 4 is 7 and the smaller of them is 4; the depth of 3 counts for neither,
  // or MIN would be 3. MAX gives 7.5 and not the longer side of 10.
  EXPECT_FLOAT_EQ(CustomPuzzleSetup::GetDisplacementRange(mesh, PolygonDisplacementRange::AVERAGE), 7);
  EXPECT_FLOAT_EQ(CustomPuzzleSetup::GetDisplacementRange(mesh, PolygonDisplacementRange::MIN), 4);
  EXPECT_FLOAT_EQ(CustomPuzzleSetup::GetDisplacementRange(mesh, PolygonDisplacementRange::MAX), 7.5f);
  engine::LogCapture log;
  // A value outside the enum is logged and answered with the length of the box's diagonal,
  // sqrt(125) or about 11.18, which does include the depth.
  EXPECT_NEAR(CustomPuzzleSetup::GetDisplacementRange(mesh, static_cast<PolygonDisplacementRange>(9)),
              std::sqrt(100.0f + 16 + 9), 1e-4f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "[ERROR] DisplacementRange = 9 !?!?! "));
}

// Draws many depths and returns the smallest and largest.
std::pair<float, float> Spread(float displacement, glm::vec3 point, PolygonDisplacementVolume volume) {
  // Both start beyond every depth drawn here, so the first draw replaces them.
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 4000; ++i) {
    const float d = CustomPuzzleSetup::GetActualDisplacementForPoint(displacement, point, volume);
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  return {lo, hi};
}

TEST(Displacement, VolumesBoundTheDepth) {
  engine::Random::InitState(11);
  struct Case {
    PolygonDisplacementVolume volume;
    glm::vec3 point;
    float r;
  };
  using V = PolygonDisplacementVolume;
  // CUBE gives the full 10 at any point. SPHERE shrinks it by the distance from the centre: 10 at
  // the centre and 5 at (3, 4, 0), but 2 and not 1 at distance 9. SPHERE_INVERSE uses the distance
  // itself, 6 or 12, even above the displacement of 10, and again 2 where the distance is 0.
  for (const Case& c : {Case{V::CUBE, {9, 0, 0}, 10}, Case{V::SPHERE, {9, 0, 0}, 2}, Case{V::SPHERE, {0, 0, 0}, 10},
                        Case{V::SPHERE, {3, 4, 0}, 5}, Case{V::SPHERE_INVERSE, {0, 0, 0}, 2},
                        Case{V::SPHERE_INVERSE, {12, 0, 0}, 12}, Case{V::SPHERE_INVERSE, {0, 6, 0}, 6}}) {
    const auto [lo, hi] = Spread(10, c.point, c.volume);
    EXPECT_GE(lo, -c.r) << static_cast<int>(c.volume) << " r " << c.r;
    EXPECT_LE(hi, c.r);
    EXPECT_LT(lo, -0.95f * c.r) << "the whole range is used";
    EXPECT_GT(hi, 0.95f * c.r);
  }
  engine::LogCapture log;
  // An unknown volume is treated like the cube and reports an error at each draw, hence the 4000
  // entries counted below.
  const auto [lo, hi] = Spread(10, {9, 0, 0}, static_cast<V>(5));
  EXPECT_TRUE(lo >= -10 && hi <= 10 && hi > 9.5f);
  EXPECT_EQ(log.Count(engine::LogLevel::ERROR, "[ERROR] DisplacementVolume = 5 !?!?! "), 4000u);
}

TEST(Displacement, NewMiddlePointKeepsXYAndDropsTheOldDepth) {
  const engine::Mesh mesh = BoxMesh({10, 10, 0});
  for (float oldDepth : {0.0f, 50.0f, -500.0f}) {
    // Seeding again in each pass makes the random number the same, so a difference in depth could
    // come from the old depth alone.
    engine::Random::InitState(3);
    const glm::vec3 p = CustomPuzzleSetup::GetNewMiddlePoint({9, 0, oldDepth}, mesh, PolygonDisplacementVolume::SPHERE,
                                                             PolygonDisplacementRange::AVERAGE);
    EXPECT_EQ(glm::vec2(p), glm::vec2(9, 0));
    EXPECT_LE(std::fabs(p.z), 2.0f);
    // Being static, it is set in the first pass and keeps that depth for the later passes to
    // compare with.
    static float first = p.z;
    EXPECT_EQ(p.z, first) << "the same draw whatever the old depth";
  }
}

TEST(Displacement, MiddlePointOfATriangle) {
  engine::Random::InitState(5);
  const engine::Mesh mesh = BoxMesh({10, 10, 0});
  std::vector<glm::vec3> points{{1, 1, 0}, {4, 1, 0}, {1, 4, 0}, {7, 7, 7}};
  const glm::vec3 c = CustomPuzzleSetup::CalculateMiddlePointPosition(points, mesh);
  // The middle of (1, 1), (4, 1) and (1, 4) is (2, 2). The three points are then rewritten
  // relative to it, so (1, 1) becomes (-1, -1), and their z stays 0 because the drawn depth goes
  // into the returned middle.
  EXPECT_EQ(glm::vec2(c), glm::vec2(2, 2));
  EXPECT_EQ(points[0], glm::vec3(-1, -1, 0));
  EXPECT_EQ(points[3], glm::vec3(7, 7, 7)) << "only the first three are rewritten";
  // The middle lies sqrt(8), about 2.83, from the centre, which leaves a depth of at most 7.17 out
  // of the range of 10.
  EXPECT_LE(std::fabs(c.z), 10.0f - std::sqrt(8.0f) + 1e-4f);
}

TEST(CustomPuzzleSetup, ScattersEveryPieceOnceOnItsFirstFrame) {
  engine::HeadlessHarness harness;
  puzzle_test::TestConfig config;
  auto puzzle = puzzle_test::BuildPuzzle(harness.GetEngine(), {.pieces = 9, .pictureSize = {10, 10}});
  // Moves the pieces 100 away in depth, so an old depth that was kept or added to would break the
  // limit of 10 below.
  for (auto* piece : puzzle.pieces)
    piece->GetTransform().SetLocalPosition(piece->GetTransform().LocalPosition() + glm::vec3(0, 0, 100));
  auto info = puzzle_test::MakeInfo({puzzle_test::MakeDifficulty(0, 2)});
  info->puzzleSetup = std::make_shared<game::PuzzleSetup>();
  info->puzzleSetup->polygonDisplacementVolume = PolygonDisplacementVolume::CUBE;
  info->puzzleSetup->polygonDisplacementRange = PolygonDisplacementRange::MIN;
  // The puzzle needs its record before the set-up component is added, since volume and range are
  // read from that record.
  ASSERT_TRUE(puzzle.prismora->Init(info, 0, 0, false, 0));
  puzzle.root->AddComponent<game::CustomPuzzleSetup>();
  std::vector<glm::vec3> before;
  // Taken after the component was added but before a frame has run, so these are the positions the
  // scattering starts from.
  for (auto* piece : puzzle.pieces) before.push_back(piece->GetTransform().LocalPosition());
  harness.StepFrame();
  std::vector<float> depths;
  for (size_t i = 0; i < puzzle.pieces.size(); ++i) {
    const glm::vec3 now = puzzle.pieces[i]->GetTransform().LocalPosition();
    EXPECT_EQ(glm::vec2(now), glm::vec2(before[i]));
    EXPECT_LE(std::fabs(now.z), 10.0f);
    depths.push_back(now.z);
  }
  EXPECT_GT(std::set<float>(depths.begin(), depths.end()).size(), 1u);
  // Three more frames would draw new depths if the scattering ran again, and the comparison below
  // is exact.
  harness.StepFrames(3);
  for (size_t i = 0; i < puzzle.pieces.size(); ++i)
    EXPECT_EQ(puzzle.pieces[i]->GetTransform().LocalPosition().z, depths[i]);
}

}  // namespace

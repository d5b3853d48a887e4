// The shipped puzzles, read from the built content as the game reads them: the own-drawn pack_0 puzzles
// open from their pack stream and bundle template with all the parts a puzzle plays with, and a hard one,
// turned to its solution, solves, closes into the picture and plays the unframe effect and the glare.
// Malformed and unknown names are refused with the reason.
#include "puzzle/shipped_puzzle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/math/euler.h"
#include "engine/render/camera.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "fx/mesh_effect_changer.h"
#include "puzzle/puzzle_framing.h"
#include "puzzle/puzzle_piece.h"
#include "puzzle_support.h"
#include "shipped_content_support.h"

namespace {

const std::filesystem::path kContent = PRISMORA_BINARY_DIR "/content";

TEST(ShippedPuzzle, OwnDrawnPuzzlesOpenWithTheirParts) {
  for (const char* uid : {"sunset", "flower", "target"}) {
    SCOPED_TRACE(uid);
    engine::HeadlessHarness harness;
    auto loaded = game::LoadShippedPuzzle(kContent, std::string("pack_0/") + uid);
    ASSERT_TRUE(loaded) << loaded.Error() << " (build the content: ninja prismora_content)";
    const std::shared_ptr<game::ShippedPuzzle> shipped = *loaded;
    EXPECT_EQ(shipped->info->puzzleUID.Str(), uid);
    const auto& difficulties = shipped->info->difficulties;
    ASSERT_TRUE(difficulties);
    ASSERT_EQ(difficulties->Count(), 3);
    for (int i = 0; i < difficulties->Count(); ++i) {
      const auto& difficulty = (*difficulties)[i];
      ASSERT_TRUE(difficulty);
      EXPECT_GT(difficulty->rotationDumpCoef, 1.0f);
      EXPECT_TRUE(difficulty->solutionPrecision);
    }
    EXPECT_TRUE(shipped->info->puzzleSetup);
    EXPECT_TRUE(shipped->document->Errors().empty()) << shipped->document->Errors().front();

    auto made = game::InstantiateShippedPuzzle(harness.GetEngine(), *shipped);
    ASSERT_TRUE(made) << made.Error();
    game::Prismora* prismora = *made;
    const engine::Transform& pieces = *prismora->PuzzlePiecesParent.Get();
    EXPECT_GT(pieces.ChildCount(), 20u);
    auto* piece = pieces.GetChild(0)->GetGameObject().GetComponent<game::PuzzlePiece>();
    ASSERT_TRUE(piece);
    ASSERT_TRUE(pieces.GetChild(0)->GetGameObject().GetComponent<engine::MeshFilter>()->GetMesh());
    EXPECT_EQ(pieces.GetChild(0)->GetGameObject().GetComponent<engine::MeshFilter>()->GetMesh()->Vertices().size(), 3u);
    const game::MeshEffectChanger& effects = *prismora->Effects.Get();
    ASSERT_TRUE(effects.PolyPieceMaterial && effects.WireframeMaterial && effects.UnframedMaterial &&
                effects.GlareMaterial);
    EXPECT_EQ(effects.PolyPieceMaterial->GetName(), "puzzle_pieces");
    EXPECT_EQ(effects.GlareMaterial->GetName(), "puzzle_glare");
    ASSERT_TRUE(effects.Filter && effects.Filter->GetMesh());
    EXPECT_EQ(effects.Filter->GetMesh()->GetName(), uid) << "the whole-picture mesh is named by the puzzle";
    // Every piece shares the one pieces material the effects turn grey.
    const auto* renderer =
        pieces.GetChild(pieces.ChildCount() - 1)->GetGameObject().GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->SharedMaterial(), effects.PolyPieceMaterial);
  }
}

TEST(ShippedPuzzle, HardPuzzleTurnedToItsSolutionSolvesAndPlaysTheEffects) {
  engine::HeadlessHarness harness;
  puzzle_test::TestConfig config;
  config.messDeltaAngle = 0;  // no mess to work off by rolling: the check depends on the pose alone
  puzzle_test::LinksRecorder links;
  puzzle_test::AddMainCamera(harness.GetEngine());
  const shipped_test::OpenedPuzzle opened = shipped_test::OpenShippedPuzzle(harness.GetEngine(), "pack_0/sunset");
  ASSERT_TRUE(opened.prismora);
  const std::shared_ptr<game::ShippedPuzzle>& shipped = opened.shipped;
  game::Prismora* prismora = opened.prismora;
  int solves = 0, solveEnds = 0;
  prismora->EventOnPuzzleSolve.Add([&](const std::shared_ptr<game::PrismoraInfo>& info, bool, uint8_t difficulty) {
    EXPECT_EQ(info, shipped->info);
    EXPECT_EQ(difficulty, 2);
    ++solves;
  });
  prismora->EventOnPuzzleSolveEnd.Add([&](const std::shared_ptr<game::PrismoraInfo>&, bool, uint8_t) { ++solveEnds; });
  ASSERT_TRUE(prismora->Init(shipped->info, 2, 10, false, 0));
  const game::MeshEffectChanger& effects = *prismora->Effects.Get();
  EXPECT_EQ(effects.PolyPieceMaterial->GetFloat("_IsGreyScale"), 1.0f) << "hard: grey pieces";

  harness.StepSeconds(3);  // the appearance ends at the record's start pose, far from the solution
  EXPECT_EQ(solves, 0);
  ASSERT_TRUE((*shipped->info->difficulties)[2]->initialPosition) << "hard starts from a set pose";
  EXPECT_LT(std::fabs(glm::dot(prismora->GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 0.99f);

  prismora->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));  // upright, roll on a multiple of 360/8
  ASSERT_TRUE(harness.StepUntil([&] { return solves == 1; }, 90)) << "found at the next check";
  EXPECT_TRUE(prismora->IsSolved);
  ASSERT_TRUE(harness.StepUntil([&] { return solveEnds == 1; }, 240));
  EXPECT_EQ(effects.Renderer->SharedMaterial(), effects.UnframedMaterial) << "closed into the picture";
  EXPECT_FALSE(prismora->PuzzlePiecesParent->GetGameObject().IsActiveSelf());
  ASSERT_TRUE(harness.StepUntil([&] { return effects.Renderer->SharedMaterial() == effects.GlareMaterial; }, 300))
      << "the glare follows the unframe effect";
  EXPECT_EQ(effects.PolyPieceMaterial->GetFloat("_IsGreyScale"), 0.0f);
  EXPECT_EQ(solves, 1);
}

// The easy sunset starts from its record's pose Euler(20, 35, 0) = Ry(35)·Rx(20): a drag to the left of
// the screen turns it back about y, a drag downwards then turns it back about x, through the real pointer
// path (press on the template's collider, drag steps, release).
TEST(ShippedPuzzle, EasyPuzzleDraggedFromItsStartPoseToTheSolution) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  puzzle_test::TestConfig config;  // DeltaCoef 10 degrees per world unit, MaxSpeed 10 per frame
  config.messDeltaAngle = 0;
  puzzle_test::LinksRecorder links;
  engine::GameObject& cameraObject = puzzle_test::AddMainCamera(engine);
  const shipped_test::OpenedPuzzle opened = shipped_test::OpenShippedPuzzle(engine, "pack_0/sunset");
  ASSERT_TRUE(opened.prismora);
  const std::shared_ptr<game::ShippedPuzzle>& shipped = opened.shipped;
  game::Prismora* prismora = opened.prismora;
  int solves = 0, solveEnds = 0;
  prismora->EventOnPuzzleSolve.Add([&](const std::shared_ptr<game::PrismoraInfo>& info, bool, uint8_t difficulty) {
    EXPECT_EQ(info, shipped->info);
    EXPECT_EQ(difficulty, 0);
    ++solves;
  });
  prismora->EventOnPuzzleSolveEnd.Add([&](const std::shared_ptr<game::PrismoraInfo>&, bool, uint8_t) { ++solveEnds; });
  ASSERT_TRUE(prismora->Init(shipped->info, 0, 10, false, 0));
  harness.StepSeconds(3);  // the appearance ends at the start pose; the checks fail there
  const glm::vec3 start = engine::EulerAngles(prismora->GetTransform().Rotation());
  ASSERT_NEAR(start.x, 20, 1e-2f);
  ASSERT_NEAR(start.y, 35, 1e-2f);
  ASSERT_EQ(solves, 0);

  const engine::Camera& camera = *cameraObject.GetComponent<engine::Camera>();
  puzzle_test::DragFromCentre(harness, camera, {1, 0}, 35);   // pointer to the right: the turn about y goes back
  puzzle_test::DragFromCentre(harness, camera, {0, -1}, 20);  // pointer down: the turn about x goes back
  const glm::vec3 dragged = game::Prismora::ClampEulersXY(engine::EulerAngles(prismora->GetTransform().Rotation()));
  EXPECT_NEAR(dragged.x, 0, 0.05f);
  EXPECT_NEAR(dragged.y, 0, 0.05f);

  ASSERT_TRUE(harness.StepUntil([&] { return solves == 1; }, 61)) << "found within one check interval";
  ASSERT_TRUE(harness.StepUntil([&] { return solveEnds == 1; }, 240));
  EXPECT_EQ(solves, 1);
  EXPECT_EQ(solveEnds, 1);
}

// A drag may start anywhere on the play area: in a phone-shaped window, presses near the corners and the
// top and bottom edges, far from the picture, turn the puzzle whatever its orientation.
TEST(ShippedPuzzle, ADragStartingAnywhereOnThePlayAreaTurnsThePuzzle) {
  engine::HeadlessHarness harness(engine::HarnessOptions{.screenSize = {396, 880}});
  engine::Engine& engine = harness.GetEngine();
  puzzle_test::TestConfig config;
  engine::GameObject& cameraObject = puzzle_test::AddMainCamera(engine);
  engine::Camera& camera = *cameraObject.GetComponent<engine::Camera>();
  camera.SetOrthographic(true);
  cameraObject.AddComponent<game::PuzzleFraming>();
  const shipped_test::OpenedPuzzle opened = shipped_test::OpenShippedPuzzle(engine, "pack_1/kiwi");
  ASSERT_TRUE(opened.prismora);
  const std::shared_ptr<game::ShippedPuzzle>& shipped = opened.shipped;
  game::Prismora* prismora = opened.prismora;
  ASSERT_TRUE(prismora->Init(shipped->info, 1, 10, false, 0));
  harness.StepSeconds(2.5);
  for (const glm::vec2 press :
       {glm::vec2{20, 20}, glm::vec2{376, 860}, glm::vec2{198, 850}, glm::vec2{198, 30}, glm::vec2{10, 440}}) {
    const glm::quat before = prismora->GetTransform().Rotation();
    harness.Drag(press, press + glm::vec2(0, press.y > 440 ? -60 : 60), 6);
    harness.StepFrames(3);
    EXPECT_LT(std::fabs(glm::dot(prismora->GetTransform().Rotation(), before)), 0.9999f)
        << "a press at " << press.x << ", " << press.y << " turned the puzzle";
  }
}

TEST(ShippedPuzzle, BadNamesAreRefusedWithTheReason) {
  struct Case {
    const char* name;
    const char* reason;
  };
  for (const Case& c :
       {Case{"pack_0", "PACK/PUZZLE"}, Case{"../pack_0/sunset", "PACK/PUZZLE"}, Case{"pack_0/../x", "PACK/PUZZLE"},
        Case{"pack_0/", "PACK/PUZZLE"}, Case{"pack_9/sunset", "unknown pack pack_9"},
        Case{"pack_0/unicorn", "has no puzzle unicorn"}, Case{"pack_1/fox", "has no puzzle fox"}}) {
    const auto loaded = game::LoadShippedPuzzle(kContent, c.name);
    ASSERT_FALSE(loaded) << c.name;
    EXPECT_NE(loaded.Error().find(c.reason), std::string::npos) << c.name << ": " << loaded.Error();
  }
}

TEST(ShippedPuzzle, AContentFileThatIsAFolderOrAPipeIsRefusedWithItsPath) {
  // A copy of the content whose pack stream is a folder and whose bundle is a pipe: each read is refused
  // with the path and the reason (no exception escapes, nothing waits on the pipe).
  engine::testing::TempDir dir;
  const std::filesystem::path content = dir.Path() / "content";
  std::filesystem::copy(kContent, content, std::filesystem::copy_options::recursive);
  std::filesystem::remove(content / "resources" / "pack_0.bytes");
  std::filesystem::create_directories(content / "resources" / "pack_0.bytes");
  std::filesystem::remove(content / "bundles" / "pack_1");
  ASSERT_EQ(mkfifo((content / "bundles" / "pack_1").c_str(), 0600), 0);
  const auto folder = game::LoadShippedPuzzle(content, "pack_0/sunset");
  ASSERT_FALSE(folder);
  const std::string& error = folder.Error();
  EXPECT_NE(error.find((content / "resources" / "pack_0.bytes").string()), std::string::npos) << error;
  EXPECT_NE(error.find("Not a regular file"), std::string::npos) << error;
  EXPECT_EQ(error.find("unknown pack"), std::string::npos) << "the file is there: " << error;
  const auto pipe = game::LoadShippedPuzzle(content, "pack_1/sunflower");
  ASSERT_FALSE(pipe);
  EXPECT_NE(pipe.Error(), "");
}

}  // namespace

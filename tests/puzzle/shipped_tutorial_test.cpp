// The tutorial's shipped puzzles play as its screens use them: the three self-solving ones close into
// their picture by themselves, and each guided one, started with its screen's drag lock, is solved by the
// one drag the lock allows (the move its hint asks for) through the real pointer path.
#include <gtest/gtest.h>

#include "engine/math/euler.h"
#include "engine/testing/headless_harness.h"
#include "puzzle/shipped_puzzle.h"
#include "puzzle_support.h"
#include "settings/records/general_settings.h"
#include "shipped_content_support.h"

namespace {

std::shared_ptr<game::TutorialSettings> ShippedTutorial() {
  const auto settings = shipped_test::ShippedStream<game::GeneralSettings>("GeneralSettings");
  return settings ? settings->tutorial : nullptr;
}

std::string Name(const game::StrPair& pair) { return pair.first.Str() + "/" + pair.second.Str(); }

TEST(ShippedTutorial, SelfSolvingPuzzlesCloseByThemselves) {
  const auto tutorial = ShippedTutorial();
  ASSERT_TRUE(tutorial && tutorial->selfSolvables) << "build the content: ninja prismora_content";
  for (int i = 0; i < tutorial->selfSolvables->Count(); ++i) {
    const std::string name = Name(*(*tutorial->selfSolvables)[i]);
    SCOPED_TRACE(name);
    engine::HeadlessHarness harness;
    puzzle_test::AddMainCamera(harness.GetEngine());
    const shipped_test::OpenedPuzzle opened = shipped_test::OpenShippedPuzzle(harness.GetEngine(), name);
    ASSERT_TRUE(opened.prismora);
    const std::shared_ptr<game::ShippedPuzzle>& shipped = opened.shipped;
    game::Prismora* prismora = opened.prismora;
    int solveEnds = 0;
    prismora->EventOnPuzzleSolveEnd.Add(
        [&](const std::shared_ptr<game::PrismoraInfo>&, bool, uint8_t) { ++solveEnds; });
    ASSERT_TRUE(prismora->Init(shipped->info, 0, 0, true, 0));
    EXPECT_TRUE(harness.StepUntil([&] { return solveEnds == 1; }, 600)) << "closes within ten seconds";
  }
}

TEST(ShippedTutorial, EachGuidedPuzzleIsSolvedByTheDragItsLockAllows) {
  const auto tutorial = ShippedTutorial();
  ASSERT_TRUE(tutorial && tutorial->tutorPuzzles) << "build the content: ninja prismora_content";
  ASSERT_EQ(tutorial->tutorPuzzles->Count(), 3);
  // Screen 3 + i plays guided puzzle i with lock i + 1 (X, Y, XY), whose fixed start poses are
  // (0, 50, 0), (50, 0, 0) and (35, -43, 16). The hints ask for a drag sideways, then up or down, then
  // diagonally; the diagonal lock turns about both axes alike, so 39 degrees each way leaves (-4, -4).
  struct Guided {
    glm::vec2 direction;
    float degrees;
    glm::vec2 refused;  // a move the lock does not take
  };
  const Guided drags[] = {{{1, 0}, 50, {0, 1}}, {{0, -1}, 50, {1, 0}}, {{-1, -1}, 39, {1, 0}}};
  for (int i = 0; i < 3; ++i) {
    const std::string name = Name(*(*tutorial->tutorPuzzles)[i]);
    SCOPED_TRACE(name);
    engine::HeadlessHarness harness;
    puzzle_test::TestConfig config;  // the drag's 10 degrees per world unit
    puzzle_test::LinksRecorder links;
    const engine::Camera& camera = *puzzle_test::AddMainCamera(harness.GetEngine()).GetComponent<engine::Camera>();
    const shipped_test::OpenedPuzzle opened = shipped_test::OpenShippedPuzzle(harness.GetEngine(), name);
    ASSERT_TRUE(opened.prismora);
    const std::shared_ptr<game::ShippedPuzzle>& shipped = opened.shipped;
    game::Prismora* prismora = opened.prismora;
    int solves = 0;
    prismora->EventOnPuzzleSolve.Add([&](const std::shared_ptr<game::PrismoraInfo>&, bool, uint8_t) { ++solves; });
    ASSERT_TRUE(prismora->Init(shipped->info, 0, 0, false, i + 1));
    harness.StepSeconds(3);  // the appearance ends at the lock's start pose; dragging is on from then
    ASSERT_EQ(solves, 0);

    puzzle_test::DragFromCentre(harness, camera, drags[i].refused, 30);  // changes nothing
    harness.StepSeconds(1.5);
    EXPECT_EQ(solves, 0);

    puzzle_test::DragFromCentre(harness, camera, drags[i].direction, drags[i].degrees);
    EXPECT_TRUE(harness.StepUntil([&] { return solves == 1; }, 90)) << "solved at the next check";
  }
}

}  // namespace

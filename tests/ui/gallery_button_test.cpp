// The puzzle button of the built template on its own: number, stars and best difficulty, the thumbnail
// made once, locks and clicks, hiding, and the new-solved effect played once when the tile shows again.
#include <gtest/gtest.h>

#include "engine/assets/template_document.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/ui_test_support.h"
#include "gallery_support.h"
#include "ui/puzzle_button_view.h"

namespace {

using gallery_test::GalleryFixture;

// Builds single puzzle buttons from the bundled template and checks them through their public
// fields, with no gallery around them. `MakeButton` puts each button under one shared holder that
// stands in for the menu screen, so switching the holder off and on drives what a button does when
// it reappears. Clicks collect in the fixture's list. The `Active` helpers read an object's own
// flag, not its parents', and count null as inactive.
bool Active(const engine::Component* component) { return component && component->GetGameObject().IsActiveSelf(); }
bool Active(const engine::GameObject* object) { return object && object->IsActiveSelf(); }

class GalleryButtonTest : public GalleryFixture {
 protected:
  game::PuzzleButtonView& MakeButton(int index, const std::string& puzzle = "cactus",
                                     const std::string& pack = "pack_1") {
    engine::Engine& engine = harness.GetEngine();
    // The first call makes the canvas and holder, later calls reuse them, so several buttons can
    // stand side by side in one test. Anchors from 0 to 1 with no extra size stretch the holder
    // over the whole canvas.
    if (!canvas) {
      canvas = &engine.CreateObject("Canvas").AddComponent<engine::Canvas>();
      holder = &engine.CreateObject("Screen", &canvas->GetTransform());
      engine::RectTransform::Place(*holder, {0, 0}, {1, 1}, {0, 0});
    }
    auto document = general->LoadAsset<engine::TemplateDocument>("PuzzleButtonView");
    engine::GameObject* copy = engine::Instantiate(engine, *document, &holder->GetTransform());
    // EXPECT, because GoogleTest's fatal ASSERT macros return void and cannot be used in a
    // function that returns a reference.
    EXPECT_NE(copy, nullptr);
    auto* button = copy->GetComponent<game::PuzzleButtonView>();
    EXPECT_NE(button, nullptr);
    button->Init(index, gallery_test::Puzzle(pack, puzzle), "",
                 [this](const auto& info, auto* view) { clicks.emplace_back(info->puzzleUID.Str(), view); });
    return *button;
  }
  std::vector<bool> Stars(const game::PuzzleButtonView& button) {
    std::vector<bool> lit;
    for (const auto& star : button.StarImages) lit.push_back(Active(star.Get()));
    return lit;
  }

  engine::Canvas* canvas = nullptr;
  engine::GameObject* holder = nullptr;
};

TEST_F(GalleryButtonTest, NumbersShowFromOneAndNestedButtonsShowNone) {
  game::PuzzleButtonView& first = MakeButton(0);
  EXPECT_EQ(first.NumberLabel->GetText(), "1");
  EXPECT_TRUE(Active(first.NumberLabel.Get()));
  EXPECT_EQ(first.Index(), 0);
  // Before the first solve the difficulty is -1, one below the lowest real value 0, so any solve
  // counts as an improvement.
  EXPECT_EQ(first.Difficulty(), -1);
  // Index -1 marks a button without a number, where index 0 shows "1".
  game::PuzzleButtonView& nested = MakeButton(-1);
  EXPECT_FALSE(Active(nested.NumberLabel.Get()));
  EXPECT_EQ(nested.Index(), -1);
  ASSERT_EQ(first.StarImages.size(), 3u);
  EXPECT_EQ(Stars(first), std::vector<bool>({false, false, false}));
}

TEST_F(GalleryButtonTest, StarsKeepTheBestDifficulty) {
  game::PuzzleButtonView& button = MakeButton(3);
  // The bonus sticker is switched on first, so that the solve has something to hide.
  button.SetBonusIcon(true);
  button.SetSolved(true, 2, true);
  EXPECT_TRUE(button.IsSolved);
  EXPECT_TRUE(button.IsNew);
  EXPECT_FALSE(Active(button.NumberLabel.Get()));
  EXPECT_FALSE(Active(button.ForBonusSticker.Get()));
  EXPECT_FALSE(Active(button.BackgroundImage.Get()));
  EXPECT_TRUE(Active(button.DifficultyImage.Get()));
  // Difficulty counts from 0 and lights one star more than its value: 2 lights three stars, and 1
  // lights two further down.
  EXPECT_EQ(Stars(button), std::vector<bool>({true, true, true}));
  // Cleared by hand, so the next check shows that a replay does not raise the flag again. The
  // replay's difficulty 0 is below the stored 2, which therefore stays.
  button.IsNew = false;
  button.SetSolved(true, 0, true);  // a replay: stars only
  EXPECT_FALSE(button.IsNew);
  EXPECT_EQ(button.Difficulty(), 2);
  EXPECT_EQ(Stars(button), std::vector<bool>({true, true, true}));

  game::PuzzleButtonView& other = MakeButton(4);
  other.SetSolved(true, 1, false);
  EXPECT_EQ(Stars(other), std::vector<bool>({true, true, false}));
  other.SetDifficultyStars(5);  // outside the stars: the difficulty rises, no star changes
  EXPECT_EQ(other.Difficulty(), 5);
  EXPECT_EQ(Stars(other), std::vector<bool>({true, true, false}));
}

TEST_F(GalleryButtonTest, TheThumbnailIsMadeOnceAndOnlyForASolvedPuzzle) {
  game::PuzzleButtonView& button = MakeButton(0);
  // Returns true just for the call that makes the thumbnail. An unsolved button gets false and no
  // child object.
  EXPECT_FALSE(button.CreatePuzzleObj());
  EXPECT_EQ(button.OpenStateView->GetTransform().ChildCount(), 0u);
  button.SetSolved(true, 0, false);
  EXPECT_TRUE(button.CreatePuzzleObj());
  EXPECT_FALSE(button.CreatePuzzleObj());
  // Still one child, so the second call added nothing.
  ASSERT_EQ(button.OpenStateView->GetTransform().ChildCount(), 1u);
  engine::GameObject& thumbnail = button.OpenStateView->GetTransform().GetChild(0)->GetGameObject();
  EXPECT_EQ(thumbnail.GetName(), "PuzzleObjImage");
  EXPECT_EQ(thumbnail.GetLayer(), game::PuzzleButtonView::kPuzzleObjLayer);
}

TEST_F(GalleryButtonTest, TheThumbnailWaitsForAMeshStillBeingDecoded) {
  // Both meshes are copied from pack_1's bundle, which lets the last line compare the result with
  // the original. The button's pack is "held", so its mesh comes from this bundle.
  const auto bundle = AddHeldBundle("held", {"kiwi", "corn"});
  game::PuzzleButtonView& button = MakeButton(0, "corn", "held");
  button.SetSolved(true, 0, false);
  // Asking twice shows that a waiting button can be asked again and again: it neither adds an
  // empty thumbnail nor marks it as created.
  for (int ask = 0; ask < 2; ++ask) {
    EXPECT_FALSE(button.CreatePuzzleObj());
    EXPECT_TRUE(button.IsWaitingForMesh());
    EXPECT_FALSE(button.IsPuzzleObjImageCreated);
    EXPECT_EQ(button.OpenStateView->GetTransform().ChildCount(), 0u);
  }
  // Runs the stored job on another thread and joins it, so the decode has finished before the next
  // ask.
  RunHeldDecode();
  EXPECT_TRUE(button.CreatePuzzleObj());
  EXPECT_FALSE(button.IsWaitingForMesh());
  ASSERT_EQ(button.OpenStateView->GetTransform().ChildCount(), 1u);
  const auto* filter =
      button.OpenStateView->GetTransform().GetChild(0)->GetGameObject().GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_NE(filter->GetMesh(), nullptr);
  // Compares pointers, not content: loading by name must give the very mesh the thumbnail uses,
  // not a second decoded copy.
  EXPECT_EQ(filter->GetMesh(), bundle->LoadAsset<engine::Mesh>("corn")) << "the worker's mesh, shared";
  EXPECT_EQ(filter->GetMesh()->VertexCount(), pack1->LoadAsset<engine::Mesh>("corn")->VertexCount());
}

TEST_F(GalleryButtonTest, ALockedTileTakesNoClicks) {
  game::PuzzleButtonView& button = MakeButton(0, "kiwi");
  // A frame runs before the button's centre is measured, so that the tap position is read from a
  // laid-out canvas.
  harness.StepFrame();
  const glm::vec2 centre =
      ui_test::WorldRect(static_cast<const engine::RectTransform&>(button.GetTransform())).Center();
  button.SetLock(true);
  EXPECT_TRUE(Active(button.LockStateView.Get()));
  EXPECT_FALSE(Active(button.OpenStateView.Get()));
  // Both taps go to the same point, so the lock alone makes the difference. The later count of 1
  // also shows that the blocked tap was not kept for afterwards.
  harness.Tap(centre);
  EXPECT_TRUE(clicks.empty());
  button.SetLock(false);
  EXPECT_FALSE(Active(button.LockStateView.Get()));
  EXPECT_TRUE(Active(button.OpenStateView.Get()));
  harness.Tap(centre);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first, "kiwi");
  EXPECT_EQ(clicks[0].second, &button);
}

TEST_F(GalleryButtonTest, AHiddenTileShowsAgainAndANewSolveIsPlayedOnce) {
  game::PuzzleButtonView& button = MakeButton(0);
  button.SetHide(true);
  EXPECT_TRUE(button.IsHidden);
  EXPECT_EQ(button.Group->GetAlpha(), 0);
  EXPECT_FALSE(button.Group->BlocksRaycasts());
  // The solve arrives while the parent is inactive, so the new flag must wait. Switching the
  // holder on again then ends the hiding and uses up the flag.
  holder->SetActive(false);  // the menu hides while the puzzle is played
  button.SetSolved(true, 1, true);
  EXPECT_TRUE(button.IsNew);
  holder->SetActive(true);
  EXPECT_FALSE(button.IsHidden);
  EXPECT_EQ(button.Group->GetAlpha(), 1);
  EXPECT_TRUE(button.Group->BlocksRaycasts());
  EXPECT_FALSE(button.IsNew) << "the effect was asked for";
  holder->SetActive(false);
  // The puzzle is already solved, so the same arguments no longer make it new, yet the difficulty
  // still rises from 1 to 2.
  button.SetSolved(true, 2, true);  // solved again: not new
  EXPECT_FALSE(button.IsNew);
  holder->SetActive(true);
  EXPECT_EQ(button.Difficulty(), 2);
}

}  // namespace

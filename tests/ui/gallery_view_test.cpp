// The gallery built over a catalogue: which packs get views, numbering and pack names, titles,
// progress and locks, the nested pack's card and its opening by rewarded ads, lazy thumbnails, the
// solved states of the stored progress and the look-ups.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log/log_capture.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "gallery_support.h"
#include "ui/gallery_messages.h"
#include "ui/nested_pack.h"

namespace {

using gallery_test::GalleryFixture;
using gallery_test::kPack1Puzzles;
using gallery_test::PackDesc;

// A null pointer counts as inactive, so a reference that holds nothing reads like a hidden object
// and the checks need no separate null test. It is the object's own flag that is read, so an
// inactive parent does not change the answer.
bool Active(const engine::Component* component) { return component && component->GetGameObject().IsActiveSelf(); }
bool Active(const engine::GameObject* object) { return object && object->IsActiveSelf(); }

// Looks below the button's open-state view for a child with the name the production class gives
// its thumbnails. Null stands for both a button without an open view and a view in which no
// thumbnail has been made yet.
engine::GameObject* Thumbnail(const game::PuzzleButtonView& button) {
  engine::GameObject* open = button.OpenStateView.Get();
  if (!open) return nullptr;
  engine::Transform* found = open->GetTransform().Find(game::PuzzleButtonView::kPuzzleObjName);
  return found ? &found->GetGameObject() : nullptr;
}

// Counts the pack's buttons that hold a thumbnail at this moment. The tests call it after each
// frame and compare neighbouring counts, which is how they see the pace at which thumbnails
// appear. Empty references in the map count as zero.
int Thumbnails(game::PackViewContainer& view) {
  int count = 0;
  for (const auto& [uid, ref] : view.PuzzleViews) count += ref && Thumbnail(*ref.Get()) ? 1 : 0;
  return count;
}

using GalleryViewTest = GalleryFixture;

// The four packs are chosen so that the two without a view stand between the two with one. A
// numbering that counted the closed or the nested pack would give pack_1's first puzzle 8 or 10
// instead of 6.
TEST_F(GalleryViewTest, ShownPacksGetViewsNumberedAcrossTheGalleryInRowsOfTwo) {
  AddPack({.uid = "pack_0", .puzzles = 5});
  AddPack({.uid = "closed", .puzzles = 2, .playCond = game::PuzzlePlayConditions::NOT_AVAILABLE});
  AddPack({.uid = "bonus", .puzzles = 2, .isNested = true});
  AddPack({.uid = "pack_1", .puzzles = 3, .needToUnlock = 2});
  // Capturing starts before the gallery is built, because the warning about the missing title,
  // counted further down, belongs to the build.
  engine::LogCapture log;
  BuildGallery();

  // An assertion rather than an expectation, since the next lines index the first two entries.
  ASSERT_EQ(gallery->PackViews.Count(), 2u) << "not available and nested packs get no view of their own";
  EXPECT_EQ(gallery->PackViews.Entries()[0].first, "pack_0");
  EXPECT_EQ(gallery->PackViews.Entries()[1].first, "pack_1");
  EXPECT_EQ(gallery->PacksContainer->ChildCount(), 2u);

  struct Expected {
    const char* pack;
    const char* puzzle;
    const char* number;
    const char* packName;
  };
  // Numbers run on from pack to pack: five puzzles in pack_0 take 1 to 5, so pack_1_0 shows 6 and
  // pack_1_2 shows 8. The pack name is expected on the first and fourth puzzles of pack_0, and is
  // empty on its fifth and on those of pack_1.
  const Expected expected[] = {
      {"pack_0", "pack_0_0", "1", "pack_0"}, {"pack_0", "pack_0_3", "4", "pack_0"}, {"pack_0", "pack_0_4", "5", ""},
      {"pack_1", "pack_1_0", "6", ""},       {"pack_1", "pack_1_2", "8", ""},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.puzzle);
    game::PuzzleButtonView& button = Button(e.pack, e.puzzle);
    EXPECT_EQ(button.NumberLabel->GetText(), e.number);
    EXPECT_EQ(button.PackName(), e.packName);
    // The level number counts from zero while the label counts from one, so the label "6" goes
    // with level 5.
    EXPECT_EQ(gallery->GetPuzzleLevelNum(e.pack, e.puzzle), std::stoi(e.number) - 1);
    // Despite its name, the look-up is expected to return the button of the very puzzle it is
    // given.
    EXPECT_EQ(gallery->GetNextPuzzleButtonView(*gallery_test::Puzzle(e.pack, e.puzzle)), &button);
  }
  // A look-up that finds nothing answers -1, whether the puzzle belongs to another pack or the
  // pack has no view.
  EXPECT_EQ(gallery->GetPuzzleLevelNum("pack_1", "pack_0_0"), -1) << "another pack's puzzle";
  EXPECT_EQ(gallery->GetPuzzleLevelNum("closed", "closed_0"), -1);
  EXPECT_EQ(gallery->GetNextPuzzleButtonView(*gallery_test::Puzzle("pack_1", "pack_0_0")), nullptr)
      << "the pack UID must match too";

  // Rows of two, spacing 52, in the pack's rows container.
  engine::Transform& rows = *View("pack_0").PacksContainer.Get();
  ASSERT_EQ(rows.ChildCount(), 3u);
  // Five puzzles in rows of two make rows of 2, 2 and 1, so only the last row is short.
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(rows.GetChild(r)->GetGameObject().GetName(), "Row");
    EXPECT_EQ(rows.GetChild(r)->ChildCount(), r < 2 ? 2u : 1u);
    auto* layout = rows.GetChild(r)->GetGameObject().GetComponent<engine::HorizontalLayoutGroup>();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->Spacing(), 52);
    EXPECT_FALSE(layout->ChildForceExpandWidth());
    EXPECT_FALSE(layout->ChildForceExpandHeight());
  }

  // The first pack has no title; later packs do, with the pack's name.
  EXPECT_FALSE(Active(View("pack_0").TitleContainer.Get()));
  EXPECT_TRUE(Active(View("pack_0").TitleContainerEmpty.Get()));
  EXPECT_TRUE(Active(View("pack_1").TitleContainer.Get()));
  EXPECT_FALSE(Active(View("pack_1").TitleContainerEmpty.Get()));
  EXPECT_EQ(View("pack_1").TitleLabel->GetText(), "") << "not in the table: empty, never the id";
  size_t warnings = 0;
  // Only warnings that name this string id are counted, so other messages of the build do not
  // disturb the result. Exactly one is wanted: none would hide the missing text, and more would
  // mean the same gap is reported repeatedly.
  for (const engine::LogEntry& entry : log.Entries()) {
    warnings += entry.level == engine::LogLevel::WARNING && entry.text.find("SID_pack_1") != std::string::npos;
  }
  EXPECT_EQ(warnings, 1u) << "one warning for the missing title";

  // A language switch puts the new table's texts on the titles and the unlock labels at once.
  game::LocaleManager& locale = game::LocaleManager::Instance();
  // The whole table is replaced before the event is invoked, so that whatever refreshes on the
  // event already finds the new texts.
  locale.CurrentLocaleDictionary = std::make_shared<std::unordered_map<std::string, std::string>>(
      std::unordered_map<std::string, std::string>{{"SID_pack_1", "Сад"}, {"SID_COMPLETE_TO_PROGRESS", "Ещё {0}"}});
  locale.OnLanguageChanged.Invoke();
  EXPECT_EQ(View("pack_1").TitleLabel->GetText(), "Сад");
  // Just the fixed words before the {0} placeholder are compared; the number put in its place is
  // covered by the progress test.
  EXPECT_TRUE(View("pack_1").ProgressExplainLabel->GetText().starts_with("Ещё "))
      << View("pack_1").ProgressExplainLabel->GetText();

  // A click hands the puzzle and its button to the callback.
  Button("pack_0", "pack_0_1").ClickTarget->Press();
  // The size is asserted first because the next two lines read the first recorded click.
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].first, "pack_0_1");
  EXPECT_EQ(clicks[0].second, &Button("pack_0", "pack_0_1"));
}

// The three cases cover a pack below its count, one above it and one that needs nothing. With 3 of
// 10 solved, 7 are left to solve; with 12 of 10 the label and the slider stop at 10; with 0 of 0
// the pack is open from the start.
TEST_F(GalleryViewTest, ProgressNeverShowsMoreThanNeededAndOpensWithTheCount) {
  struct Case {
    int solved;
    uint32_t need;
    const char* label;
    bool locked;
    const char* explain;  // null: hidden
  };
  const Case cases[] = {
      {3, 10, "3/10", true, "Solve 7 more to open"},
      {12, 10, "10/10", false, nullptr},
      {0, 0, "0/0", false, nullptr},
  };
  // These are the UIDs AddPack gives to the twelve puzzles of pack_0. Each case stores the first
  // c.solved of them.
  std::vector<std::string> solved;
  solved.reserve(12);
  for (int i = 0; i < 12; ++i) solved.push_back("pack_0_" + std::to_string(i));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The framework has already called SetUp once for the test; calling it again gives each case
    // its own fixture state. The catalogue is then cleared so that it holds just the two packs
    // added below.
    SetUp();
    packs->Clear();
    AddPack({.uid = "pack_0", .puzzles = 12});
    AddPack({.uid = "pack_1", .puzzles = 3, .needToUnlock = c.need});
    StoreSolved("pack_0", std::vector<std::string>(solved.begin(), solved.begin() + c.solved));
    BuildGallery();
    game::PackViewContainer& view = View("pack_1");
    EXPECT_EQ(view.ProgressLabel->GetText(), c.label);
    EXPECT_EQ(view.ProgressSlider->MaxValue(), static_cast<float>(c.need));
    // The slider works in solved puzzles, not in a fraction: its maximum is the needed count and
    // its value is capped there, so 12 solved of 10 needed gives 10.
    EXPECT_EQ(view.ProgressSlider->Value(), static_cast<float>(std::min<int>(c.solved, c.need)));
    EXPECT_EQ(Active(view.ProgressExplainLabel.Get()), c.explain != nullptr);
    if (c.explain) {
      EXPECT_EQ(view.ProgressExplainLabel->GetText(), c.explain);
    }
    EXPECT_EQ(view.ProgressLabel->GetColor() == view.OpenedColor, !c.locked);
    // Locking shows in three places that must agree on each button: the click target is disabled,
    // the lock view is on and the open view is off. An open pack has all three the other way
    // round.
    for (const auto& [uid, ref] : view.PuzzleViews) {
      EXPECT_EQ(ref->ClickTarget->IsEnabled(), !c.locked) << uid;
      EXPECT_EQ(Active(ref->LockStateView.Get()), c.locked) << uid;
      EXPECT_EQ(Active(ref->OpenStateView.Get()), !c.locked) << uid;
    }
    for (const auto& [uid, ref] : View("pack_0").PuzzleViews) EXPECT_TRUE(ref->ClickTarget->IsEnabled()) << uid;
    // Switches off the whole tree of this case's gallery, from its root down, so that it does not
    // stay active next to the gallery of the next case.
    gallery->GetGameObject().GetTransform().Root().GetGameObject().SetActive(false);
  }
}

TEST_F(GalleryViewTest, TheSolveThatReachesTheCountUnlocksTheNextPack) {
  AddPack({.uid = "pack_0", .puzzles = 4});
  AddPack({.uid = "pack_1", .puzzles = 2, .needToUnlock = 3});
  StoreSolved("pack_0", {"pack_0_0", "pack_0_1"});
  BuildGallery();
  // The stored solves reach the buttons through this routine, not through BuildGallery. The checks
  // follow without a stepped frame, so the solved states must be set by the time StartRoutine
  // returns.
  gallery->StartRoutine(gallery->UpdateAllSolvedPuzzles());
  EXPECT_TRUE(Button("pack_0", "pack_0_1").IsSolved);
  EXPECT_FALSE(Button("pack_1", "pack_1_0").ClickTarget->IsEnabled());
  EXPECT_EQ(View("pack_1").ProgressLabel->GetText(), "2/3");
  EXPECT_EQ(View("pack_1").ProgressExplainLabel->GetText(), "Solve 1 more to open");

  // The solve is saved to the user's progress before the gallery is told, so that the count shown
  // on pack_1 can include it: two stored solves and this one make 3/3, which is exactly the
  // threshold.
  game::Game::Instance().SaveSolvedPuzzle(*(*Pack("pack_0").puzzles)[2], 1);
  gallery->SetPuzzleSolved("pack_0", "pack_0_2", 1);
  EXPECT_TRUE(Button("pack_0", "pack_0_2").IsSolved);
  EXPECT_TRUE(Button("pack_0", "pack_0_2").IsNew);
  EXPECT_EQ(Button("pack_0", "pack_0_2").Difficulty(), 1);
  EXPECT_EQ(View("pack_1").ProgressLabel->GetText(), "3/3");
  EXPECT_FALSE(Active(View("pack_1").ProgressExplainLabel.Get()));
  EXPECT_TRUE(Button("pack_1", "pack_1_0").ClickTarget->IsEnabled());
  EXPECT_TRUE(Button("pack_1", "pack_1_1").ClickTarget->IsEnabled());
}

TEST_F(GalleryViewTest, StoredSolvesWithoutViewOrButtonAreLoggedAndSkipped) {
  AddPack({.uid = "pack_0", .puzzles = 2});
  AddPack({.uid = "gone", .puzzles = 1, .playCond = game::PuzzlePlayConditions::NOT_AVAILABLE});
  // The pack has a record in the store but gets no view, since it is not available. This is the
  // case of a missing container.
  StoreSolved("gone", {"gone_0"});
  // A record with many entries that have no button (a damaged or hostile store) logs a few lines, not one each.
  std::vector<std::string> solved = {"pack_0_1", "renamed"};
  for (int i = 0; i < 500; ++i) solved.push_back("unknown_" + std::to_string(i));
  StoreSolved("pack_0", solved);
  BuildGallery();
  // Capturing starts after the build, so the limit of ten entries below applies to the routine
  // that loads the solves and not to messages of the build.
  engine::LogCapture log;
  gallery->StartRoutine(gallery->UpdateAllSolvedPuzzles());
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, game::gallery_messages::ContainerMissing("gone")));
  // The line above takes the text from the same function the production code can use, so this one
  // pins down the wording itself.
  EXPECT_EQ(game::gallery_messages::ContainerMissing("gone"), "OOPS! Cant find gone container!");
  // "renamed" stands ahead of the 500 unknown names in the record, so its message is expected
  // among the few that are written out.
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "LOADING SOLVED: renamed is null in pack_0 pack!"));
  EXPECT_TRUE(Button("pack_0", "pack_0_1").IsSolved);
  EXPECT_FALSE(Button("pack_0", "pack_0_0").IsSolved);
  // The two records hold 501 names without a button and one pack without a view. A log line for
  // each would give more than 500 entries.
  EXPECT_LE(log.Entries().size(), 10u);
}

TEST_F(GalleryViewTest, TheNestedCardStandsAQuarterOfThePuzzlesDownTheRows) {
  struct Case {
    int puzzles;
    int position;
  };
  // The card's index among the rows is the number of puzzles divided by four, rounded down: 10 / 4
  // gives 2, and 3 / 4 gives 0, which puts the card at the very top.
  for (const Case c : {Case{10, 2}, Case{3, 0}}) {
    SCOPED_TRACE(c.puzzles);
    SetUp();
    packs->Clear();
    AddPack({.uid = "pack_0", .puzzles = c.puzzles, .nestedPack = "bonus"});
    AddPack({.uid = "bonus", .puzzles = 4, .needToUnlock = 3, .isNested = true});
    BuildGallery();
    game::PackViewContainer& view = View("pack_0");
    ASSERT_TRUE(view.NestedCard);
    EXPECT_EQ(view.NestedCard->GetTransform().GetSiblingIndex(), c.position);
    EXPECT_EQ(view.NestedCard->ProgressLabel->GetText(), "0/3");
    EXPECT_EQ(view.NestedCard->Label->GetText(), "Sweets");
    // Until the pack is opened the map of nested buttons does not exist at all; it is null rather
    // than empty, and other tests use that to tell the two states apart.
    EXPECT_EQ(view.NestedPuzzleViews, nullptr);
    EXPECT_FALSE(gallery->PackViews.ContainsKey("bonus"));
    // Its progress record now exists in memory (stored with the first ad).
    EXPECT_NE(game::Game::Instance().UserProgress()->GetPackProgress("bonus"), nullptr);
    EXPECT_FALSE(store.Has("bonus"));
    gallery->GetGameObject().GetTransform().Root().GetGameObject().SetActive(false);
  }
}

TEST_F(GalleryViewTest, AMissingNestedPackIsLoggedAndShowsNoCard) {
  AddPack({.uid = "pack_0", .puzzles = 4, .nestedPack = "nowhere"});
  engine::LogCapture log;
  BuildGallery();
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, game::gallery_messages::NestedPackNotFound("nowhere", "pack_0")));
  EXPECT_FALSE(View("pack_0").NestedCard);
  // Four puzzles fill two rows, so a third child would be a card or some leftover of one.
  EXPECT_EQ(View("pack_0").PacksContainer->ChildCount(), 2u);
}

// Walks the card through its whole life: two ads that end without a reward, two that are counted,
// and the third that swaps the card for the nested pack's own rows.
TEST_F(GalleryViewTest, ThreeRewardedAdsOpenTheNestedPackAndNothingElseCounts) {
  AddPack({.uid = "pack_0", .puzzles = 8, .nestedPack = "bonus"});
  AddPack({.uid = "bonus", .puzzles = 3, .needToUnlock = 3, .isNested = true});
  BuildGallery();
  game::NestedPack* card = View("pack_0").NestedCard.Get();
  ASSERT_NE(card, nullptr);
  engine::Button& ad = *card->AdButton.Get();

  // The handler is called directly here, while the rewarded rounds below go through the button.
  // Both ways must end in the same request.
  card->OnAdClick();
  EXPECT_FALSE(ad.Interactable()) << "one request at a time";
  card->OnAdCancelled();  // the ad could not be shown
  EXPECT_TRUE(ad.Interactable());
  card->OnAdClick();
  // An ad that finishes without a reward frees the button just like a cancelled one, but leaves
  // the count at 0/3 and writes nothing to the store.
  card->OnFinishAds(false, nullptr);  // closed before its reward
  EXPECT_TRUE(ad.Interactable());
  EXPECT_EQ(card->ProgressLabel->GetText(), "0/3");
  EXPECT_FALSE(store.Has("bonus"));

  engine::LogCapture log;
  for (const char* shown : {"1/3", "2/3"}) {
    ad.Press();
    card->OnFinishAds(true, nullptr);
    EXPECT_EQ(card->ProgressLabel->GetText(), shown);
    EXPECT_TRUE(ad.Interactable());
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "On Nested Ad Finish"));
  // The comparison is of the exact stored text, so the field names, their order and the empty
  // puzzle list are all part of what is checked. The restart test builds its records in this same
  // form.
  EXPECT_EQ(store.GetString("bonus"), R"({"packUID":"bonus","puzzles":[],"adsWatched":2})");

  ad.Press();
  card->OnFinishAds(true, nullptr);
  game::PackViewContainer& view = View("pack_0");
  ASSERT_NE(view.NestedPuzzleViews, nullptr);
  EXPECT_EQ(view.NestedPuzzleViews->Count(), 3u);
  // The nested buttons are in the outer pack's map as well as in their own: 8 puzzles of pack_0
  // and 3 of bonus make 11. That is why Button("pack_0", "bonus_0") finds them below.
  EXPECT_EQ(view.PuzzleViews.Count(), 11u);
  // A frame is stepped before the card and the rows are looked at, so that the removed card has
  // left the container when its children are counted.
  harness.StepFrame();
  EXPECT_FALSE(view.NestedCard) << "the card is gone";
  // The nested rows stand where the card stood.
  engine::Transform& rows = *view.PacksContainer.Get();
  // The nested pack's name heads its rows.
  ASSERT_EQ(rows.ChildCount(), 7u);
  // Expected order of the seven children: two rows of pack_0, the nested title, two nested rows (2
  // and 1 puzzles), then the last two rows of pack_0. The card stood at 8 / 4 = 2, which is where
  // the title is now.
  EXPECT_EQ(rows.GetChild(2)->GetGameObject().GetName(), game::PackViewContainer::kNestedTitleName);
  EXPECT_EQ(view.NestedTitleLabel.Get(), rows.GetChild(2)->GetGameObject().GetComponent<engine::Text>());
  EXPECT_EQ(&Button("pack_0", "bonus_0").GetTransform().GetParent()->GetGameObject(),
            &rows.GetChild(3)->GetGameObject());
  EXPECT_EQ(&Button("pack_0", "bonus_2").GetTransform().GetParent()->GetGameObject(),
            &rows.GetChild(4)->GetGameObject());
  EXPECT_EQ(&Button("pack_0", "pack_0_4").GetTransform().GetParent()->GetGameObject(),
            &rows.GetChild(5)->GetGameObject());
  int ordinal = 0;
  // The loop relies on the map giving the puzzles in the order of the pack, since the ordinal is
  // simply counted up along the way.
  for (const auto& [uid, ref] : *view.NestedPuzzleViews) {
    EXPECT_TRUE(ref->ClickTarget->IsEnabled()) << uid;
    EXPECT_TRUE(Active(ref->ForBonusSticker.Get())) << uid;
    EXPECT_TRUE(Active(ref->NumberLabel.Get())) << uid << ": a tile is never blank";
    EXPECT_EQ(ref->NumberLabel->GetText(), std::to_string(++ordinal)) << "numbered within the bonus pack";
    // Nested puzzles take no place in the gallery's own numbering. The -1 here matches the level
    // number the gallery returns for them further down.
    EXPECT_EQ(ref->Index(), -1);
  }
  // The hidden view lets look-ups by the nested pack's UID reach its buttons.
  ASSERT_TRUE(gallery->PackViews.ContainsKey("bonus"));
  EXPECT_FALSE(View("bonus").GetGameObject().IsActiveSelf());
  EXPECT_EQ(gallery->GetPuzzleLevelNum("bonus", "bonus_1"), -1);
  EXPECT_EQ(gallery->GetNextPuzzleButtonView(*gallery_test::Puzzle("bonus", "bonus_1")), &Button("pack_0", "bonus_1"));
  // Called with the nested pack's UID, yet the effect is checked on the button reached through
  // pack_0: both views share one button. Solving it also takes the bonus sticker away.
  gallery->SetPuzzleSolved("bonus", "bonus_1", 2);
  EXPECT_TRUE(Button("pack_0", "bonus_1").IsSolved);
  EXPECT_FALSE(Active(Button("pack_0", "bonus_1").ForBonusSticker.Get()));
  // Nested buttons are never locked again.
  view.UpdateAndUnlockIfNeed();
  EXPECT_TRUE(Button("pack_0", "bonus_0").ClickTarget->IsEnabled());
}

TEST_F(GalleryViewTest, TheWatchedCountStandsAfterARestart) {
  struct Case {
    uint32_t need;
    int stored;  // adsWatched in the store, -1 for no record
    bool open;
  };
  // The pack is open once the stored count has reached the need: 2 of 3 keeps the card, 3 of 3
  // opens without another ad, and a need of 0 opens even with no record at all.
  for (const Case c : {Case{3, 2, false}, Case{3, 3, true}, Case{0, -1, true}}) {
    SCOPED_TRACE(testing::Message() << c.need << " " << c.stored);
    SetUp();
    packs->Clear();
    AddPack({.uid = "pack_0", .puzzles = 4, .nestedPack = "bonus"});
    AddPack({.uid = "bonus", .puzzles = 2, .needToUnlock = c.need, .isNested = true});
    // Makes sure that no record from the case before is left, which the case without a record
    // depends on.
    store.Delete("bonus");
    if (c.stored >= 0) {
      store.SetString("bonus", R"({"packUID":"bonus","puzzles":[],"adsWatched":)" + std::to_string(c.stored) + "}");
    }
    BuildGallery();
    game::PackViewContainer& view = View("pack_0");
    // The card and the nested buttons exclude each other: one of them must be there and the other
    // must not.
    EXPECT_EQ(static_cast<bool>(view.NestedCard), !c.open);
    EXPECT_EQ(view.NestedPuzzleViews != nullptr, c.open);
    EXPECT_EQ(gallery->PackViews.ContainsKey("bonus"), c.open);
    if (!c.open) {
      EXPECT_EQ(view.NestedCard->ProgressLabel->GetText(), "2/3");
    }
    gallery->GetGameObject().GetTransform().Root().GetGameObject().SetActive(false);
  }
}

TEST_F(GalleryViewTest, ThumbnailsAreMadeForVisiblePackViewsOnlyOnePerFrame) {
  // Five rows of pack_0 fill the 1400-tall list; the pack after it starts below.
  AddPack({.uid = "pack_0",
           .puzzlePack = "pack_1",
           .names = std::vector<std::string>(kPack1Puzzles.begin(), kPack1Puzzles.begin() + 10)});
  AddPack({.uid = "later", .puzzlePack = "pack_1", .names = {"hibiscus", "kiwi"}});
  StoreSolved("pack_0", {"sunflower", "cactus", "grapes"});
  StoreSolved("later", {"kiwi"});
  BuildGallery();
  gallery->StartRoutine(gallery->UpdateAllSolvedPuzzles());
  game::PackViewContainer& first = View("pack_0");
  game::PackViewContainer& second = View("later");
  EXPECT_TRUE(Button("pack_0", "grapes").IsSolved);
  EXPECT_TRUE(Button("later", "kiwi").IsSolved);
  EXPECT_EQ(Thumbnails(first), 0) << "the first pass makes none: the probes are not ready";

  // The count is taken after each of six frames. Three solved puzzles need three frames at one per
  // frame, so the last count must be 3 and no step may be larger than 1.
  std::vector<int> made;
  for (int frame = 0; frame < 6; ++frame) {
    harness.StepFrame();
    made.push_back(Thumbnails(first));
  }
  EXPECT_TRUE(first.IsVisible);
  EXPECT_FALSE(second.IsVisible);
  EXPECT_EQ(made.back(), 3);
  for (size_t i = 1; i < made.size(); ++i) EXPECT_LE(made[i] - made[i - 1], 1) << "frame " << i;
  EXPECT_EQ(Thumbnails(second), 0) << "off screen";

  // The thumbnail: the puzzle's mesh with the tile's material, drawn by the interface in the tile.
  engine::GameObject* thumbnail = Thumbnail(Button("pack_0", "cactus"));
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->GetComponent<engine::MeshFilter>()->GetMesh(), pack1->LoadAsset<engine::Mesh>("cactus"));
  EXPECT_EQ(thumbnail->GetComponent<engine::MeshRenderer>()->SharedMaterial(), Button("pack_0", "cactus").ObjMaterial);
  // Without this check the comparison above would also hold if both materials were null.
  EXPECT_NE(Button("pack_0", "cactus").ObjMaterial, nullptr);
  EXPECT_EQ(thumbnail->GetTransform().LocalScale(), glm::vec3(41));
  EXPECT_EQ(thumbnail->GetTransform().LocalPosition(), glm::vec3(0, 10, -0.1f));
  // Having the objects in place is not enough: the thumbnail must also be among those the
  // interface drew in the last frame.
  const auto& drawn = engine::UiSystem::Of(harness.GetEngine()).DrawList().drawnObjects;
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), thumbnail), drawn.end());

  // Solving in a visible pack makes the thumbnail at once.
  gallery->SetPuzzleSolved("pack_0", "corn", 0);
  EXPECT_NE(Thumbnail(Button("pack_0", "corn")), nullptr);
  // Solving in a pack off screen waits until it comes into view.
  gallery->SetPuzzleSolved("later", "hibiscus", 0);
  EXPECT_EQ(Thumbnails(second), 0);
  // Zero is the far end of the list, where the second pack stands. Four frames are enough for it
  // to come into view and for its two thumbnails, the stored kiwi and the new hibiscus.
  scroll->SetVerticalNormalizedPosition(0);
  harness.StepFrames(4);
  EXPECT_TRUE(second.IsVisible);
  EXPECT_EQ(Thumbnails(second), 2);
  // Three stored solves and corn make four; the walk started by scrolling leaves that count as it
  // was.
  EXPECT_EQ(Thumbnails(first), 4) << "and nothing was made twice";
}

TEST_F(GalleryViewTest, AWalkWaitsForMeshesStillBeingDecodedThenGoesOnOnePerFrame) {
  const std::vector<std::string> names(kPack1Puzzles.begin(), kPack1Puzzles.begin() + 4);
  // The meshes of this bundle stay undecoded until RunHeldDecode is called, so the test decides
  // when the wait ends.
  AddHeldBundle("held", names);
  AddPack({.uid = "pack_0", .puzzlePack = "held", .names = names});
  StoreSolved("pack_0", {names[0], names[1], names[2]});
  BuildGallery();
  gallery->StartRoutine(gallery->UpdateAllSolvedPuzzles());
  game::PackViewContainer& view = View("pack_0");
  // Five frames would be enough for the three stored thumbnails if the meshes were ready, so a
  // count of zero shows that the walk is waiting and has not merely been slow.
  harness.StepFrames(5);
  EXPECT_TRUE(view.IsVisible);
  EXPECT_EQ(Thumbnails(view), 0) << "no mesh is decoded on the main thread for a thumbnail";
  EXPECT_TRUE(Button("pack_0", names[0]).IsWaitingForMesh());
  // A solve on screen while its mesh waits: nothing at once, a second walk for it.
  gallery->SetPuzzleSolved("pack_0", names[3], 0);
  harness.StepFrame();
  EXPECT_EQ(Thumbnails(view), 0);

  RunHeldDecode();
  // The first count is taken before a frame is stepped, so that the very first frame after
  // decoding is also held to one thumbnail.
  std::vector<int> made = {Thumbnails(view)};
  for (int frame = 0; frame < 8; ++frame) {
    harness.StepFrame();
    made.push_back(Thumbnails(view));
  }
  EXPECT_EQ(made.back(), 4);
  for (size_t i = 1; i < made.size(); ++i) EXPECT_LE(made[i] - made[i - 1], 1) << "two walks, still one a frame";
}

}  // namespace

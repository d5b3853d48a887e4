// Progress in the preferences store: the stored forms, PackToSave, the lazy solved count, loading at
// start-up (packs no longer in the catalogue, damaged records).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "content/config_manager.h"
#include "core/save_controller.h"
#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "engine/platform/preferences.h"
#include "engine/testing/temp_dir.h"
#include "game/game.h"

namespace game {
namespace {

std::shared_ptr<PrismoraInfo> Puzzle(const std::string& pack, const std::string& uid) {
  auto puzzle = std::make_shared<PrismoraInfo>();
  puzzle->packUID = pack;
  puzzle->puzzleUID = uid;
  puzzle->playCond = PuzzlePlayConditions::FREE;
  return puzzle;
}

// The order of declaration matters: the store's file lies in `dir` and the controller works on
// `store`, so each is destroyed before what it uses. `progress` is the view in memory that solves
// are recorded in before they reach the store.
class StoreTest : public ::testing::Test {
 protected:
  engine::testing::TempDir dir{"prismora-progress"};
  engine::Preferences store{dir.Path() / "prefs.sqlite"};
  SaveController save{store};
  UserProgress progress;
};

TEST_F(StoreTest, ProfileIsStoredAsJsonAndReadBack) {
  EXPECT_EQ(save.LoadUserProfileData(), nullptr) << "absent";
  store.SetString(SaveController::USER_PROFILE_DATA, "");
  EXPECT_EQ(save.LoadUserProfileData(), nullptr) << "empty";
  // A default-made SharedString is written as an empty JSON string, not as null or a missing
  // field.
  ASSERT_TRUE(save.SaveUserProfileData(UserProfileData(0, engine::SharedString())));
  EXPECT_EQ(store.GetString("USER_PROFILE_DATA"), R"({"id":0,"password":""})");
  auto profile = save.LoadUserProfileData();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->id, 0);
  EXPECT_EQ(profile->password, "");
}

TEST_F(StoreTest, SolvesCreateAndUpdateThePackRecord) {
  struct Step {
    const char* puzzle;
    uint8_t difficulty;
    const char* packToSave;
    bool isNew;
    const char* stored;  // what "pack_1" holds afterwards
  };
  // The steps build on each other: each expected text includes the solves before it, so they
  // cannot be reordered. Replaying "fox" changes its entry in place and keeps its position in the
  // list.
  const Step steps[] = {
      {"fox", 1, nullptr, true,
       R"({"packUID":"pack_1","puzzles":[{"puzzleUID":"fox","difficulty":1}],"adsWatched":0})"},
      {"cat", 2, "", true,
       R"({"packUID":"pack_1","puzzles":[{"puzzleUID":"fox","difficulty":1},{"puzzleUID":"cat","difficulty":2}],)"
       R"("adsWatched":0})"},
      // The latest solve wins, easier or harder; the entry is not new.
      {"fox", 0, nullptr, false,
       R"({"packUID":"pack_1","puzzles":[{"puzzleUID":"fox","difficulty":0},{"puzzleUID":"cat","difficulty":2}],)"
       R"("adsWatched":0})"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.puzzle);
    // An unset and an empty pack name mean the same here: the record goes under the puzzle's own
    // pack. The result tells whether the puzzle was new to that pack, which is what a count of
    // solved puzzles needs.
    EXPECT_EQ(save.SaveSolvedPuzzle(progress, *Puzzle("pack_1", step.puzzle), step.difficulty,
                                    step.packToSave ? engine::SharedString(step.packToSave) : engine::SharedString()),
              step.isNew);
    EXPECT_EQ(store.GetString("pack_1"), step.stored);
  }
  EXPECT_EQ(progress.packs->Count(), 1);
}

TEST_F(StoreTest, PackToSaveNamesTheRecord) {
  // The given name becomes both the key and the packUID inside the record, and the puzzle's own
  // pack gets no record at all.
  EXPECT_TRUE(save.SaveSolvedPuzzle(progress, *Puzzle("pack_1", "apple"), 0, "pack_0"));
  EXPECT_FALSE(store.Has("pack_1"));
  EXPECT_EQ(store.GetString("pack_0"),
            R"({"packUID":"pack_0","puzzles":[{"puzzleUID":"apple","difficulty":0}],"adsWatched":0})");
}

TEST_F(StoreTest, WatchedAdsCountUp) {
  // Without a pack there is nothing to count, and the answer is 0.
  EXPECT_EQ(save.SaveWatchedAds(nullptr), 0);
  // This record is not part of `progress`, so saving works on the object it is given. Its list of
  // puzzles is never set, and it is still stored as an empty array.
  auto nested = std::make_shared<PackProgress>();
  nested->packUID = "pack_1_bonus";
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(save.SaveWatchedAds(nested), i);
  EXPECT_EQ(store.GetString("pack_1_bonus"), R"({"packUID":"pack_1_bonus","puzzles":[],"adsWatched":5})");
}

TEST_F(StoreTest, DamagedRecordsAreSkippedAndKeptForSupport) {
  // Four kinds of damage: JSON cut short, text that is no JSON, a string where a number belongs,
  // and a number too large for a double (4e444, where the limit is near 1.8e308).
  const struct {
    const char* key;
    const char* text;
  } damaged[] = {{"USER_PROFILE_DATA", "{\"id\":"},
                 {"pack_0", "not json"},
                 {"pack_2", R"({"adsWatched":"many"})"},
                 {"pack_1", R"({"adsWatched":4e444})"}};
  for (const auto& record : damaged) {
    SCOPED_TRACE(record.key);
    store.SetString(record.key, record.text);
    // The capture starts after the record is written, so the single entry expected below comes
    // from the load.
    engine::LogCapture log;
    if (std::string(record.key) == SaveController::USER_PROFILE_DATA) {
      EXPECT_EQ(save.LoadUserProfileData(), nullptr);
    } else {
      EXPECT_EQ(save.LoadPackProgress(record.key), nullptr);
    }
    // The text is kept byte for byte under the key with ".broken" added, so later saves under the
    // original key do not lose it.
    EXPECT_EQ(store.GetString(std::string(record.key) + ".broken"), record.text);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::WARNING);
    EXPECT_NE(log.Entries()[0].text.find(fmt::format("'{}'", record.key)), std::string::npos);
  }
}

// Two games (two stores and controllers on one file), each writing from its own view of the pack: the
// record ends with every solve of both. The puzzle just solved takes that solve's difficulty; a puzzle
// that both views hold at different difficulties keeps the higher one; ads add up.
TEST_F(StoreTest, TwoWritersOfOnePackRecordLoseNothing) {
  // The first game solves p0 to p13 at difficulty 1, and watches one ad on the next line.
  for (int i = 0; i < 14; ++i) save.SaveSolvedPuzzle(progress, *Puzzle("pack_0", fmt::format("p{}", i)), 1, {});
  save.SaveWatchedAds(progress.GetPackProgress("pack_0"));
  engine::Preferences secondStore(dir.Path() / "prefs.sqlite");
  SaveController second(secondStore);
  UserProgress secondView;
  // The second game read the record when it held only p0 (at hard) and p1.
  auto stale = std::make_shared<PackProgress>();
  stale->packUID = "pack_0";
  stale->puzzles = MakeRecordList<PuzzleProgress>();
  // Both difficulties differ from the stored 1, one higher and one lower, so the merge has to
  // choose in each direction.
  for (const auto& [uid, difficulty] : {std::pair{"p0", 2}, std::pair{"p1", 0}}) {
    auto entry = std::make_shared<PuzzleProgress>();
    entry->puzzleUID = uid;
    entry->difficulty = static_cast<uint8_t>(difficulty);
    stale->puzzles->Add(entry);
  }
  secondView.packs = MakeRecordList<PackProgress>();
  secondView.packs->Add(stale);
  // Saving must merge with the stored record. Writing this view as it stands would leave p0, p1
  // and "new" and lose the other twelve puzzles.
  EXPECT_TRUE(second.SaveSolvedPuzzle(secondView, *Puzzle("pack_0", "new"), 0, {}));
  // The save before this one left p1 at 1, the higher of 1 and 0. Solving it now at 0 overrides
  // that rule for this puzzle alone. It is not new, because the second view already holds it.
  EXPECT_FALSE(second.SaveSolvedPuzzle(secondView, *Puzzle("pack_0", "p1"), 0, {}));  // replayed at easy
  // The answer counts the ads in the caller's own view, which goes from 0 to 1, while the stored
  // total goes from 1 to 2.
  EXPECT_EQ(second.SaveWatchedAds(stale), 1);

  // The record is read through the first game's store, so the second game's writes must be visible
  // there too.
  std::shared_ptr<PackProgress> stored = SaveController(store).LoadPackProgress("pack_0");
  ASSERT_NE(stored, nullptr);
  std::map<std::string, int> difficulties;
  for (const auto& entry : *stored->puzzles) difficulties[entry->puzzleUID.Str()] = entry->difficulty;
  EXPECT_EQ(difficulties.size(), 15u) << "the 14 of the first game and the second's new one";
  EXPECT_EQ(difficulties["new"], 0);
  EXPECT_EQ(difficulties["p0"], 2) << "held by both, not solved now: the higher difficulty";
  EXPECT_EQ(difficulties["p1"], 0) << "the puzzle just solved: the latest solve wins";
  EXPECT_EQ(difficulties["p13"], 1);
  EXPECT_EQ(stored->adsWatched, 2) << "one ad in each game";
}

TEST(PackProgressMerge, KeepsTheStoredRecordWhereTheChangeIsNotOneAndReplacesAnUnreadableOne) {
  // A change carries the writer's record, the puzzle just solved and the number of ads to add. The
  // last two let the merge treat a fresh solve apart from older entries and add ads instead of
  // overwriting the total.
  const std::string change =
      R"({"record":{"packUID":"pack_0","puzzles":[{"puzzleUID":"a","difficulty":1}],"adsWatched":0},)"
      R"("solved":"a","adsAdded":0})";
  const std::string alone = R"({"packUID":"pack_0","puzzles":[{"puzzleUID":"a","difficulty":1}],"adsWatched":0})";
  EXPECT_EQ(SaveController::MergePackProgress(std::nullopt, change), alone);
  EXPECT_EQ(SaveController::MergePackProgress(std::string("not json"), change), alone);
  // A change without a record must not cost the stored one: the old text comes back untouched,
  // even though it is not JSON itself.
  EXPECT_EQ(SaveController::MergePackProgress(std::string("kept"), "{}"), "kept");
}

// The root manager's progress over a catalogue of two packs.
class GameProgressTest : public StoreTest {
 protected:
  // The catalogue is put into the config manager directly, without loading settings, and before
  // progress is created. Its packs have a uid and no puzzles, which is enough for loading records
  // by pack.
  void SetUp() override {
    auto packs = std::make_shared<PackInfoDictionary>();
    for (const char* uid : {"pack_0", "pack_1"}) {
      auto pack = std::make_shared<PuzzlePackInfo>();
      pack->packUID = uid;
      packs->Set(uid, pack);
    }
    ConfigManager::Instance().PuzzlePackInfos = packs;
    game = &Game::Instance();
    game->CreateProgress(store);
  }
  // As a member of the derived class, the engine is built after the base's store and destroyed
  // before it, so the store given to the game outlives the engine.
  engine::Engine engine;
  Game* game = nullptr;
};

TEST_F(GameProgressTest, SolvedCountIsTakenOnceAfterLoadingAndKeptUpToDate) {
  // Older fields may be missing: these entries have no difficulty and the record has no
  // adsWatched, and both still count as solved.
  store.SetString("pack_0", R"({"packUID":"pack_0","puzzles":[{"puzzleUID":"a"},{"puzzleUID":"b"}]})");
  store.SetString("pack_1", R"({"packUID":"pack_1","puzzles":[{"puzzleUID":"c","difficulty":2}],"adsWatched":1})");
  store.SetString("pack_old", R"({"packUID":"pack_old","puzzles":[{"puzzleUID":"z"}]})");
  store.SetString("pack_1_extra", "garbage");
  game->LoadAllPuzzlePackInfos();
  EXPECT_EQ(game->UserProgress()->packs->Count(), 2) << "a pack no longer in the catalogue is not loaded";
  // Two solves in pack_0 and one in pack_1 make 3. The "z" of pack_old and the unreadable
  // pack_1_extra add nothing, and neither stops the loading.
  EXPECT_EQ(game->NumSolvedPuzzles(), 3);
  EXPECT_TRUE(store.Has("pack_old")) << "and stays in the store";

  game->SaveSolvedPuzzle(*Puzzle("pack_1", "d"), 0);
  EXPECT_EQ(game->NumSolvedPuzzles(), 4) << "a new solve counts";
  game->SaveSolvedPuzzle(*Puzzle("pack_1", "d"), 2);
  EXPECT_EQ(game->NumSolvedPuzzles(), 4) << "a replay does not";
  EXPECT_EQ(game->GetPuzzleProgress(*Puzzle("pack_1", "d"))->difficulty, 2);

  // The count is kept, not recounted: a record added behind the manager's back does not change it.
  auto extra = std::make_shared<PuzzleProgress>();
  extra->puzzleUID = "e";
  // Counting again would give 5 here, so the 4 below shows that the kept number is used. Code that
  // adds solves has to go through SaveSolvedPuzzle for the count to follow.
  game->UserProgress()->GetPackProgress("pack_0")->puzzles->Add(extra);
  EXPECT_EQ(game->NumSolvedPuzzles(), 4);
}

TEST_F(GameProgressTest, ProgressLookupsUseThePackAskedFor) {
  game->SaveSolvedPuzzle(*Puzzle("pack_1", "apple"), 1, "pack_0");
  // A solve saved under another pack is not found through the puzzle's own pack, so lookups must
  // pass the same pack name as the save.
  EXPECT_EQ(game->GetPuzzleProgress(*Puzzle("pack_1", "apple")), nullptr);
  ASSERT_NE(game->GetPuzzleProgress(*Puzzle("pack_1", "apple"), "pack_0"), nullptr);
  EXPECT_EQ(game->GetPuzzleProgress(*Puzzle("pack_1", "apple"), "pack_0")->difficulty, 1);
  EXPECT_EQ(game->SaveWatchedAds("pack_1_bonus", 0), 0) << "no record in memory: nothing stored";
  EXPECT_FALSE(store.Has("pack_1_bonus"));
}

TEST(GameSolvedCountTest, NegativeWithoutProgress) {
  engine::Engine engine;
  // -1 keeps "no progress created yet" apart from 0, which would mean that nothing is solved.
  EXPECT_EQ(Game::Instance().NumSolvedPuzzles(), -1);
}

}  // namespace
}  // namespace game

// The next-puzzle search over a small catalogue: unlock rules, play conditions, the bonus insertion and
// the progress lookups.
#include "core/next_puzzle_search.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

using Catalogue = std::vector<std::pair<engine::SharedString, std::shared_ptr<PuzzlePackInfo>>>;
using Cond = PuzzlePlayConditions;

std::shared_ptr<PrismoraInfo> Puzzle(const std::string& pack, const std::string& uid, Cond cond = Cond::FREE) {
  auto puzzle = std::make_shared<PrismoraInfo>();
  puzzle->packUID = pack;
  puzzle->puzzleUID = uid;
  puzzle->playCond = cond;
  return puzzle;
}

// A pack of `count` free puzzles "<prefix>0", "<prefix>1", ...; `conds` overrides the first ones.
std::shared_ptr<PuzzlePackInfo> Pack(const std::string& uid, const std::string& prefix, int count,
                                     uint32_t needToUnlock = 0, std::vector<Cond> conds = {}) {
  auto pack = std::make_shared<PuzzlePackInfo>();
  pack->packUID = uid;
  pack->playCond = Cond::FREE;
  pack->needToUnlock = needToUnlock;
  pack->puzzles = MakeRecordList<PrismoraInfo>();
  for (int i = 0; i < count; ++i) {
    const Cond cond = i < static_cast<int>(conds.size()) ? conds[static_cast<size_t>(i)] : Cond::FREE;
    pack->puzzles->Add(Puzzle(uid, prefix + std::to_string(i), cond));
  }
  return pack;
}

std::shared_ptr<PackProgress> PackRecord(UserProgress& progress, const std::string& pack) {
  if (!progress.packs) progress.packs = MakeRecordList<PackProgress>();
  auto record = progress.GetPackProgress(pack);
  if (!record) {
    record = std::make_shared<PackProgress>();
    record->packUID = pack;
    record->puzzles = MakeRecordList<PuzzleProgress>();
    progress.packs->Add(record);
  }
  return record;
}

void Solve(UserProgress& progress, const std::string& pack, const std::string& puzzle) {
  auto entry = std::make_shared<PuzzleProgress>();
  entry->puzzleUID = puzzle;
  PackRecord(progress, pack)->puzzles->Add(entry);
}

void WatchAds(UserProgress& progress, const std::string& pack, int ads) {
  PackRecord(progress, pack)->adsWatched = ads;
}

// pack_0: a0 free, a1 not available, a2 ads, a3 free.
// pack_1 (opens at 5 solved): b0..b9, holding the nested pack_1_bonus (3 ads): x0, x1.
// pack_off: not available.  pack_2 (opens at 0): c0..c2.
class NextPuzzleSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Add(Pack("pack_0", "a", 4, 0, {Cond::FREE, Cond::NOT_AVAILABLE, Cond::ADS}));
    auto pack1 = Pack("pack_1", "b", 10, 5);
    pack1->nestedPack = "pack_1_bonus";
    Add(pack1);
    auto bonus = Pack("pack_1_bonus", "x", 2, 3);
    bonus->isNested = true;
    Add(bonus);
    auto off = Pack("pack_off", "o", 2);
    off->playCond = Cond::NOT_AVAILABLE;
    Add(off);
    Add(Pack("pack_2", "c", 3));
  }
  void Add(std::shared_ptr<PuzzlePackInfo> pack) { catalogue.emplace_back(pack->packUID, std::move(pack)); }
  std::shared_ptr<PrismoraInfo> Find(const std::string& pack, const std::string& uid) {
    for (auto& [key, record] : catalogue) {
      if (key == engine::SharedString(pack)) return record->GetPuzzle(uid);
    }
    return nullptr;
  }
  std::string Next(int solved, const std::shared_ptr<PrismoraInfo>& current, bool ads, bool bonus) {
    auto next = FindNextNotSolvedPuzzle(catalogue, progress, solved, current.get(), ads, bonus);
    return next ? next->puzzleUID.Str() : "none";
  }

  Catalogue catalogue;
  UserProgress progress;
};

TEST_F(NextPuzzleSearchTest, PlayConditionsAndUnlocks) {
  struct Case {
    const char* what;
    int solved;
    const char* currentPack;
    const char* current;
    bool ads;
    const char* expected;
  };
  const Case cases[] = {
      {"first of the catalogue", 0, nullptr, nullptr, false, "a0"},
      {"not available and ads puzzles skipped", 0, "pack_0", "a0", false, "a3"},
      {"ads puzzles offered when allowed", 0, "pack_0", "a0", true, "a2"},
      {"locked pack skipped, not-available pack skipped", 4, "pack_0", "a3", false, "c0"},
      {"pack opens at its unlock count", 5, "pack_0", "a3", false, "b0"},
      {"the current puzzle is never returned", 5, "pack_1", "b0", false, "b1"},
      {"last of the catalogue: no wrap-around", 5, "pack_2", "c2", false, "none"},
      {"a negative count is below every unlock, 0 included", -1, nullptr, nullptr, false, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Next(c.solved, c.current ? Find(c.currentPack, c.current) : nullptr, c.ads, true), c.expected);
  }
}

TEST_F(NextPuzzleSearchTest, SolvedPuzzlesAreSkippedUnderTheWalkedPack) {
  Solve(progress, "pack_0", "a0");
  Solve(progress, "pack_0", "a3");
  EXPECT_EQ(Next(2, nullptr, false, false), "c0");
  // A solve stored under another pack's key does not count for the pack being walked.
  UserProgress elsewhere;
  Solve(elsewhere, "pack_2", "a0");
  EXPECT_EQ(FindNextNotSolvedPuzzle(catalogue, elsewhere, 1, nullptr, false, false)->puzzleUID, "a0");
}

TEST_F(NextPuzzleSearchTest, BonusPuzzlesJoinOnceTheNestedPackIsOpen) {
  const auto b3 = Find("pack_1", "b3");
  EXPECT_EQ(Next(5, b3, false, true), "b4") << "no progress for the nested pack";
  WatchAds(progress, "pack_1_bonus", 2);
  EXPECT_EQ(Next(5, b3, false, true), "b4") << "two of three ads";
  WatchAds(progress, "pack_1_bonus", 3);
  EXPECT_EQ(Next(5, b3, false, true), "x0") << "10 own puzzles: the bonus starts at index 4";
  EXPECT_EQ(Next(5, b3, false, false), "b4") << "bonus not asked for";
  // The current puzzle is a bonus one: the search starts in its parent pack.
  EXPECT_EQ(Next(5, Find("pack_1_bonus", "x1"), false, true), "b4");
  EXPECT_EQ(Next(5, Find("pack_1_bonus", "x1"), false, false), "none") << "not in the candidates";
}

TEST_F(NextPuzzleSearchTest, SolvedBonusPuzzleIsNotOfferedAgain) {
  WatchAds(progress, "pack_1_bonus", 3);
  const auto b3 = Find("pack_1", "b3");
  Solve(progress, "pack_1_bonus", "x0");  // stored under its own pack, as the gallery does
  EXPECT_EQ(Next(6, b3, false, true), "x1");
  Solve(progress, "pack_1", "x1");  // stored under the parent pack
  EXPECT_EQ(Next(7, b3, false, true), "b4");
}

TEST(NextPuzzleSearchInsertTest, BonusIndexFollowsTheOwnCount) {
  struct Case {
    int own;
    int bonusAt;
  };
  for (const Case c : {Case{10, 4}, Case{12, 6}, Case{3, 0}, Case{7, 2}}) {
    SCOPED_TRACE(c.own);
    Catalogue catalogue;
    auto parent = Pack("pack_p", "p", c.own);
    parent->nestedPack = "pack_n";
    auto nested = Pack("pack_n", "n", 2, 1);
    nested->isNested = true;
    catalogue.emplace_back("pack_p", parent);
    catalogue.emplace_back("pack_n", nested);
    UserProgress progress;
    WatchAds(progress, "pack_n", 1);
    // Solve every own puzzle before the insertion point: the first unsolved is then the first bonus one.
    for (int i = 0; i < c.bonusAt; ++i) Solve(progress, "pack_p", fmt::format("p{}", i));
    auto next = FindNextNotSolvedPuzzle(catalogue, progress, 0, nullptr, false, true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->puzzleUID, "n0");
    if (c.bonusAt > 0) {
      // Right before the insertion point comes the last own puzzle in front of it.
      auto before = parent->GetPuzzle(fmt::format("p{}", c.bonusAt - 1));
      EXPECT_EQ(FindNextNotSolvedPuzzle(catalogue, progress, 0, before.get(), false, true)->puzzleUID, "n0");
    }
  }
}

}  // namespace
}  // namespace game

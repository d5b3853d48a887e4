/*
 * Checks the settings records in memory, without any JSON text or binary stream: the values they
 * start with, the numbers behind their enumerations, their lookups and the order in which they
 * name their members. Two small builders make puzzles and pack progress for the lookup tests.
 * Those tests begin with a null list and then fill it with null elements and repeated ids, because
 * the lookups have to cope with both. The last test hands a name-collecting visitor to the two
 * reflection methods and compares the orders they produce.
 */
#include "settings/records/records.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace game {
namespace {

// Leaves every member but the two ids at its constructor value.
std::shared_ptr<PrismoraInfo> Puzzle(const char* uid, const char* pack = "pack_1") {
  auto puzzle = std::make_shared<PrismoraInfo>();
  puzzle->puzzleUID = uid;
  puzzle->packUID = pack;
  return puzzle;
}

// Entries are named p0, p1 and so on from zero for every pack, so two packs made here share puzzle
// ids. With solved at 0 the list is empty but not null.
std::shared_ptr<PackProgress> Progress(const char* uid, int solved) {
  auto pack = std::make_shared<PackProgress>();
  pack->packUID = uid;
  pack->puzzles = MakeRecordList<PuzzleProgress>();
  for (int i = 0; i < solved; ++i) {
    auto entry = std::make_shared<PuzzleProgress>();
    entry->puzzleUID = fmt::format("p{}", i);
    pack->puzzles->Add(entry);
  }
  return pack;
}

TEST(RecordsTest, ConstructorValues) {
  const LocaleData locale;
  ASSERT_NE(locale.Data, nullptr);
  EXPECT_EQ(locale.Data->Count(), 0);
  // The list object exists from the start, but it has reserved no room for elements.
  EXPECT_EQ(locale.Data->Capacity(), 0);
  // IsNone tells a string that was never set from one that is merely empty.
  EXPECT_TRUE(locale.LanguageCode.IsNone());

  const FloatTriple zero;
  const FloatTriple triple(1, 2, 3);
  const FloatTriple copy(triple);
  EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
  EXPECT_EQ(copy.x, 1.0f);
  EXPECT_EQ(copy.z, 3.0f);

  const PuzzlePackMeta meta("pack_2", "abc", PuzzlePlayConditions::ADS);
  EXPECT_EQ(meta.packUID, "pack_2");
  EXPECT_EQ(meta.condition, PuzzlePlayConditions::ADS);

  const UserProfileData profile;
  EXPECT_EQ(profile.id, 0);
  EXPECT_TRUE(profile.password.IsNone());

  const GeneralSettings settings;
  EXPECT_EQ(settings.drag, nullptr);
  EXPECT_TRUE(settings.Name.IsNone());
  EXPECT_EQ(PuzzlePackInfo().puzzles, nullptr);
  EXPECT_EQ(UserProgress().packs, nullptr);
}

TEST(RecordsTest, EnumerationValues) {
  EXPECT_EQ(static_cast<int>(PuzzlePlayConditions::NOT_AVAILABLE), 0);
  EXPECT_EQ(static_cast<int>(PuzzlePlayConditions::FREE), 1);
  EXPECT_EQ(static_cast<int>(PuzzlePlayConditions::ADS), 2);
  EXPECT_EQ(static_cast<int>(PolygonDisplacementVolume::SPHERE_INVERSE), 2);
  EXPECT_EQ(static_cast<int>(PolygonDisplacementRange::MAX), 2);
  // Checked while compiling: one enumeration takes one byte and the other four, so changing either
  // underlying type stops the build of this test.
  static_assert(sizeof(PuzzlePlayConditions) == 1);
  static_assert(sizeof(PolygonDisplacementRange) == 4);
}

TEST(PuzzlePackInfoTest, GetPuzzleFindsTheFirstMatch) {
  PuzzlePackInfo pack;
  EXPECT_EQ(pack.GetPuzzle("a"), nullptr);  // none list

  pack.puzzles = MakeRecordList<PrismoraInfo>();
  // Both carry the same id, and comparing shared pointers compares addresses, so only the earlier
  // instance can satisfy the check below.
  const auto first = Puzzle("a");
  const auto second = Puzzle("a");
  pack.puzzles->Add(nullptr);  // null elements are skipped
  pack.puzzles->Add(Puzzle("b"));
  pack.puzzles->Add(first);
  pack.puzzles->Add(second);
  EXPECT_EQ(pack.GetPuzzle("a"), first);
  EXPECT_EQ(pack.GetPuzzle("b")->puzzleUID, "b");
  EXPECT_EQ(pack.GetPuzzle("c"), nullptr);
  EXPECT_EQ(pack.GetPuzzle("A"), nullptr);  // ordinal
  // A none id is accepted as an argument and simply finds nothing.
  EXPECT_EQ(pack.GetPuzzle(engine::SharedString()), nullptr);
}

// The two methods treat a repeated pack differently: the lookup returns the first pack_0, while
// the solved total counts the entries of both.
TEST(UserProgressTest, GetPackProgressAndSolvedAmount) {
  UserProgress progress;
  EXPECT_EQ(progress.GetPackProgress("pack_0"), nullptr);
  EXPECT_EQ(progress.GetSolvedAmount(), 0);

  progress.packs = MakeRecordList<PackProgress>();
  EXPECT_EQ(progress.GetSolvedAmount(), 0);

  // The total below comes from 2 entries in pack_0, 3 in pack_1, 1 in the second pack_0 and 0 in
  // pack_2, which makes 6. The null element adds nothing.
  const auto pack0 = Progress("pack_0", 2);
  const auto pack1 = Progress("pack_1", 3);
  const auto duplicate = Progress("pack_0", 1);
  auto noList = std::make_shared<PackProgress>();
  noList->packUID = "pack_2";
  progress.packs->Add(pack0);
  progress.packs->Add(nullptr);
  progress.packs->Add(pack1);
  progress.packs->Add(duplicate);
  progress.packs->Add(noList);

  EXPECT_EQ(progress.GetPackProgress("pack_0"), pack0);
  EXPECT_EQ(progress.GetPackProgress("pack_1"), pack1);
  EXPECT_EQ(progress.GetPackProgress("pack_2"), noList);
  EXPECT_EQ(progress.GetPackProgress("pack_9"), nullptr);
  // Every entry of every pack counts, also the same puzzle under two packs; a none list counts 0.
  EXPECT_EQ(progress.GetSolvedAmount(), 6);
}

// Collects the member names a Reflect/ReflectJson call visits.
struct NameCollector {
  // Names in the order of the visits, which is what the test compares.
  std::vector<std::string> names;
  template <class F>
  void operator()(const char* name, const F&) {
    names.emplace_back(name);
  }
};

// The two reflection methods name the same members in different orders, so a new member has to be
// placed correctly in both.
TEST(RecordsTest, ReflectionOrderPutsInheritedNameLastInStreamsFirstInJson) {
  NameCollector stream;
  const PuzzlePackInfo pack;
  pack.Reflect(stream);
  EXPECT_EQ(stream.names, (std::vector<std::string>{"packUID", "isNested", "playCond", "needToUnlock", "puzzles",
                                                    "nestedPack", "background", "Name"}));
  NameCollector json;
  pack.ReflectJson(json);
  EXPECT_EQ(json.names.front(), "Name");
  EXPECT_EQ(json.names.back(), "background");

  NameCollector general;
  GeneralSettings().Reflect(general);
  // The exact count makes an added or removed member fail here. It is asserted so that the
  // indexing below stays within the list.
  ASSERT_EQ(general.names.size(), 16u);
  EXPECT_EQ(general.names[0], "tapticOn");
  EXPECT_EQ(general.names[9], "drag");
  EXPECT_EQ(general.names[14], "defaultSolutionPrecision");
  EXPECT_EQ(general.names[15], "Name");
}

}  // namespace
}  // namespace game

// The writing rules that the peer fixtures exercise only by chance, as small in-memory cases: runs of
// empty slots, list slot counts and versions, class records shared by ClassWithId, enumerations in
// place, string instances, and what FromByteArray returns for empty input and other roots.
#include <gtest/gtest.h>

#include <cstring>

#include "nrbf_support.h"
#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"
#include "settings/nrbf/description.h"
#include "settings/nrbf/stream_reader.h"

namespace game::nrbf {
namespace {

using testing::Concat;
using testing::Find;
using testing::I32;
using testing::Lps;

constexpr std::size_t npos = std::string::npos;

// Each call passes literals, so no two pairs share a string instance, and even equal texts are
// written as separate string records.
std::shared_ptr<StrPair> Pair(const char* a, const char* b) { return std::make_shared<StrPair>(a, b); }

// A tutorial whose guided list holds `count` pairs in `slots` slots.
TutorialSettings TutorialWith(int count, int slots) {
  TutorialSettings t;
  t.tutorPuzzles = MakeRecordList<StrPair>();
  // Setting the slots before adding keeps the slot count at exactly `slots`, as long as `count`
  // does not exceed it; with more pairs the list would have to grow and the cases below would no
  // longer know its size.
  t.tutorPuzzles->SetCapacity(slots);
  for (int i = 0; i < count; ++i) t.tutorPuzzles->Add(Pair("pack_0", "p"));
  return t;
}

// The slot records of the StrPair slot array in `bytes`: the bytes after the array's header.
std::vector<uint8_t> SlotRecords(const std::vector<uint8_t>& bytes, int32_t* length) {
  // BinaryArray: ... length, element kind Class (4), LPS element name, library id, then the slots.
  const std::vector<uint8_t> element = Concat({{4}, Lps("PrismoraTypeDefs.StrPair")});
  // The kind byte and the name's length prefix keep the pattern from matching inside the list's
  // class name, where the same text follows "[[" instead. The first match is taken, so with
  // several StrPair arrays this describes the earliest one in the stream.
  const std::size_t at = Find(bytes, element);
  EXPECT_NE(at, npos);
  // The pattern starts at the element kind byte, and the four bytes just before it are the array's
  // length. The value is copied out because its offset need not be aligned for an int32_t.
  std::memcpy(length, &bytes[at - 4], 4);
  const std::size_t slots = at + element.size() + 4;
  // The result runs to the end of the stream, so after the slot records it also holds the pairs'
  // own records and MessageEnd.
  return {bytes.begin() + static_cast<std::ptrdiff_t>(slots), bytes.end()};
}

// Each case writes a list, strips one reference per filled slot and compares the start of what is
// left with the expected empty-slot record. For 3 pairs in 8 slots, three references go and {13,
// 5} must come next, as 8 - 3 = 5.
TEST(StreamRules, RunsOfEmptySlotsTakeOneRecordEach) {
  struct Case {
    int count, slots;
    std::vector<uint8_t> tail;  // what follows the references (MessageEnd excluded)
  };
  const std::vector<Case> cases = {
      {3, 4, {10}},                        // one empty slot: ObjectNull
      {3, 8, {13, 5}},                     // 2..255: ObjectNullMultiple256 with a byte count
      {0, 2, {13, 2}},                     // an empty list with slots
      {1, 300, Concat({{14}, I32(299)})},  // 256 and more: ObjectNullMultiple with an int count
      {4, 4, {}},                          // full: no empty-slot record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " in " + std::to_string(c.slots));
    const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(TutorialWith(c.count, c.slots));
    int32_t length = 0;
    std::vector<uint8_t> slots = SlotRecords(bytes, &length);
    EXPECT_EQ(length, c.slots);
    for (int i = 0; i < c.count; ++i) {
      // A filled slot takes five bytes, the record kind 9 and a four-byte id. The assertion ends
      // the test before a short stream could be read or erased past its end.
      ASSERT_GE(slots.size(), 5u);
      EXPECT_EQ(slots[0], 9) << "slot " << i << " is not a MemberReference";
      slots.erase(slots.begin(), slots.begin() + 5);
    }
    ASSERT_GE(slots.size(), c.tail.size());
    // Only as many bytes as the tail holds are compared, because the records that follow the array
    // are still in `slots`.
    EXPECT_EQ(std::vector<uint8_t>(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(c.tail.size())), c.tail);
  }
}

TEST(StreamRules, ListsKeepSlotCountSizeAndVersionThroughAStream) {
  for (const int slots : {0, 1, 4, 17}) {
    SCOPED_TRACE(slots);
    TutorialSettings t = TutorialWith(0, slots);
    t.selfSolvables = MakeRecordList<StrPair>();
    for (int i = 0; i < 5; ++i) t.selfSolvables->Add(Pair("a", "b"));
    // The removal counts as a change of its own: five adds bring the version to 5, RemoveAt to 6
    // and the null added next to 7, while the size goes 5, 4, 5. The slots grew from 4 to 8 at the
    // fifth add and do not shrink again.
    t.selfSolvables->RemoveAt(1);
    t.selfSolvables->Add(nullptr);  // a null element inside the list
    const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(t);
    const auto back = BinarySerializer::FromByteArray<TutorialSettings>(bytes);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->tutorPuzzles->Capacity(), slots);
    EXPECT_EQ(back->tutorPuzzles->Count(), 0);
    EXPECT_EQ(back->selfSolvables->Capacity(), 8);
    EXPECT_EQ(back->selfSolvables->Count(), 5);
    EXPECT_EQ(back->selfSolvables->Version(), 7);
    // Slots 4 to 7 of the array are all null, so only the size of 5 stored with the list tells
    // that the null in slot 4 is an element and the three after it are free slots.
    EXPECT_EQ((*back->selfSolvables)[4], nullptr);
    EXPECT_EQ(BinarySerializer::ToByteArray(*back), bytes);
  }
}

TEST(StreamRules, EmptyListsShareOneEmptySlotArray) {
  TutorialSettings t = TutorialWith(0, 0);
  t.selfSolvables = MakeRecordList<StrPair>();
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(t);
  // One BinaryArray of length 0; the second list refers to it.
  int arrays = 0;
  // The pattern begins at the rank (1) and length (0), leaving out the array's id, so a second
  // empty StrPair array would be counted whatever its id. Searching on from `at + 1` steps past
  // the last hit and lets the loop end.
  for (std::size_t at = Find(bytes, Concat({I32(1), I32(0), {4}, Lps("PrismoraTypeDefs.StrPair")})); at != npos;
       at = Find(bytes, Concat({I32(1), I32(0), {4}, Lps("PrismoraTypeDefs.StrPair")}), at + 1)) {
    ++arrays;
  }
  EXPECT_EQ(arrays, 1);
  EXPECT_EQ(BinarySerializer::ToByteArray(*BinarySerializer::FromByteArray<TutorialSettings>(bytes)), bytes);
}

TEST(StreamRules, TheSecondListOfAClassGetsClassWithId) {
  TutorialSettings t = TutorialWith(1, 4);
  t.selfSolvables = MakeRecordList<StrPair>();
  t.selfSolvables->Add(Pair("x", "y"));
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(t);
  const std::string listName =
      "System.Collections.Generic.List`1[[PrismoraTypeDefs.StrPair, PrismoraTypeDefs, Version=1.0.0.0, "
      "Culture=neutral, PublicKeyToken=null]]";
  // The root is 1, its library 2, the lists 3 and 4 (the list class name appears in the root's member
  // types and in the first list's SystemClassWithMembersAndTypes record only).
  const std::size_t first = Find(bytes, Concat({{4}, I32(3), Lps(listName)}));
  ASSERT_NE(first, npos);
  // ClassWithId is kind 1, the object's own id 4, then 3, the id of the object whose record
  // already described the class. The next check makes sure that list 4 did not get a full record
  // (kind 4) as well.
  EXPECT_NE(Find(bytes, Concat({{1}, I32(4), I32(3)})), npos) << "no ClassWithId for the second list";
  EXPECT_EQ(Find(bytes, Concat({{4}, I32(4)})), npos);
}

TEST(StreamRules, EnumerationsAreWrittenInPlaceWithNegativeIds) {
  PuzzlePackInfo pack;
  // The pack and its puzzles get different values, so a reader that mixed up the definition's
  // value with a later one would fail the checks at the end.
  pack.playCond = PuzzlePlayConditions::ADS;
  pack.puzzles = MakeRecordList<PrismoraInfo>();
  for (int i = 0; i < 2; ++i) {
    auto puzzle = std::make_shared<PrismoraInfo>();
    puzzle->playCond = PuzzlePlayConditions::FREE;
    pack.puzzles->Add(puzzle);
  }
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(pack);
  // Root 1, library 2, packUID none, the enumeration takes -3: a full record with member "value__".
  const std::vector<uint8_t> first = Concat({{5},
                                             I32(-3),
                                             Lps("PrismoraTypeDefs.Puzzles.PuzzlePlayConditions"),
                                             I32(1),
                                             Lps("value__"),
                                             {0, 2},
                                             I32(2),
                                             {2}});
  ASSERT_NE(Find(bytes, first), npos);
  // Every later value of the enumeration: ClassWithId with its own negative id and metadata id -3.
  std::vector<std::size_t> hits;
  for (std::size_t at = 0; (at = Find(bytes, I32(-3), at)) != npos; ++at) hits.push_back(at);
  // Three values are written, one in the pack and one in each of the two puzzles. The first hit is
  // the full record's own id, the other two are metadata ids pointing back to it.
  ASSERT_EQ(hits.size(), 3u);
  for (std::size_t i = 1; i < hits.size(); ++i) {
    // Counting back from the metadata id, the object's own id lies 4 bytes before it and the
    // record kind 5 bytes before.
    EXPECT_EQ(bytes[hits[i] - 5], 1) << "not a ClassWithId";
    int32_t own = 0;
    std::memcpy(&own, &bytes[hits[i] - 4], 4);
    // Ids of enumeration values count downwards, so those written after -3 must be smaller.
    EXPECT_LT(own, -3);
  }
  const auto back = BinarySerializer::FromByteArray<PuzzlePackInfo>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->playCond, PuzzlePlayConditions::ADS);
  EXPECT_EQ((*back->puzzles)[1]->playCond, PuzzlePlayConditions::FREE);
  EXPECT_EQ(BinarySerializer::ToByteArray(*back), bytes);
}

// Two pairs with equal contents give different streams, and so different md5 strings, when one
// holds a single string instance twice and the other holds two. Code that copies strings by value
// would therefore change a record's md5.
TEST(StreamRules, StringsAreSharedByInstanceNotByValue) {
  const engine::SharedString shared("pack_3");
  StrPair same(shared, shared);
  StrPair equal("pack_3", "pack_3");
  const std::vector<uint8_t> sameBytes = BinarySerializer::ToByteArray(same);
  const std::vector<uint8_t> equalBytes = BinarySerializer::ToByteArray(equal);
  const auto count = [](const std::vector<uint8_t>& bytes) {
    int n = 0;
    for (std::size_t at = 0; (at = Find(bytes, Lps("pack_3"), at)) != npos; ++at) ++n;
    return n;
  };
  EXPECT_EQ(count(sameBytes), 1);
  EXPECT_EQ(count(equalBytes), 2);
  // The root takes id 1, its library 2 and the first string 3, so the second member must refer to
  // 3.
  EXPECT_NE(Find(sameBytes, Concat({{9}, I32(3)})), npos) << "second member is not a MemberReference to 3";
  EXPECT_NE(Md5Utils::GetMD5String(sameBytes), Md5Utils::GetMD5String(equalBytes));

  const auto sameBack = BinarySerializer::FromByteArray<StrPair>(sameBytes);
  const auto equalBack = BinarySerializer::FromByteArray<StrPair>(equalBytes);
  EXPECT_TRUE(engine::SharedString::SameInstance(sameBack->first, sameBack->second));
  EXPECT_FALSE(engine::SharedString::SameInstance(equalBack->first, equalBack->second));
  EXPECT_EQ(equalBack->first, equalBack->second);
}

TEST(StreamRules, NoneEmptyAndLongStringsSurvive) {
  // The last letter takes two bytes in UTF-8, so the text is 20002 bytes long. That is above
  // 16383, the most a two-byte length prefix can express, so the prefix needs three bytes.
  StrPair pair(engine::SharedString(), std::string(20000, 'z') + "ё");
  const auto back = BinarySerializer::FromByteArray<StrPair>(BinarySerializer::ToByteArray(pair));
  EXPECT_TRUE(back->first.IsNone());
  EXPECT_EQ(back->second, pair.second);
  StrPair empty("", "");
  const auto emptyBack = BinarySerializer::FromByteArray<StrPair>(BinarySerializer::ToByteArray(empty));
  // A none string and an empty one are different values, and a stream must not turn one into the
  // other.
  EXPECT_FALSE(emptyBack->first.IsNone());
  EXPECT_EQ(emptyBack->first.Str(), "");
}

TEST(StreamRules, ARecordSharedByTwoMembersStaysShared) {
  PuzzleDifficulty d;
  d.solutionPrecision = std::make_shared<FloatTriple>(1, 2, 3);
  d.initialPosition = d.solutionPrecision;
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(d);
  const auto back = BinarySerializer::FromByteArray<PuzzleDifficulty>(bytes);
  // This compares pointers, not coordinates: two equal but separate triples would fail.
  EXPECT_EQ(back->solutionPrecision, back->initialPosition);
  EXPECT_EQ(BinarySerializer::ToByteArray(*back), bytes);
}

TEST(StreamRules, EmptyInputAndOtherRootsGiveNone) {
  EXPECT_EQ(BinarySerializer::FromByteArray<GeneralSettings>({}), nullptr);
  const std::vector<uint8_t> meta = BinarySerializer::ToByteArray(SettingsMeta("GeneralSettings", "abc"));
  EXPECT_EQ(BinarySerializer::FromByteArray<GeneralSettings>(meta), nullptr);
  // The same bytes load under their own type, so the null above comes from the root's type and not
  // from a damaged stream.
  const auto back = BinarySerializer::FromByteArray<SettingsMeta>(meta);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->md5.Str(), "abc");
}

TEST(StreamRules, TheSettingsIndexRoundTrips) {
  ResourcesSettingsMd5Info index;
  index.GeneralSettings = std::make_shared<SettingsMeta>("GeneralSettings", "0123");
  index.PuzzlePackArray = MakeRecordList<PuzzlePackMeta>();
  index.PuzzlePackArray->Add(std::make_shared<PuzzlePackMeta>("pack_0", "aa", PuzzlePlayConditions::FREE));
  // The second entry has another condition than the first, so the check after reading shows that
  // each entry keeps its own value.
  index.PuzzlePackArray->Add(std::make_shared<PuzzlePackMeta>("pack_1", "bb", PuzzlePlayConditions::NOT_AVAILABLE));
  index.LocaleSettings = MakeRecordList<SettingsMeta>();
  index.LocaleSettings->Add(std::make_shared<SettingsMeta>("Locale_en", "cc"));
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(index);
  EXPECT_NE(Find(bytes, Lps("Prismora, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null")), npos);
  const auto back = BinarySerializer::FromByteArray<ResourcesSettingsMd5Info>(bytes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ((*back->PuzzlePackArray)[1]->condition, PuzzlePlayConditions::NOT_AVAILABLE);
  EXPECT_EQ((*back->LocaleSettings)[0]->name.Str(), "Locale_en");
  EXPECT_EQ(BinarySerializer::ToByteArray(*back), bytes);
}

TEST(StreamRules, TheGeneralSettingsExampleNumbersAsDescribed) {
  // Colours set, drag present: library 2, colours 3 and 4, references 5 to 10, Name 11, Drag is 5.
  GeneralSettings g;
  g.topColor = "#FFFFFF";
  g.bottomColor = "#000000";
  g.drag = std::make_shared<Drag>();
  g.ad = std::make_shared<AdSettings>();
  g.mpc = std::make_shared<MessPuzzleCurve>();
  g.tutorial = std::make_shared<TutorialSettings>();
  g.glare = std::make_shared<RandomGlareSettings>();
  g.defaultSolutionPrecision = std::make_shared<FloatTriple>(5, 5, 10);
  g.Name = "GeneralSettings";
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(g);
  std::vector<uint8_t> refs;
  // Ids are handed out when a record is first referred to, not when it is written: the root holds
  // six references in a row, and the records themselves follow after it.
  for (int id = 5; id <= 10; ++id) refs = Concat({refs, {9}, I32(id)});
  EXPECT_NE(Find(bytes, Concat({{6}, I32(3), Lps("#FFFFFF")})), npos);
  EXPECT_NE(Find(bytes, Concat({{6}, I32(4), Lps("#000000")})), npos);
  // References and string are searched as one pattern, so Name must come directly after the six
  // references and take 11, the next free id.
  EXPECT_NE(Find(bytes, Concat({refs, {6}, I32(11), Lps("GeneralSettings")})), npos);
  EXPECT_NE(Find(bytes, Concat({{5}, I32(5), Lps("PrismoraTypeDefs.Settings.Drag")})), npos);
}

TEST(StreamRules, PlainJsonBuildsListsByAdding) {
  const auto json = nlohmann::json::parse(R"({"$type": "PrismoraTypeDefs.Settings.TutorialSettings",
      "selfSolvables": [{"first": "pack_0", "second": "p1"}, null, {"first": "pack_0", "second": "p2"},
                        {"first": "a", "second": "b"}, {"first": "c", "second": "d"}]})");
  const auto root = FromDescription(json);
  // std::get throws if the description built another record type, so this line also checks the
  // choice made by "$type". `t` refers into `root`, which has to stay alive.
  const auto& t = std::get<std::shared_ptr<TutorialSettings>>(root);
  EXPECT_EQ(t->tutorPuzzles, nullptr);
  EXPECT_EQ(t->selfSolvables->Count(), 5);
  EXPECT_EQ(t->selfSolvables->Capacity(), 8);
  // All five items, the null included, go through Add, which gives version 5 and lets the slots
  // grow from 4 to 8.
  EXPECT_EQ(t->selfSolvables->Version(), 5);
  EXPECT_EQ((*t->selfSolvables)[1], nullptr);
  // Plain strings are separate instances.
  EXPECT_FALSE(engine::SharedString::SameInstance((*t->selfSolvables)[0]->first, (*t->selfSolvables)[2]->first));

  // The entries are, in order, a misspelt member, a number too large for its member, text in place
  // of a number, an unknown type and a root that is not an object. All are valid JSON, so the
  // error has to come from FromDescription and not from the parser.
  for (const char* bad : {R"({"$type": "PrismoraTypeDefs.Settings.Drag", "maxSped": 1})",
                          R"({"$type": "PrismoraTypeDefs.Settings.Drag", "axisLock": 70000})",
                          R"({"$type": "PrismoraTypeDefs.Settings.Drag", "maxSpeed": "fast"})",
                          R"({"$type": "PrismoraTypeDefs.Nothing"})", R"([1, 2])"}) {
    EXPECT_THROW(FromDescription(nlohmann::json::parse(bad)), DescriptionError) << bad;
  }
}

}  // namespace
}  // namespace game::nrbf

// Malformed streams: each is refused with a SerializationError whose message says what is wrong, never
// a crash, a hang or an allocation far beyond the input.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "nrbf_support.h"
#include "settings/binary_serializer.h"
#include "settings/nrbf/stream_reader.h"

namespace game::nrbf {
namespace {

using testing::Concat;
using testing::FixtureDir;
using testing::I32;
using testing::Lps;
using testing::Patch;
using testing::ReadFile;

const std::string kLibrary = "PrismoraTypeDefs, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

std::vector<uint8_t> Header() { return Concat({{0}, I32(1), I32(-1), I32(1), I32(0)}); }
std::vector<uint8_t> Library() { return Concat({{12}, I32(2), Lps(kLibrary)}); }

// A Drag root: the class record with its three members, then `values`, then MessageEnd.
std::vector<uint8_t> DragStream(const std::vector<uint8_t>& values, uint8_t maxSpeedType = 11) {
  return Concat({Header(),
                 Library(),
                 {5},
                 I32(1),
                 Lps("PrismoraTypeDefs.Settings.Drag"),
                 I32(3),
                 Lps("maxSpeed"),
                 Lps("deltaCoef"),
                 Lps("axisLock"),
                 {0, 0, 0, maxSpeedType, 11, 14},
                 I32(2),
                 values,
                 {11}});
}
std::vector<uint8_t> DragValues() { return Concat({I32(0), I32(0), {7, 0}}); }

// The message of the error reading `bytes` raises, or "" when it raises none.
std::string ErrorOf(const std::vector<uint8_t>& bytes) {
  try {
    ReadStream(bytes);
  } catch (const SerializationError& e) {
    return e.what();
  }
  return "";
}

TEST(BadInput, TheHandBuiltDragIsWellFormed) {
  // Guards the cases below: each breaks this stream in one way.
  const auto drag = BinarySerializer::FromByteArray<Drag>(DragStream(DragValues()));
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->axisLock, 7);
}

TEST(BadInput, TruncationAtAnyByteIsAnError) {
  for (const char* name : {"random_0010.bytes", "random_0051.bytes", "extra_member_PrismoraInfo.bytes"}) {
    const std::vector<uint8_t> bytes = ReadFile(FixtureDir() / name);
    for (std::size_t n = 1; n < bytes.size(); ++n) {
      const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      ASSERT_NE(ErrorOf(prefix), "") << name << " cut at " << n;
    }
  }
}

TEST(BadInput, EachMalformationIsRefusedWithItsReason) {
  const std::vector<uint8_t> good = DragStream(DragValues());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;  // part of the message
  };
  const std::vector<Case> cases = {
      {"no header", Concat({{12}, I32(2), Lps(kLibrary), {11}}), "no serialization header"},
      {"unknown record kind", Concat({Header(), {8, 8}, I32(5), {11}}), "Unexpected record kind 8"},
      {"method call record", Concat({Header(), {21}, I32(0), {11}}), "Unexpected record kind 21"},
      {"unknown class", Patch(good, Lps("PrismoraTypeDefs.Settings.Drag"), Lps("PrismoraTypeDefs.Settings.Dragon")),
       "Unknown class 'PrismoraTypeDefs.Settings.Dragon'"},
      {"unknown library",
       Patch(good, Lps(kLibrary), Lps("Evil, Version=6.6.6.6, Culture=neutral, PublicKeyToken=null")),
       "Unknown library"},
      {"undeclared library",
       Patch(good, Concat({{0, 0, 0, 11, 11, 14}, I32(2)}), Concat({{0, 0, 0, 11, 11, 14}, I32(9)})), "library 9"},
      {"member of the wrong type", DragStream(DragValues(), 8),
       "'maxSpeed' of 'PrismoraTypeDefs.Settings.Drag' is declared as primitive type 8"},
      {"missing member", Patch(good, Lps("axisLock"), Lps("axisLoch")), "lacks member 'axisLock'"},
      {"absurd member count",
       Patch(good, Concat({I32(3), Lps("maxSpeed")}), Concat({I32(0x7FFFFFF0), Lps("maxSpeed")})),
       "impossible member count"},
      {"absurd string length", Patch(good, Lps("PrismoraTypeDefs.Settings.Drag"), {0xFF, 0xFF, 0xFF, 0xFF, 0x07}),
       "runs past the end"},
      {"overlong string length",
       Patch(good, Lps("PrismoraTypeDefs.Settings.Drag"), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}), "more than 5 bytes"},
      {"trailing bytes", Concat({good, {0}}), "after the end of the stream"},
      {"root never defined", Patch(good, Concat({{5}, I32(1)}), Concat({{5}, I32(4)})), "root object 1"},
      {"id defined twice", Concat({Header(), {6}, I32(1), Lps("a"), {6}, I32(1), Lps("b"), {11}}), "defined twice"},
      {"ClassWithId before its class", Concat({Header(), {1}, I32(1), I32(7), {11}}), "class record 7"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.bytes);
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": got \"" << error << "\"";
  }
  std::vector<uint8_t> version = good;
  version[9] = 2;  // major version
  EXPECT_NE(ErrorOf(version).find("Unsupported stream version 2.0"), std::string::npos);
}

// A GeneralSettings root whose `drag` member refers to object `ref`, followed by `rest`.
std::vector<uint8_t> SettingsReferring(int32_t ref, const std::vector<uint8_t>& rest) {
  GeneralSettings g;
  g.drag = std::make_shared<Drag>();
  std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(g);
  // Members of the root: ..., drag = MemberReference 3, ad .. defaultSolutionPrecision null, Name null.
  bytes =
      Patch(bytes, Concat({{9}, I32(3), {10, 10, 10, 10, 10, 10}}), Concat({{9}, I32(ref), {10, 10, 10, 10, 10, 10}}));
  bytes.resize(bytes.size() - 1);  // MessageEnd
  return Concat({bytes, rest, {11}});
}

TEST(BadInput, ReferencesMustResolveToTheRightClass) {
  // To an id nothing defines.
  EXPECT_NE(ErrorOf(SettingsReferring(99, {})).find("Reference to object 99, which the stream never defines"),
            std::string::npos);
  // To a string.
  EXPECT_NE(ErrorOf(SettingsReferring(7, Concat({{6}, I32(7), Lps("x")}))).find("Object 7 at offset"),
            std::string::npos);
  // To a record of another class, defined later.
  EXPECT_NE(ErrorOf(SettingsReferring(7, Concat({{5},
                                                 I32(7),
                                                 Lps("PrismoraTypeDefs.Settings.AdSettings"),
                                                 I32(2),
                                                 Lps("secondsAfterPause"),
                                                 Lps("onPauseAdType"),
                                                 {0, 0, 14, 14},
                                                 I32(2),
                                                 {0, 0, 0, 0}})))
                .find("where references to it expect 'PrismoraTypeDefs.Settings.Drag'"),
            std::string::npos);
  // A string member holding a record written for it: PrismoraInfo.packUID -> an object record.
  SettingsMeta meta("a", "b");
  std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(meta);
  bytes = Patch(bytes, Concat({{6}, I32(3), Lps("a")}), Concat({{9}, I32(1)}));
  EXPECT_NE(ErrorOf(bytes).find("non-string"), std::string::npos) << ErrorOf(bytes);
}

TEST(BadInput, SlotArraysAreBounded) {
  TutorialSettings t;
  t.tutorPuzzles = MakeRecordList<StrPair>();
  t.tutorPuzzles->Add(std::make_shared<StrPair>("a", "b"));
  const std::vector<uint8_t> good = BinarySerializer::ToByteArray(t);
  ASSERT_NE(BinarySerializer::FromByteArray<TutorialSettings>(good), nullptr);
  const std::vector<uint8_t> header = Concat({{0}, I32(1), I32(4)});  // single, rank 1, length 4
  // Two billion slots declared by a few bytes: refused before anything is allocated.
  EXPECT_NE(ErrorOf(Patch(good, header, Concat({{0}, I32(1), I32(0x7FFFFFFF)}))).find("more than a stream"),
            std::string::npos);
  EXPECT_NE(ErrorOf(Patch(good, header, Concat({{0}, I32(1), I32(-1)}))).find("negative length"), std::string::npos);
  EXPECT_NE(ErrorOf(Patch(good, header, Concat({{0}, I32(2), I32(4)}))).find("rank 2"), std::string::npos);
  // A run of empty slots longer than the array.
  EXPECT_NE(ErrorOf(Patch(good, {13, 3}, {13, 200})).find("does not fit array"), std::string::npos);
  EXPECT_NE(ErrorOf(Patch(good, {13, 3}, Concat({{14}, I32(-5)}))).find("does not fit array"), std::string::npos);
  // A list claiming more elements than its slots.
  EXPECT_NE(ErrorOf(Patch(good, Concat({I32(1), I32(1), {7}}), Concat({I32(9), I32(1), {7}}))).find("outside its"),
            std::string::npos);
}

TEST(BadInput, TwoListsMayNotShareASlotArray) {
  TutorialSettings t;
  t.tutorPuzzles = MakeRecordList<StrPair>();
  t.tutorPuzzles->Add(std::make_shared<StrPair>("a", "b"));
  t.selfSolvables = MakeRecordList<StrPair>();
  t.selfSolvables->Add(std::make_shared<StrPair>("c", "d"));
  std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(t);
  // Lists 3 and 4, slot arrays 5 and 6: point the second list at the first list's array.
  bytes = Patch(bytes, Concat({{1}, I32(4), I32(3), {9}, I32(6)}), Concat({{1}, I32(4), I32(3), {9}, I32(5)}));
  EXPECT_NE(ErrorOf(bytes).find("shares slot array 5"), std::string::npos) << ErrorOf(bytes);
}

TEST(BadInput, EnumerationsOnlyInPlaceAndRecordsNeverInPlace) {
  PuzzlePackMeta meta("p", "m", PuzzlePlayConditions::FREE);
  const std::vector<uint8_t> good = BinarySerializer::ToByteArray(meta);
  // The enumeration's value record moved out of the member: the member then reads the MessageEnd.
  const std::vector<uint8_t> strayEnum = Concat({Header(),
                                                 Library(),
                                                 {5},
                                                 I32(-3),
                                                 Lps("PrismoraTypeDefs.Puzzles.PuzzlePlayConditions"),
                                                 I32(1),
                                                 Lps("value__"),
                                                 {0, 2},
                                                 I32(2),
                                                 {1},
                                                 {11}});
  EXPECT_NE(ErrorOf(strayEnum).find("written outside a member"), std::string::npos) << ErrorOf(strayEnum);
  // An enumeration declared with the wrong underlying type.
  const std::vector<uint8_t> wide = Patch(good, Concat({Lps("value__"), {0, 2}}), Concat({Lps("value__"), {0, 8}}));
  EXPECT_NE(ErrorOf(wide).find("'value__'"), std::string::npos) << ErrorOf(wide);
}

}  // namespace
}  // namespace game::nrbf

namespace game::nrbf {
namespace {

// A Drag whose class record lists `extra` primitive Int32 members named "x<i>" before its own three.
std::vector<uint8_t> DragWithExtraMembers(int extra) {
  std::vector<uint8_t> names, kinds, types, values;
  for (int i = 0; i < extra; ++i) {
    const std::vector<uint8_t> name = Lps(fmt::format("x{}", i));
    names.insert(names.end(), name.begin(), name.end());
    kinds.push_back(0);
    types.push_back(8);
    const std::vector<uint8_t> value = I32(i);
    values.insert(values.end(), value.begin(), value.end());
  }
  return Concat({Header(),
                 Library(),
                 {5},
                 I32(1),
                 Lps("PrismoraTypeDefs.Settings.Drag"),
                 I32(extra + 3),
                 names,
                 Lps("maxSpeed"),
                 Lps("deltaCoef"),
                 Lps("axisLock"),
                 kinds,
                 {0, 0, 0},
                 types,
                 {11, 11, 14},
                 I32(2),
                 values,
                 DragValues(),
                 {11}});
}

TEST(BadInput, MemberCountsBeyondWhatAClassCanHoldAreRefused) {
  // Extra members a newer peer may add are dropped, and the record's own members still land in their fields.
  const auto drag = BinarySerializer::FromByteArray<Drag>(DragWithExtraMembers(1000));
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->axisLock, 7);
  // Past the limit (and past what a 16-bit member index held, where the values once shifted into the
  // wrong fields or were read from outside the array), the record is refused.
  for (const int extra : {1022, 32768, 65536}) {
    EXPECT_NE(ErrorOf(DragWithExtraMembers(extra)).find("more than the 1024 a settings class may have"),
              std::string::npos)
        << extra;
  }
}

}  // namespace
}  // namespace game::nrbf

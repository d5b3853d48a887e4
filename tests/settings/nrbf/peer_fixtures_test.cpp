// Conformance with the .NET peer: every fixture stream is read and written again byte for byte, every
// description builds exactly its stream, the md5 strings agree with MD5SUMS, a record with extra
// members loads without them, and the invalid streams are refused.
#include <gtest/gtest.h>

#include <sstream>

#include "nrbf_support.h"
#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"
#include "settings/nrbf/description.h"
#include "settings/nrbf/stream_reader.h"

namespace game::nrbf {
namespace {

using testing::FixtureDir;
using testing::RandomFixtureNames;
using testing::ReadFile;
using testing::ReadText;

class PeerFixture : public ::testing::TestWithParam<std::string> {
 protected:
  std::vector<uint8_t> Bytes() const { return ReadFile(FixtureDir() / (GetParam() + ".bytes")); }
  nlohmann::json Description() const { return nlohmann::json::parse(ReadText(FixtureDir() / (GetParam() + ".json"))); }
};

TEST_P(PeerFixture, ReadingAndWritingAgainGivesTheSameBytes) {
  const std::vector<uint8_t> bytes = Bytes();
  const AnyRecord root = ReadStream(bytes);
  ASSERT_FALSE(std::holds_alternative<std::monostate>(root));
  EXPECT_EQ(WriteStream(root), bytes);
}

TEST_P(PeerFixture, BuildingTheDescriptionGivesExactlyTheStream) {
  EXPECT_EQ(WriteStream(FromDescription(Description())), Bytes());
}

TEST_P(PeerFixture, DecodingGivesTheDescription) {
  const nlohmann::ordered_json expected =
      nlohmann::ordered_json::parse(ReadText(FixtureDir() / (GetParam() + ".json")));
  EXPECT_EQ(Describe(ReadStream(Bytes())), expected);
}

INSTANTIATE_TEST_SUITE_P(Nrbf, PeerFixture, ::testing::ValuesIn(RandomFixtureNames()),
                         [](const auto& test) { return test.param; });

TEST(PeerFixtures, AllAreThere) { EXPECT_GE(RandomFixtureNames().size(), 60u); }

TEST(PeerFixtures, Md5OfAFreshSerializationAgreesWithMd5Sums) {
  std::istringstream sums(ReadText(FixtureDir() / "MD5SUMS"));
  std::string md5, name;
  int checked = 0;
  while (sums >> md5 >> name) {
    const std::vector<uint8_t> bytes = ReadFile(FixtureDir() / name);
    EXPECT_EQ(Md5Utils::GetMD5String(WriteStream(ReadStream(bytes))), md5) << name;
    ++checked;
  }
  EXPECT_GE(checked, 60);
}

TEST(PeerFixtures, ExtraMembersAreDroppedOnRead) {
  const std::vector<uint8_t> bytes = ReadFile(FixtureDir() / "extra_member_PrismoraInfo.bytes");
  const auto puzzle = BinarySerializer::FromByteArray<PrismoraInfo>(bytes);
  ASSERT_NE(puzzle, nullptr);
  ASSERT_NE(puzzle->difficulties, nullptr);
  ASSERT_EQ(puzzle->difficulties->Count(), 1);
  const auto& difficulty = (*puzzle->difficulties)[0];
  ASSERT_NE(difficulty, nullptr);
  EXPECT_EQ(difficulty->solutionCount, 4);
  EXPECT_EQ(difficulty->rotationDumpCoef, 2.0f);
  ASSERT_NE(difficulty->solutionPrecision, nullptr);
  EXPECT_EQ(difficulty->solutionPrecision->z, 10.0f);

  // Written again, the stream no longer carries the members, so it is another stream with another md5;
  // that stream is stable under a further read and write.
  const std::vector<uint8_t> rewritten = BinarySerializer::ToByteArray(*puzzle);
  const std::string text(rewritten.begin(), rewritten.end());
  EXPECT_EQ(text.find("hintCount"), std::string::npos);
  EXPECT_EQ(text.find("extraNote"), std::string::npos);
  EXPECT_NE(Md5Utils::GetMD5String(rewritten), Md5Utils::GetMD5String(bytes));
  EXPECT_EQ(WriteStream(ReadStream(rewritten)), rewritten);
}

TEST(PeerFixtures, AStreamLackingAMemberIsRefused) {
  const std::vector<uint8_t> bytes = ReadFile(FixtureDir() / "invalid" / "missing_member_Drag.bytes");
  try {
    BinarySerializer::FromByteArray<GeneralSettings>(bytes);
    FAIL() << "no error";
  } catch (const SerializationError& e) {
    EXPECT_NE(std::string(e.what()).find("axisLock"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace game::nrbf

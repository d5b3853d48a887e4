// The writer's buffer checks the room for every append itself: started far too small (as a writer that
// reserved too little would leave it), it grows and never writes past its end (ASan would see it).
#include "settings/nrbf/byte_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/binary_serializer.h"
#include "settings/records/records.h"

namespace game::nrbf {
namespace {

TEST(ByteBuffer, EveryAppendGrowsTheBufferWhenItIsFull) {
  ByteBuffer buffer(1);
  std::vector<uint8_t> expected;
  const std::string longText(300, 'q');  // a two-byte length prefix
  for (int i = 0; i < 200; ++i) {
    buffer.U8(static_cast<uint8_t>(i));
    expected.push_back(static_cast<uint8_t>(i));
    buffer.I32(i * 1000);
    for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>((i * 1000) >> (8 * b)));
    buffer.String(i % 2 == 0 ? std::string_view("ab") : std::string_view(longText));
    if (i % 2 == 0) {
      expected.insert(expected.end(), {2, 'a', 'b'});
    } else {
      expected.insert(expected.end(), {0xAC, 0x02});
      expected.insert(expected.end(), longText.begin(), longText.end());
    }
    buffer.Raw(&i, sizeof(i));
    for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(i >> (8 * b)));
    ASSERT_LE(buffer.Size(), buffer.Capacity());
  }
  EXPECT_EQ(buffer.Take(), expected);
}

// A locale table of a few hundred KB.
LocaleData LargeTable() {
  LocaleData table;
  table.LanguageCode = "en";
  for (int i = 0; i < 5000; ++i) {
    auto entry = std::make_shared<LocaleEntry>();
    entry->SID = "SID_" + std::to_string(i);
    entry->LString = std::string(40, 'x');
    table.Data->Add(entry);
  }
  return table;
}

TEST(ByteBuffer, AStreamLargerThanTheWritersFirstBlockIsWrittenWhole) {
  // 16 KB is the writer's first block: a locale table of a few hundred KB crosses it many times.
  const LocaleData table = LargeTable();
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(table);
  EXPECT_GT(bytes.size(), 200000u);
  const auto again = BinarySerializer::FromByteArray<LocaleData>(bytes);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(BinarySerializer::ToByteArray(*again), bytes);
}

TEST(ByteBuffer, ASmallStreamAfterALargeOneKeepsNoRoomOfTheLargeOne) {
  // The writer starts at the size of the last stream of the same class; what it hands over for a
  // small stream must not carry the large one's room.
  ASSERT_GT(BinarySerializer::ToByteArray(LargeTable()).size(), 200000u);
  LocaleData small;
  small.LanguageCode = "en";
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(small);
  EXPECT_LE(bytes.capacity(), 2 * bytes.size() + 4096);
  const auto again = BinarySerializer::FromByteArray<LocaleData>(bytes);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->LanguageCode, "en");
}

}  // namespace
}  // namespace game::nrbf

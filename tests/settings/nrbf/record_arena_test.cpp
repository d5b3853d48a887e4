// The arena the stream reader makes a stream's objects in: the parts of a read graph that are kept stay
// whole after the rest is gone, wherever they are released, the blocks a released stream gives back
// serve the next one, and objects of any size and alignment fit.
// Freeing (exactly once, after the last object) is checked by the sanitizer build's leak and
// use-after-free detection.
#include "settings/nrbf/record_arena.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>

#include "settings/binary_serializer.h"
#include "settings/records/records.h"

namespace game::nrbf {
namespace {

// A pack whose graph fills several of the arena's blocks.
std::vector<uint8_t> LargePackStream(int puzzles) {
  PuzzlePackInfo pack;
  pack.packUID = "pack_9";
  pack.puzzles = MakeRecordList<PrismoraInfo>();
  for (int i = 0; i < puzzles; ++i) {
    auto puzzle = std::make_shared<PrismoraInfo>();
    puzzle->packUID = pack.packUID;
    puzzle->puzzleUID = "a_puzzle_with_a_long_name_" + std::to_string(i);
    puzzle->difficulties = MakeRecordList<PuzzleDifficulty>();
    for (int d = 0; d < 3; ++d) {
      auto difficulty = std::make_shared<PuzzleDifficulty>();
      difficulty->solutionCount = static_cast<uint16_t>(3 + d);
      difficulty->solutionPrecision = std::make_shared<FloatTriple>(1.0f * d, 2.0f, static_cast<float>(i));
      puzzle->difficulties->Add(difficulty);
    }
    pack.puzzles->Add(puzzle);
  }
  return BinarySerializer::ToByteArray(pack);
}

TEST(RecordArena, KeptPartsOfAReadGraphOutliveTheRestOnAnyThread) {
  auto pack = BinarySerializer::FromByteArray<PuzzlePackInfo>(LargePackStream(3000));
  ASSERT_NE(pack, nullptr);
  ASSERT_EQ(pack->puzzles->Count(), 3000);
  std::shared_ptr<PrismoraInfo> first = (*pack->puzzles)[0];
  std::shared_ptr<PrismoraInfo> last = (*pack->puzzles)[2999];
  const engine::SharedString uid = last->puzzleUID;
  RecordList<PuzzleDifficulty> difficulties = first->difficulties;
  pack.reset();

  EXPECT_EQ(uid.Str(), "a_puzzle_with_a_long_name_2999");
  EXPECT_EQ(first->packUID.Str(), "pack_9");
  ASSERT_EQ(difficulties->Count(), 3);
  EXPECT_EQ((*difficulties)[2]->solutionPrecision->x, 2.0f);
  difficulties->Add(std::make_shared<PuzzleDifficulty>());  // a read list still grows
  EXPECT_EQ(difficulties->Count(), 4);

  // Half released on another thread while this one releases the rest.
  std::thread other([kept = std::move(first), list = std::move(difficulties)]() mutable {
    kept.reset();
    list.reset();
  });
  last.reset();
  other.join();
  EXPECT_EQ(uid.Str(), "a_puzzle_with_a_long_name_2999");
}

TEST(RecordArena, BlocksOfAReleasedStreamServeTheNextOneAndNoBlockInUse) {
  // About 1.2 MB (blocks up to 512 KB) and 4.7 MB of stream (blocks of several sizes, up to 2 MB, kept
  // by size for the next large read).
  for (const int puzzles : {3000, 12000}) {
    SCOPED_TRACE(puzzles);
    const std::vector<uint8_t> bytes = LargePackStream(puzzles);
    const auto kept = BinarySerializer::FromByteArray<PuzzlePackInfo>(bytes);
    ASSERT_NE(kept, nullptr);
    for (int round = 0; round < 3; ++round) {
      // Each read after the first takes the blocks the previous round released; a block handed to two
      // live arenas would show in the written streams of both graphs.
      const auto pack = BinarySerializer::FromByteArray<PuzzlePackInfo>(bytes);
      ASSERT_NE(pack, nullptr);
      EXPECT_EQ(BinarySerializer::ToByteArray(*pack), bytes);
      EXPECT_EQ(BinarySerializer::ToByteArray(*kept), bytes);
    }
  }
}

TEST(RecordArena, ObjectsLargerThanABlockAndOfEveryAlignmentFit) {
  RecordArena* arena = RecordArena::Create(0);
  auto small = std::allocate_shared<char>(ArenaAllocator<char>(*arena), 'a');
  auto wide = std::allocate_shared<long double>(ArenaAllocator<long double>(*arena), 1.5L);
  auto huge = std::allocate_shared<std::array<uint8_t, 600000>>(ArenaAllocator<std::array<uint8_t, 600000>>(*arena));
  huge->fill(7);
  auto after = std::allocate_shared<int64_t>(ArenaAllocator<int64_t>(*arena), 42);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.get()) % alignof(long double), 0u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(after.get()) % alignof(int64_t), 0u);
  EXPECT_GE(arena->BlockBytes(), 600000u);
  arena->ReaderDone();
  huge.reset();
  EXPECT_EQ(*small, 'a');
  EXPECT_EQ(*wide, 1.5L);
  EXPECT_EQ(*after, 42);
}

}  // namespace
}  // namespace game::nrbf

#include "content/nrbf/record_arena.h"

#include <algorithm>

namespace game::nrbf {

namespace {

constexpr std::size_t kSmallestBlock = 4 * 1024;
// Small enough that the unused end of the last block stays a small part of what a stream may cost
// (tests/content/nrbf/reader_memory_test.cpp), large enough that a big pack takes a few dozen blocks.
constexpr std::size_t kLargestBlock = 256 * 1024;

}  // namespace

RecordArena* RecordArena::Create(std::size_t expectedBytes) {
  return new RecordArena(std::clamp(expectedBytes / 4, kSmallestBlock, kLargestBlock));
}

void RecordArena::NewBlock(std::size_t atLeast) {
  const std::size_t size = std::max(nextBlock_, atLeast);
  blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
  block_ = blocks_.back().get();
  used_ = 0;
  capacity_ = size;
  blockBytes_ += size;
  nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
}

}  // namespace game::nrbf

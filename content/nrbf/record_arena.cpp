#include "content/nrbf/record_arena.h"

#include <algorithm>
#include <mutex>

namespace game::nrbf {

namespace {

constexpr std::size_t kSmallestBlock = 4 * 1024;
// Small enough that the unused end of the last block stays a small part of what a stream may cost
// (tests/content/nrbf/reader_memory_test.cpp), large enough that a big pack takes a few dozen blocks.
constexpr std::size_t kLargestBlock = 256 * 1024;
constexpr std::size_t kCachedBlocks = 8;

// Largest blocks of released arenas, for the next arena. Arenas can go on any thread, so it is locked;
// it is never destroyed, as arenas may go while the program exits.
struct BlockCache {
  BlockCache() { blocks.reserve(kCachedBlocks); }  // so that giving a block back cannot throw
  std::mutex mutex;
  std::vector<std::unique_ptr<std::byte[]>> blocks;
};
BlockCache& Cache() {
  static BlockCache* cache = new BlockCache;
  return *cache;
}

}  // namespace

RecordArena::~RecordArena() {
  BlockCache& cache = Cache();
  const std::lock_guard lock(cache.mutex);
  for (std::size_t i = 0; i < blocks_.size() && cache.blocks.size() < kCachedBlocks; ++i) {
    if (blockSizes_[i] == kLargestBlock) cache.blocks.push_back(std::move(blocks_[i]));
  }
}

void RecordArena::ReleaseCachedBlocks() {
  std::vector<std::unique_ptr<std::byte[]>> blocks;
  {
    const std::lock_guard lock(Cache().mutex);
    blocks.swap(Cache().blocks);
  }
}

RecordArena* RecordArena::Create(std::size_t expectedBytes) {
  return new RecordArena(std::clamp(expectedBytes / 4, kSmallestBlock, kLargestBlock));
}

void RecordArena::NewBlock(std::size_t atLeast) {
  const std::size_t size = std::max(nextBlock_, atLeast);
  std::unique_ptr<std::byte[]> block;
  if (size == kLargestBlock) {
    BlockCache& cache = Cache();
    const std::lock_guard lock(cache.mutex);
    if (!cache.blocks.empty()) {
      block = std::move(cache.blocks.back());
      cache.blocks.pop_back();
    }
  }
  if (block == nullptr) block = std::make_unique_for_overwrite<std::byte[]>(size);
  blockSizes_.push_back(size);  // first: the destructor reads the size of every block in blocks_
  blocks_.push_back(std::move(block));
  block_ = blocks_.back().get();
  used_ = 0;
  capacity_ = size;
  blockBytes_ += size;
  nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
}

}  // namespace game::nrbf

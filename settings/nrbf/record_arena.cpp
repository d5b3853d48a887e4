#include "settings/nrbf/record_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace game::nrbf {

namespace {

constexpr std::size_t kSmallestBlock = 4 * 1024;
// Small enough that the unused end of the last block stays a small part of what a stream may cost
// (tests/settings/nrbf/reader_memory_test.cpp), large enough that a big pack takes a few dozen blocks.
constexpr std::size_t kLargestBlock = 256 * 1024;
constexpr std::size_t kCachedBlocks = 8;
// A stream of many megabytes grows its blocks further, to a quarter of its size (at most 64 MB), so it
// takes a few dozen blocks too; blocks from 4 MB on are laid on huge pages where the system offers them,
// so that filling them faults one page per 2 MB instead of one per 4 KB, and the cost of a read per
// byte holds as the stream grows.
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
constexpr std::size_t kLargestStreamBlock = 64 * 1024 * 1024;
// Larger blocks (only a stream of more than about a megabyte makes them) that released arenas give back
// are kept too, up to this many bytes in all: the next large read then fills memory the process already
// has instead of faulting every page of it in again. Streams of the game's packs (under a megabyte) never
// make such blocks, so the game holds none of this; the content tool, which checks large packs one after
// another, holds at most this much between reads.
constexpr std::size_t kCachedLargeBytes = 64 * 1024 * 1024;
constexpr std::size_t kCachedLargeBlocks = kCachedLargeBytes / (2 * kLargestBlock);

// The largest block for a stream of `expectedBytes`.
std::size_t LargestBlock(std::size_t expectedBytes) {
  if (expectedBytes / 4 <= kLargestBlock) return kLargestBlock;
  std::size_t size = kLargestBlock;
  while (size < expectedBytes / 4 && size < kLargestStreamBlock) size *= 2;
  return size;
}

// Largest blocks of released arenas, for the next arena. Arenas can go on any thread, so it is locked;
// it is never destroyed, as arenas may go while the program exits.
struct BlockCache {
  BlockCache() {  // so that giving a block back cannot throw
    blocks.reserve(kCachedBlocks);
    large.reserve(kCachedLargeBlocks);
  }
  std::mutex mutex;
  std::vector<std::unique_ptr<std::byte[]>> blocks;  // of kLargestBlock bytes
  struct Large {
    std::size_t size;
    std::unique_ptr<std::byte[]> block;
  };
  std::vector<Large> large;  // larger blocks, largeBytes in all (at most kCachedLargeBytes)
  std::size_t largeBytes = 0;
};
BlockCache& Cache() {
  static BlockCache* cache = new BlockCache;
  return *cache;
}

}  // namespace

RecordArena::~RecordArena() {
  BlockCache& cache = Cache();
  const std::lock_guard lock(cache.mutex);
  // In the order they were made (smallest first), the order the next large read asks for them.
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    const std::size_t size = blockSizes_[i];
    if (size == kLargestBlock) {
      if (cache.blocks.size() < kCachedBlocks) cache.blocks.push_back(std::move(blocks_[i]));
    } else if (size > kLargestBlock && cache.largeBytes + size <= kCachedLargeBytes &&
               cache.large.size() < kCachedLargeBlocks) {
      cache.largeBytes += size;
      cache.large.push_back({size, std::move(blocks_[i])});
    }
  }
}

void RecordArena::ReleaseCachedBlocks() {
  // Swapped with empty vectors of the same capacity, so the cache can still take blocks without allocating.
  std::vector<std::unique_ptr<std::byte[]>> blocks;
  blocks.reserve(kCachedBlocks);
  std::vector<BlockCache::Large> large;
  large.reserve(kCachedLargeBlocks);
  {
    BlockCache& cache = Cache();
    const std::lock_guard lock(cache.mutex);
    blocks.swap(cache.blocks);
    large.swap(cache.large);
    cache.largeBytes = 0;
  }
}

RecordArena* RecordArena::Create(std::size_t expectedBytes) {
  return new RecordArena(std::clamp(expectedBytes / 4, kSmallestBlock, kLargestBlock), LargestBlock(expectedBytes));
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
  } else if (size > kLargestBlock) {
    BlockCache& cache = Cache();
    const std::lock_guard lock(cache.mutex);
    const auto kept = std::find_if(cache.large.begin(), cache.large.end(),
                                   [size](const BlockCache::Large& large) { return large.size == size; });
    if (kept != cache.large.end()) {
      block = std::move(kept->block);
      cache.largeBytes -= size;
      cache.large.erase(kept);
    }
  }
  if (block == nullptr) {
    block = std::make_unique_for_overwrite<std::byte[]>(size);
    if (size >= 2 * kHugePage) {
      // The whole huge pages inside the block (the allocation itself is not aligned to them).
      const auto start = reinterpret_cast<std::uintptr_t>(block.get());
      const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
      const std::uintptr_t last = (start + size) & ~(kHugePage - 1);
      if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // a hint only
    }
  }
  blockSizes_.push_back(size);  // first: the destructor reads the size of every block in blocks_
  blocks_.push_back(std::move(block));
  block_ = blocks_.back().get();
  used_ = 0;
  capacity_ = size;
  blockBytes_ += size;
  nextBlock_ = std::min(nextBlock_ * 2, largestBlock_);
}

}  // namespace game::nrbf

// RecordArena: where the stream reader puts the objects of one stream (records, lists, strings and the
// slot arrays of lists, each with its shared_ptr control block).
//
// A stream of a large pack makes tens of thousands of small objects; taking each from malloc and
// giving each back was a third of a read's work. The arena hands out memory from large blocks by
// bumping a pointer and never frees a single object: every object made through `ArenaAllocator` holds
// a reference to the arena (in its control block), and the blocks go when the last such object does.
// So the records stay ordinary `shared_ptr` graphs for the rest of the game; the price is that a record
// kept after the rest of its stream's graph is gone keeps the whole arena (a pack's stream bytes, a few
// times over) alive.
//
// Only the reader allocates, from one thread while it reads. The arena counts its objects: one more
// for each allocation (a plain count, since only the reader makes them), one less, atomically, for each
// object released (anywhere, at any time); the reader's own reference is a large bias that it swaps
// for the count of what it made when it is done. So no copy of an allocator touches a counter, and an
// object costs one atomic step, when it goes. Blocks grow geometrically from a size fitted to the
// stream, so the memory held beyond what the objects use is at most about one block: up to 256 KB, or for a
// stream of megabytes up to a quarter of its size (64 MB at most), on huge pages from 4 MB on, so that a
// large stream faults a page per 2 MB rather than per 4 KB and its cost per byte stays that of a small one.
//
// Blocks of the largest size that a released arena gives back are kept, a few (2 MB at most), for the
// next arena, and so are the larger blocks of a stream of megabytes, up to 64 MB in all: reading one large
// stream after another then reuses memory the process already has. Freed instead, the C library hands the
// heap back to the system and the next read faults every page in again (a content check of a large pack,
// read + write + md5, spent a third of its time in page faults). The game's packs make no blocks larger
// than 256 KB, so the game keeps at most the 2 MB.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace game::nrbf {

class RecordArena {
 public:
  // A new arena held by its reader; `expectedBytes` (the stream's size) sizes the first block.
  static RecordArena* Create(std::size_t expectedBytes);

  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;

  // `size` bytes aligned to `alignment` (at most alignof(std::max_align_t)) for one more object.
  void* Allocate(std::size_t size, std::size_t alignment) {
    std::size_t at = (used_ + alignment - 1) & ~(alignment - 1);
    if (at + size > capacity_) [[unlikely]] {
      NewBlock(size + alignment);
      at = (used_ + alignment - 1) & ~(alignment - 1);
    }
    used_ = at + size;
    ++made_;
    return block_ + at;
  }
  // One object is gone; the last one (after the reader let go) frees every block.
  void Released() noexcept { Add(-1); }
  // The reader lets go: from now on only the objects keep the arena.
  void ReaderDone() noexcept { Add(made_ - kReaderBias); }

  // Bytes held in blocks (for tests and measurements).
  std::size_t BlockBytes() const { return blockBytes_; }
  // Frees the blocks kept for the next arena (memory pressure; measurements that count every block).
  static void ReleaseCachedBlocks();

 private:
  // Larger than any number of objects one stream can make, so the count cannot reach zero while the
  // reader still holds the arena.
  static constexpr int64_t kReaderBias = int64_t{1} << 62;

  RecordArena(std::size_t firstBlock, std::size_t largestBlock) : nextBlock_(firstBlock), largestBlock_(largestBlock) {}
  ~RecordArena();
  void NewBlock(std::size_t atLeast);
  void Add(int64_t delta) noexcept {
    if (references_.fetch_add(delta, std::memory_order_acq_rel) + delta == 0) delete this;
  }

  std::atomic<int64_t> references_{kReaderBias};
  int64_t made_ = 0;  // objects made (the reader's thread only)
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::vector<std::size_t> blockSizes_;  // of blocks_
  std::byte* block_ = nullptr;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::size_t nextBlock_;
  std::size_t largestBlock_;  // blocks grow up to this size (fitted to the stream)
  std::size_t blockBytes_ = 0;
};

// A standard allocator over a RecordArena for std::allocate_shared: the control block that owns an
// object is its one allocation, so the arena counts objects in allocate and deallocate; copies of the
// allocator are plain pointers.
template <class T>
class ArenaAllocator {
 public:
  using value_type = T;

  explicit ArenaAllocator(RecordArena& arena) noexcept : arena_(&arena) {}
  template <class U>
  ArenaAllocator(const ArenaAllocator<U>& other) noexcept : arena_(&other.Arena()) {}

  T* allocate(std::size_t n) { return static_cast<T*>(arena_->Allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T*, std::size_t) noexcept { arena_->Released(); }

  RecordArena& Arena() const noexcept { return *arena_; }
  template <class U>
  bool operator==(const ArenaAllocator<U>& other) const noexcept {
    return arena_ == &other.Arena();
  }

 private:
  RecordArena* arena_;
};

}  // namespace game::nrbf

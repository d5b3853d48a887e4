// What reading a hostile stream may cost: the heap the reader holds at its peak stays within a small
// multiple of the stream's size, whether the stream is refused or read. The global allocation functions
// of this test program count the bytes live while a measurement runs.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "nrbf_support.h"
#include "settings/binary_serializer.h"
#include "settings/nrbf/record_arena.h"
#include "settings/nrbf/stream_reader.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<int64_t> gLive{0};
std::atomic<int64_t> gPeak{0};

void* Allocate(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  if (gCounting.load(std::memory_order_relaxed)) {
    const int64_t live =
        gLive.fetch_add(static_cast<int64_t>(malloc_usable_size(p))) + static_cast<int64_t>(malloc_usable_size(p));
    int64_t peak = gPeak.load();
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
  }
  return p;
}

void Release(void* p) {
  if (p == nullptr) return;
  if (gCounting.load(std::memory_order_relaxed)) gLive.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace game::nrbf {
namespace {

using testing::Concat;
using testing::I32;
using testing::Lps;

// Peak heap bytes held while reading `bytes` (refused or not), as a multiple of its size.
double PeakRatio(const std::vector<uint8_t>& bytes, std::string* error = nullptr) {
  RecordArena::ReleaseCachedBlocks();  // every block the read takes is then counted
  gLive = 0;
  gPeak = 0;
  gCounting = true;
  try {
    (void)ReadStream(bytes);
  } catch (const SerializationError& e) {
    if (error != nullptr) *error = e.what();
  }
  gCounting = false;
  return static_cast<double>(gPeak.load()) / static_cast<double>(bytes.size());
}

std::vector<uint8_t> Header() { return Concat({{0}, I32(1), I32(-1), I32(1), I32(0)}); }
const std::string kLibrary = "PrismoraTypeDefs, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
std::vector<uint8_t> Library() { return Concat({{12}, I32(2), Lps(kLibrary)}); }

// The stream of a TutorialSettings whose first list's slot array (4 slots) is cut off after its
// record header: what follows is the caller's.
std::vector<uint8_t> TutorialUpToSlots(int32_t length) {
  TutorialSettings t;
  t.tutorPuzzles = MakeRecordList<StrPair>();
  t.tutorPuzzles->Add(std::make_shared<StrPair>("a", "b"));
  std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(t);
  const std::vector<uint8_t> arrayHead = Concat({{0}, I32(1), I32(4), {4}});
  const std::size_t at = testing::Find(bytes, arrayHead);
  EXPECT_NE(at, std::string::npos);
  const std::size_t nameLength = bytes[at + arrayHead.size()];
  const std::size_t end = at + arrayHead.size() + 1 + nameLength + 4;  // the name, then the library id
  bytes.resize(end);
  std::memcpy(&bytes[at + 5], &length, 4);
  return bytes;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

std::string StrPairName() { return std::string(StreamName<StrPair>::kName); }

constexpr int kCount = 200000;
constexpr double kMaxRatio = 12.0;

TEST(ReaderMemory, HostileStreamsCostASmallMultipleOfTheirSize) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    // A class record with as many empty-named members as the bytes allow.
    std::vector<uint8_t> names(static_cast<std::size_t>(kCount), 0);  // empty names
    std::vector<uint8_t> kinds(static_cast<std::size_t>(kCount), 1);  // all strings
    cases.push_back({"members", Concat({Header(),
                                        Library(),
                                        {5},
                                        I32(1),
                                        Lps("PrismoraTypeDefs.Settings.Drag"),
                                        I32(kCount),
                                        names,
                                        kinds,
                                        I32(2),
                                        {11}})});
  }
  {
    // Strings nothing refers to.
    std::vector<uint8_t> strings;
    for (int i = 0; i < kCount; ++i) Append(strings, Concat({{6}, I32(100 + i), Lps("x")}));
    cases.push_back({"strings", Concat({Header(), strings, {11}})});
  }
  {
    // Slots referring forward to records that are never written, at consecutive and at spread ids.
    for (const int stride : {1, 1024}) {
      std::vector<uint8_t> stream = TutorialUpToSlots(kCount);
      for (int i = 0; i < kCount; ++i) {
        Append(stream, Concat({{9}, I32(100 + i * stride % kCount)}));
      }
      stream.push_back(11);
      cases.push_back({stride == 1 ? "forward references" : "spread references", stream});
    }
  }
  {
    // Huge runs of empty slots in many arrays.
    std::vector<uint8_t> stream = TutorialUpToSlots(1 << 20);
    Append(stream, Concat({{14}, I32(1 << 20)}));
    for (int i = 0; i < 2000; ++i) {
      Append(
          stream,
          Concat({{7}, I32(1000 + i), {0}, I32(1), I32(1 << 20), {4}, Lps(StrPairName()), I32(2), {14}, I32(1 << 20)}));
    }
    cases.push_back({"empty runs", Concat({stream, {11}})});
  }
  for (const Case& c : cases) {
    std::string error;
    const double ratio = PeakRatio(c.bytes, &error);
    EXPECT_LE(ratio, kMaxRatio) << c.what << ": " << c.bytes.size() << " bytes, " << error;
    EXPECT_NE(error, "") << c.what;
  }
}

TEST(ReaderMemory, AValidPackStaysWithinTheSameBound) {
  PuzzlePackInfo pack;
  pack.packUID = "pack_1";
  pack.puzzles = MakeRecordList<PrismoraInfo>();
  for (int i = 0; i < 2000; ++i) {
    auto puzzle = std::make_shared<PrismoraInfo>();
    puzzle->packUID = pack.packUID;
    puzzle->puzzleUID = "puzzle_" + std::to_string(i);
    puzzle->difficulties = MakeRecordList<PuzzleDifficulty>();
    for (int d = 0; d < 3; ++d) {
      auto difficulty = std::make_shared<PuzzleDifficulty>();
      difficulty->solutionPrecision = std::make_shared<FloatTriple>(1.0f, 2.0f, 3.0f);
      puzzle->difficulties->Add(difficulty);
    }
    pack.puzzles->Add(puzzle);
  }
  const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(pack);
  std::string error;
  const double ratio = PeakRatio(bytes, &error);
  EXPECT_LE(ratio, kMaxRatio);
  EXPECT_EQ(error, "");
  std::printf("valid pack of %zu bytes: peak %.2f times its size\n", bytes.size(), ratio);
}

}  // namespace
}  // namespace game::nrbf

// Settings streams: read, write and md5 of a pack of 2,000 puzzles with three difficulties each, and
// the MD5 alone of the same bytes (the engine's own and OpenSSL's) for comparison; the content check of packs from 8 KB
// to 70 MB. bytes_per_second is stream bytes.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <string>

#include "settings/binary_serializer.h"
#include "settings/md5_utils.h"
#include "settings/records/records.h"

namespace {

using namespace game;

std::shared_ptr<FloatTriple> Triple(float x, float y, float z) { return std::make_shared<FloatTriple>(x, y, z); }

// A pack as the authoring tool makes one: every puzzle names the pack, has a sticker, three
// difficulties with tolerances (and a start pose for two of them) and a displacement setup.
PuzzlePackInfo MakePack(int puzzles) {
  {
    PuzzlePackInfo p;
    p.Name = "pack_7";
    p.packUID = p.Name;
    p.playCond = PuzzlePlayConditions::FREE;
    p.needToUnlock = 40;
    p.nestedPack = "pack_7_bonus";
    p.background = "bg_pack_7";
    p.puzzles = MakeRecordList<PrismoraInfo>();
    for (int i = 0; i < puzzles; ++i) {
      auto puzzle = std::make_shared<PrismoraInfo>();
      puzzle->packUID = p.packUID;
      puzzle->puzzleUID = "puzzle_7_" + std::to_string(i);
      puzzle->playCond = i % 10 == 0 ? PuzzlePlayConditions::ADS : PuzzlePlayConditions::FREE;
      puzzle->stickerID = "sticker_" + std::to_string(i % 50);
      puzzle->difficulties = MakeRecordList<PuzzleDifficulty>();
      for (int d = 0; d < 3; ++d) {
        auto difficulty = std::make_shared<PuzzleDifficulty>();
        difficulty->solutionCount = static_cast<uint16_t>(d == 0 ? 0 : 3 + d);
        difficulty->rotationDumpCoef = 1.5f + static_cast<float>(d);
        difficulty->solutionPrecision =
            Triple(10.0f - static_cast<float>(d) * 3, 10.0f - static_cast<float>(d) * 3, 20.0f);
        if (d > 0) difficulty->initialPosition = Triple(static_cast<float>(i % 360), 45.0f * static_cast<float>(d), 0);
        puzzle->difficulties->Add(difficulty);
      }
      puzzle->puzzleSetup = std::make_shared<PuzzleSetup>();
      puzzle->puzzleSetup->magicNumber = 0.25f;
      puzzle->puzzleSetup->polygonDisplacementRange = PolygonDisplacementRange::MAX;
      puzzle->puzzleSetup->polygonDisplacementVolume = PolygonDisplacementVolume::SPHERE;
      puzzle->messTime = i < 3 ? 2.0f : -1.0f;
      p.puzzles->Add(puzzle);
    }
    return p;
  }
}

const PuzzlePackInfo& Pack() {
  static const PuzzlePackInfo pack = MakePack(2000);
  return pack;
}

const std::vector<uint8_t>& PackBytes() {
  static const std::vector<uint8_t> bytes = BinarySerializer::ToByteArray(Pack());
  return bytes;
}

void BM_PackRead(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = PackBytes();
  for (auto _ : state) {
    auto pack = BinarySerializer::FromByteArray<PuzzlePackInfo>(bytes);
    benchmark::DoNotOptimize(pack);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["stream_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PackRead)->Unit(benchmark::kMicrosecond);

void BM_PackWrite(benchmark::State& state) {
  const PuzzlePackInfo& pack = Pack();
  for (auto _ : state) {
    auto bytes = BinarySerializer::ToByteArray(pack);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PackBytes().size()));
}
BENCHMARK(BM_PackWrite)->Unit(benchmark::kMicrosecond);

// The md5 string of a settings object: a fresh serialization, then MD5.
void BM_PackMd5(benchmark::State& state) {
  const PuzzlePackInfo& pack = Pack();
  for (auto _ : state) {
    auto md5 = Md5Utils::GetMD5String(BinarySerializer::ToByteArray(pack));
    benchmark::DoNotOptimize(md5);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * PackBytes().size()));
}
BENCHMARK(BM_PackMd5)->Unit(benchmark::kMicrosecond);

// The md5 string alone over the same bytes: the floor BM_PackMd5 is compared with.
void BM_Md5(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = PackBytes();
  for (auto _ : state) {
    auto md5 = Md5Utils::GetMD5String(bytes);
    benchmark::DoNotOptimize(md5);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMicrosecond);

// OpenSSL's MD5 of the same bytes: what the engine's own MD5 is measured against.
void BM_OpenSslMd5(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = PackBytes();
  for (auto _ : state) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_OpenSslMd5)->Unit(benchmark::kMicrosecond);

// What a content check does with a pack: read it, write it again, take the md5 of that freshly written
// copy (as `prismora-content nrbf bench` measures it).
void BM_PackReadWriteMd5(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = PackBytes();
  for (auto _ : state) {
    auto pack = BinarySerializer::FromByteArray<PuzzlePackInfo>(bytes);
    auto md5 = Md5Utils::GetMD5String(BinarySerializer::ToByteArray(*pack));
    benchmark::DoNotOptimize(md5);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PackReadWriteMd5)->Unit(benchmark::kMicrosecond);

// The content check (read, write again, md5) of packs from 16 to 181,000 puzzles: about 8 KB, 709 KB,
// 7 MB and 70 MB of stream. per_KB is CPU time per KB of stream, which should hold as the stream grows.
void BM_StreamCheck(benchmark::State& state) {
  const auto bytes = [&] {
    const PuzzlePackInfo pack = MakePack(static_cast<int>(state.range(0)));
    return BinarySerializer::ToByteArray(pack);
  }();
  for (auto _ : state) {
    auto pack = BinarySerializer::FromByteArray<PuzzlePackInfo>(bytes);
    auto md5 = Md5Utils::GetMD5String(BinarySerializer::ToByteArray(*pack));
    benchmark::DoNotOptimize(md5);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["stream_bytes"] = static_cast<double>(bytes.size());
  state.counters["per_KB"] =
      benchmark::Counter(static_cast<double>(bytes.size()) / 1024.0,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StreamCheck)->Arg(16)->Arg(1810)->Arg(18100)->Arg(181000)->Unit(benchmark::kMicrosecond);

}  // namespace

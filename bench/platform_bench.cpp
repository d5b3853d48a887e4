// The preferences store on a real file: one committed write (WAL, synchronous=FULL: an fsync of the
// log per write) and one read of a key, as the progress and settings code do them. The file lives in
// the system's temporary folder; set TMPDIR to measure another disk.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/preferences.h"
#include "engine/testing/temp_dir.h"

namespace {

// One SetString of a pack's progress record (about 200 bytes of JSON), committed to the disk.
void BM_PreferencesWrite(benchmark::State& state) {
  engine::testing::TempDir dir("prismora-bench");
  engine::Preferences prefs(dir.Path() / "prefs.sqlite");
  std::string record = R"({"packUID":"pack_0","puzzles":[)";
  for (int i = 0; i < 6; ++i) record += R"({"puzzleUID":"puzzle_)" + std::to_string(i) + R"(","difficulty":2},)";
  record += R"(],"adsWatched":0})";
  int64_t n = 0;
  for (auto _ : state) {
    record.back() = static_cast<char>('0' + n++ % 10);
    benchmark::DoNotOptimize(prefs.SetString("pack_0", record));
  }
}
BENCHMARK(BM_PreferencesWrite)->Unit(benchmark::kMicrosecond);

// One GetInt of a key among 100 stored ones.
void BM_PreferencesRead(benchmark::State& state) {
  engine::testing::TempDir dir("prismora-bench");
  engine::Preferences prefs(dir.Path() / "prefs.sqlite");
  for (int i = 0; i < 100; ++i) prefs.SetInt("key_" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(prefs.GetInt("key_42"));
}
BENCHMARK(BM_PreferencesRead)->Unit(benchmark::kMicrosecond);

}  // namespace

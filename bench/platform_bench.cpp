// The preferences store on a real file: one committed write (WAL, synchronous=FULL: an fsync of the
// log per write) and one read of a key, as the progress and settings code do them. The file lives in
// the system's temporary folder; set TMPDIR to measure another disk. Also the in-game file chooser's
// listing of a large Pictures folder, and the inbox's look into an empty folder (once a second).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "engine/platform/chooser_folder.h"
#include "engine/platform/file_chooser.h"
#include "engine/platform/file_inbox.h"
#include "engine/platform/preferences.h"
#include "engine/testing/headless_harness.h"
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

// One listing of a folder of N pictures and 20 other files (the chooser shows 500 at most).
void BM_ChooserListing(benchmark::State& state) {
  engine::testing::TempDir dir("prismora-bench");
  for (int64_t i = 0; i < state.range(0); ++i) std::ofstream(dir.Path() / ("IMG_" + std::to_string(i) + ".JPG")) << "x";
  for (int i = 0; i < 20; ++i) std::ofstream(dir.Path() / ("notes_" + std::to_string(i) + ".txt")) << "x";
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::ListChooserFolder(dir.Path(), dir.Path(), engine::PictureFileExtensions()));
  }
}
BENCHMARK(BM_ChooserListing)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);

// The running game's look into an empty inbox.
void BM_InboxCheck(benchmark::State& state) {
  engine::HeadlessHarness harness;
  engine::FileInbox& inbox = harness.GetEngine().Service<engine::FileInbox>();
  std::filesystem::create_directories(harness.DataRoot() / "data" / engine::kInboxFolder);
  for (auto _ : state) inbox.Check();
}
BENCHMARK(BM_InboxCheck)->Unit(benchmark::kMicrosecond);

}  // namespace

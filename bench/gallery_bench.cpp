// Gallery: 20 packs of 24 puzzles made from the shipped puzzles (their meshes from the built bundles),
// every puzzle solved, in a 1080 x 1400 scrolling list like the menu's (headless). Nothing is decoded
// beforehand: as in the game, a thumbnail has its mesh decoded on a worker thread of its bundle and waits
// for it.
//
//   BM_GalleryBuild                   PuzzlesGaleryView::Init plus the first pass over the stored solves:
//                                     480 buttons from the template, 240 rows, 20 pack views
//   BM_GalleryScrollWithThumbnails    whole engine frames while the list scrolls from top to bottom over
//                                     the run and the pack views coming on screen make their thumbnails
//                                     (one per frame per view); counters: first_frame_ms (the first frame
//                                     after building: the whole gallery's first layout), of the frames
//                                     after it max_frame_ms and frames_over_4ms (wall clock; goal: none
//                                     over 4 ms) and max_frame_cpu_ms and frames_over_4ms_cpu (the main
//                                     thread's own CPU time, which another process on a busy machine does
//                                     not inflate), thumbnails made, thumbnail_wait_frames (frames in which
//                                     some thumbnail waited for its mesh), peak_rss_mb (goal 150 MB, the
//                                     process's peak so far)
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "engine/assets/bundle.h"
#include "engine/assets/template_document.h"
#include "engine/platform/preferences.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "engine/ui/canvas.h"
#include "game/game.h"
#include "settings/shipped_stream.h"
#include "ui/gallery_list.h"
#include "ui/puzzles_galery_view.h"

namespace {

const std::filesystem::path kContent = PRISMORA_BINARY_DIR "/content";
constexpr int kPacks = 20;
constexpr int kPuzzlesPerPack = 24;
const char* const kShippedPacks[] = {"pack_0", "pack_1", "pack_1_bonus", "pack_2"};

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The engine, the managers and the catalogue, without the list.
class GalleryWorld {
 public:
  GalleryWorld() {
    std::vector<std::shared_ptr<game::PrismoraInfo>> shipped;
    game::AssetsManager& assets = game::AssetsManager::Instance();
    general_ = engine::AssetBundle::LoadFromFile(kContent / "bundles" / "general_ui");
    if (general_) assets.AddNewBundle("general_ui", general_);
    for (const char* name : kShippedPacks) {
      auto read = game::ReadShippedStream<game::PuzzlePackInfo>(kContent, name, "pack");
      const std::shared_ptr<game::PuzzlePackInfo> pack = read ? *read : nullptr;
      auto bundle = engine::AssetBundle::LoadFromFile(kContent / "bundles" / name);
      if (!pack || !pack->puzzles || !bundle) continue;
      assets.AddNewBundle(name, bundle);
      for (int i = 0; i < pack->puzzles->Count(); ++i) {
        if ((*pack->puzzles)[i]) shipped.push_back((*pack->puzzles)[i]);
      }
    }
    auto packs = std::make_shared<game::PackInfoDictionary>();
    for (int p = 0; p < kPacks && !shipped.empty(); ++p) {
      auto pack = std::make_shared<game::PuzzlePackInfo>();
      pack->packUID = "bench_" + std::to_string(p);
      pack->playCond = game::PuzzlePlayConditions::FREE;
      pack->puzzles = game::MakeRecordList<game::PrismoraInfo>();
      std::string solved;
      for (int i = 0; i < kPuzzlesPerPack; ++i) {
        const auto& puzzle = shipped[(p * kPuzzlesPerPack + i) % shipped.size()];
        pack->puzzles->Add(puzzle);
        if (i) solved += ",";
        solved += fmt::format(R"({{"puzzleUID":"{}","difficulty":{}}})", puzzle->puzzleUID.Str(), i % 3);
      }
      store_.SetString(pack->packUID.Str(),
                       R"({"packUID":")" + pack->packUID.Str() + R"(","puzzles":[)" + solved + R"(],"adsWatched":0})");
      packs->Set(pack->packUID.Str(), pack);
    }
    game::ConfigManager::Instance().PuzzlePackInfos = packs;
    game::Game::Instance().SetEnabled(false);  // no start-up: it would replace this catalogue and progress
    game::Game::Instance().CreateProgress(store_);
    game::Game::Instance().LoadAllPuzzlePackInfos();
  }

  bool IsReady() const { return general_ && !game::Game::Instance().PackInfoDict().Empty(); }
  engine::HeadlessHarness& Harness() { return harness_; }

  // A new list with the gallery built and the first pass over the solves run.
  game::PuzzlesGaleryView& Build() {
    engine::Engine& engine = harness_.GetEngine();
    canvas_ = &engine.CreateObject("Canvas");
    canvas_->AddComponent<engine::Canvas>();
    // The menu's list, 1080 x 1400 in the middle of the screen.
    const game::GalleryList list = game::BuildGalleryList(engine, canvas_->GetTransform());
    engine::RectTransform::Place(*list.list, {0.5f, 0.5f}, {0.5f, 0.5f}, {1080, 1400});
    scroll_ = list.scroll;
    auto& gallery = list.list->AddComponent<game::PuzzlesGaleryView>();
    gallery.PackViewContainerTemplate = general_->LoadAsset<engine::TemplateDocument>("PackViewContainer");
    gallery.PacksContainer = list.content;
    gallery.Init({});
    gallery.StartRoutine(gallery.UpdateAllSolvedPuzzles());
    return gallery;
  }
  void Clear() {
    if (canvas_) harness_.GetEngine().DestroyImmediate(*canvas_);
    canvas_ = nullptr;
  }
  engine::ScrollView& Scroll() { return *scroll_; }

 private:
  engine::HeadlessHarness harness_;
  engine::testing::TempDir dir_{"prismora-gallery-bench"};
  engine::Preferences store_{dir_.Path() / "prefs.sqlite"};
  std::shared_ptr<engine::AssetBundle> general_;
  engine::GameObject* canvas_ = nullptr;
  engine::ScrollView* scroll_ = nullptr;
};

// The thumbnails made, and whether some button waits for its mesh.
struct ThumbnailCount {
  int made = 0;
  bool waiting = false;
};
ThumbnailCount CountThumbnails(const game::PuzzlesGaleryView& gallery) {
  ThumbnailCount count;
  for (const auto& [uid, view] : gallery.PackViews) {
    for (const auto& [puzzle, ref] : view->PuzzleViews) {
      const game::PuzzleButtonView* button = ref.Get();
      if (!button) continue;
      count.made += button->IsPuzzleObjImageCreated ? 1 : 0;
      count.waiting = count.waiting || button->IsWaitingForMesh();
    }
  }
  return count;
}

// CPU time of the calling thread, in milliseconds.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void BM_GalleryBuild(benchmark::State& state) {
  GalleryWorld world;
  if (!world.IsReady()) {
    state.SkipWithError("build the content first: ninja prismora_content");
    return;
  }
  for (auto _ : state) {
    game::PuzzlesGaleryView& gallery = world.Build();
    benchmark::DoNotOptimize(gallery.PackViews.Count());
    state.PauseTiming();
    world.Clear();
    state.ResumeTiming();
  }
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_GalleryBuild)->Unit(benchmark::kMillisecond);

void BM_GalleryScrollWithThumbnails(benchmark::State& state) {
  GalleryWorld world;
  if (!world.IsReady()) {
    state.SkipWithError("build the content first: ninja prismora_content");
    return;
  }
  game::PuzzlesGaleryView& gallery = world.Build();
  engine::HeadlessHarness& harness = world.Harness();
  engine::ScrollView& scroll = world.Scroll();
  double firstFrameMs = 0;
  double maxFrameMs = 0;
  double maxFrameCpuMs = 0;
  int slowFrames = 0;
  int slowCpuFrames = 0;
  int waitFrames = 0;
  int frame = 0;
  const int frames = static_cast<int>(state.max_iterations);
  for (auto _ : state) {
    // From the top to the bottom of the list over the run: a fast, steady scroll past every pack view.
    scroll.SetVerticalNormalizedPosition(1.0f - static_cast<float>(frame++) / static_cast<float>(frames));
    const double cpuStart = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    harness.StepFrame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpuMs = ThreadCpuMs() - cpuStart;
    if (frame == 1) {
      firstFrameMs = ms;  // the first layout of the freshly built gallery (behind the menu's loader)
      continue;
    }
    maxFrameMs = std::max(maxFrameMs, ms);
    maxFrameCpuMs = std::max(maxFrameCpuMs, cpuMs);
    slowFrames += ms > 4.0 ? 1 : 0;
    slowCpuFrames += cpuMs > 4.0 ? 1 : 0;
    state.PauseTiming();
    waitFrames += CountThumbnails(gallery).waiting ? 1 : 0;
    state.ResumeTiming();
  }
  state.counters["first_frame_ms"] = firstFrameMs;
  state.counters["frames_over_4ms"] = slowFrames;
  state.counters["max_frame_ms"] = maxFrameMs;
  state.counters["frames_over_4ms_cpu"] = slowCpuFrames;
  state.counters["max_frame_cpu_ms"] = maxFrameCpuMs;
  state.counters["thumbnail_wait_frames"] = waitFrames;
  state.counters["thumbnails"] = CountThumbnails(gallery).made;
  state.counters["peak_rss_mb"] = PeakRssMb();
}
BENCHMARK(BM_GalleryScrollWithThumbnails)->Iterations(1500)->Unit(benchmark::kMillisecond);

}  // namespace

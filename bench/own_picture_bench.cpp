// The player's own pictures: a 12-megapixel photo (4000 x 3000 JPEG) cut into a puzzle on a worker
// thread (content/own_puzzles.h, PictureCutJob) while the main thread polls it once a frame, as the
// game does. Reported: the cut's wall time, and the longest main-thread poll ("max_poll_ms", the
// main thread's own cost of a frame spent on the cut).
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "content/own_puzzles.h"
#include "engine/io/file_io.h"
#include "engine/testing/temp_dir.h"

namespace {

// A photo-like picture: smooth gradients, hard-edged shapes and fine texture, as a JPEG file.
std::filesystem::path TwelveMegapixelJpeg(const std::filesystem::path& folder) {
  constexpr int kWidth = 4000, kHeight = 3000;
  std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      const double disc = std::hypot(x - 2600.0, y - 1200.0) < 700 ? 1.0 : 0.0;
      const int grain =
          static_cast<int>(((static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u)) % 24u);
      p[0] = static_cast<uint8_t>(std::clamp(40 + x * 150 / kWidth + grain + static_cast<int>(disc * 60), 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(60 + y * 120 / kHeight + grain, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(200 - static_cast<int>(disc * 150) + grain, 0, 255));
    }
  }
  std::filesystem::path path = folder / "photo_12mp.jpg";
  stbi_write_jpg(path.string().c_str(), kWidth, kHeight, 3, rgb.data(), 90);
  return path;
}

game::PrismoraInfo Tuning() {
  game::PrismoraInfo info;
  info.difficulties = game::MakeRecordList<game::PuzzleDifficulty>();
  for (int i = 0; i < 3; ++i) {
    auto difficulty = std::make_shared<game::PuzzleDifficulty>();
    difficulty->rotationDumpCoef = 5;
    difficulty->solutionPrecision = std::make_shared<game::FloatTriple>(10.0f, 10.0f, 20.0f);
    info.difficulties->Add(difficulty);
  }
  return info;
}

void BM_CutTwelveMegapixelPhotoOnAWorker(benchmark::State& state) {
  const engine::testing::TempDir folder("prismora-own-bench");
  const std::filesystem::path photo = TwelveMegapixelJpeg(folder.Path());
  double maxPollMs = 0;
  for (auto _ : state) {
    game::PictureCutJob job(photo, Tuning());
    while (true) {
      const auto begin = std::chrono::steady_clock::now();
      const bool done = job.IsDone();
      benchmark::DoNotOptimize(job.Progress());
      maxPollMs = std::max(maxPollMs,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
      if (done) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(16));  // the rest of a 60 Hz frame
    }
    auto result = job.Take();
    if (!result) state.SkipWithError(result.Error().c_str());
    benchmark::DoNotOptimize(result);
  }
  state.counters["max_poll_ms"] = maxPollMs;
}
BENCHMARK(BM_CutTwelveMegapixelPhotoOnAWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

// A 12-megapixel photo (4,000 x 3,000) cut into a puzzle, as a player's own picture is: reduced to the cut's
// side, then cut with the photo options (and, for comparison, the plain ones) at the photo cut's 800 pieces.
// The picture is made here by tiling a committed test photograph (tests/data/photos/chelsea.png), each
// tile mirrored from its neighbour so no seam makes a false edge.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>

#include "authoring/photo_cut.h"
#include "authoring/picture.h"
#include "authoring/puzzle_maker.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

const game::Picture& TwelveMegapixels() {
  static const game::Picture picture = [] {
    const auto tile = game::LoadPicturePng(PRISMORA_SOURCE_DIR "/tests/data/photos/chelsea.png");
    if (!tile) {
      std::cerr << "photo_cut_bench: " << tile.Error() << "\n";
      std::exit(1);
    }
    game::Picture out;
    out.width = kWidth;
    out.height = kHeight;
    out.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
      const int ty = (y / tile->height) % 2 == 0 ? y % tile->height : tile->height - 1 - y % tile->height;
      for (int x = 0; x < kWidth; ++x) {
        const int tx = (x / tile->width) % 2 == 0 ? x % tile->width : tile->width - 1 - x % tile->width;
        const uint8_t* p = tile->Pixel(tx, ty);
        std::copy_n(p, 4, &out.rgba[(static_cast<size_t>(y) * kWidth + x) * 4]);
      }
    }
    return out;
  }();
  return picture;
}

void RunCut(benchmark::State& state, const game::MakePuzzleOptions& options) {
  const game::Picture& picture = TwelveMegapixels();
  size_t pieces = 0;
  for (auto _ : state) {
    auto made = game::MakePuzzle(game::ReducedForCutting(picture), options);
    if (!made) {
      state.SkipWithError(made.Error().c_str());
      return;
    }
    pieces = made->pieces.size();
    benchmark::DoNotOptimize(made->templateJson.data());
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}

void BM_PhotoCut12Mp(benchmark::State& state) {
  game::MakePuzzleOptions options;
  options.uid = "photo";
  RunCut(state, game::PhotoCutOptions(options));
}
BENCHMARK(BM_PhotoCut12Mp)->Unit(benchmark::kMillisecond);

void BM_PlainCut12Mp(benchmark::State& state) {
  game::MakePuzzleOptions options;
  options.uid = "plain";
  options.pieces = game::kPhotoCutPieces;
  RunCut(state, options);
}
BENCHMARK(BM_PlainCut12Mp)->Unit(benchmark::kMillisecond);

}  // namespace

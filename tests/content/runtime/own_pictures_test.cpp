// A picture added in the running game: cut on a worker while the frames go on, stored, listed as the
// last pack, found again by the next start, and removed.
#include <gtest/gtest.h>

#include "content/config_manager.h"
#include "content/own_puzzles.h"
#include "content_runtime_support.h"
#include "engine/io/file_io.h"
#include "engine/render/texture.h"

namespace {

namespace fs = std::filesystem;
using game::ConfigManager;
using runtime_test::ContentRun;

// Follows one generated picture through cutting, listing, a restart and removal. The cut runs on a
// worker, but its result reaches the callback only while frames are stepped, so the test waits for
// the worker and then steps. Both starts share a temporary folder, which is how the second one
// finds the puzzle again.
fs::path WritePicture(const fs::path& path) {
  constexpr int kWidth = 640, kHeight = 480;
  std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4, 255);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    // Turns a byte offset into pixel coordinates: i = 2564 is pixel 641, so x = 1 and y = 1. Red
    // grows to the right and green with y, each from 0 to 254, while alpha keeps the 255 from the
    // fill.
    const size_t x = i / 4 % kWidth, y = i / 4 / kWidth;
    rgba[i] = static_cast<uint8_t>(x * 255 / kWidth), rgba[i + 1] = static_cast<uint8_t>(y * 255 / kHeight);
  }
  EXPECT_TRUE(engine::WriteWholeFile(path, engine::EncodePngBottomUp(kWidth, kHeight, 4, rgba.data())));
  return path;
}

class OwnPicturesTest : public ::testing::Test {
 protected:
  engine::testing::TempDir data_{"prismora-own-pictures"};
  std::unique_ptr<ContentRun> run_;
  ConfigManager& Start() {
    run_.reset();
    run_ = std::make_unique<ContentRun>(data_.Path());
    ConfigManager& config = ConfigManager::Instance();
    EXPECT_TRUE(run_->Run(config, config.InitializeRoutine()));
    return config;
  }
  // Relies on the iteration order of the pack list; an empty list gives an empty string.
  std::string LastPack(const ConfigManager& config) {
    std::string last;
    for (const auto& [key, pack] : *config.PuzzlePackInfos) last = key;
    return last;
  }
};

TEST_F(OwnPicturesTest, APictureIsCutWhileTheFramesGoOnThenListedKeptAndRemoved) {
  ConfigManager& config = Start();
  EXPECT_NE(LastPack(config), "pack_mine") << "no own pack before there is an own puzzle";
  const fs::path picture = WritePicture(data_.Path() / "gradient.png");
  std::optional<engine::Result<std::string>> result;
  ASSERT_TRUE(config.AddPicture(picture, [&](engine::Result<std::string> done) { result = std::move(done); }));
  EXPECT_FALSE(config.AddPicture(picture)) << "one cut at a time";
  EXPECT_GE(config.PictureCutProgress(), 0.0f);
  // The frames go on while the worker cuts; once it is done, the next frame takes the result.
  run_->Harness().StepFrame();
  ASSERT_TRUE(config.RunningPictureCut);
  // Waiting here keeps the length of the cut out of the small limit given to StepUntil.
  config.RunningPictureCut->Wait();
  ASSERT_TRUE(run_->Harness().StepUntil([&] { return result.has_value(); }, 3));
  ASSERT_TRUE(*result) << result->Error();
  const std::string uid = **result;
  EXPECT_EQ(uid.rfind("mine_", 0), 0u);
  EXPECT_LT(config.PictureCutProgress(), 0.0f) << "no cut runs any more";
  EXPECT_EQ(LastPack(config), "pack_mine");
  const auto& pack = *config.PuzzlePackInfos->Find("pack_mine");
  ASSERT_EQ(pack->puzzles->Count(), 1);
  EXPECT_EQ((*pack->puzzles)[0]->puzzleUID.Str(), uid);
  EXPECT_EQ((*pack->puzzles)[0]->difficulties->Count(), 3);

  // Ends the first run, so config and pack must not be used below.
  ConfigManager& again = Start();
  ASSERT_EQ(LastPack(again), "pack_mine") << "kept through a restart";
  ASSERT_NE(again.OwnPuzzleStore->Find(uid), nullptr);
  // The path is fetched while the puzzle is still in the store, because it is needed after the
  // removal.
  const fs::path file = again.OwnPuzzleStore->FileOf(uid);
  EXPECT_TRUE(fs::exists(file));
  ASSERT_TRUE(again.RemoveOwnPuzzle(uid));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_NE(LastPack(again), "pack_mine");
  // The id is no longer known, so a second removal reports false.
  EXPECT_FALSE(again.RemoveOwnPuzzle(uid));
}

}  // namespace

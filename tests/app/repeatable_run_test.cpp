// A headless run on the fixed clock repeats to the frame: the start-up's workers (bundles opened,
// meshes decoded, requests to a content server that is not there) are waited for without letting
// frames pass, so every run of the same command reaches "Main" at the same frame, and soon.
#include <gtest/gtest.h>

#include <string>

#include "engine/testing/temp_dir.h"
#include "game_run_support.h"

namespace {

// The frame of "Reached Main after <ms> ms (frame <N>)", or -1.
long long MainFrame(const std::string& output) {
  const size_t at = output.find("Reached Main after ");
  if (at == std::string::npos) return -1;
  const size_t frame = output.find("(frame ", at);
  return frame == std::string::npos ? -1 : std::stoll(output.substr(frame + 7));
}

TEST(RepeatableRun, EveryHeadlessStartReachesMainAtTheSameFrame) {
  const engine::testing::TempDir data("prismora-repeatable");
  const std::string arguments = "--headless --data-dir " + data.Path().string() + " --until-scene Main";
  // The first run accepts the terms (the test-only solve loop presses their button) and stores the profile.
  const game_run_test::GameRun first = game_run_test::RunGame("", arguments + " --test-solve-loop");
  ASSERT_EQ(first.code, 0) << first.output;
  for (const char* server : {" --offline", ""}) {
    const game_run_test::GameRun a = game_run_test::RunGame("", arguments + server);
    const game_run_test::GameRun b = game_run_test::RunGame("", arguments + server);
    ASSERT_EQ(a.code, 0) << a.output;
    ASSERT_EQ(b.code, 0) << b.output;
    const long long frame = MainFrame(a.output);
    ASSERT_GT(frame, 0) << a.output;
    EXPECT_EQ(MainFrame(b.output), frame) << "server:" << server << "\n" << b.output;
    // Frames spun while workers load would number in the thousands.
    EXPECT_LT(frame, 100) << a.output;
  }
}

}  // namespace

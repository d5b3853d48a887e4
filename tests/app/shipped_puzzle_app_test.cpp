// `prismora --puzzle PACK/PUZZLE` with the shipped content, run as a player would: bounded headless runs
// of puzzles from every shipped pack end cleanly, unknown or malformed names end with a reason and exit 2, a
// self-solving run reaches the completion, a replayed H grants the hints, and a window run draws the
// puzzle.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/testing/temp_dir.h"
#include "game_run_support.h"

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("prismora_shipped_" + std::to_string(getpid()) + "_" + name))
      .string();
}

using game_run_test::GameRun;

// Every run keeps its files (the sound switches in the store) in a data folder of its own and asks no server.
GameRun RunShipped(const std::string& environment, const std::string& arguments) {
  const engine::testing::TempDir data("prismora-shipped-data");
  return game_run_test::RunGame(environment, arguments + " --offline --data-dir " + data.Path().string());
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ShippedPuzzleApp, EveryPuzzleRunsHeadlessAndEndsCleanly) {
  for (const char* arguments : {"--puzzle pack_0/fox --headless --frames 120",
                                "--puzzle pack_tutorial/apple --headless --frames 120 --tutor-lock 1",
                                "--puzzle pack_1/sunflower --headless --frames 120 --difficulty 1 --tutor-lock 3",
                                "--puzzle pack_1_bonus/doughnut --headless --frames 120 --difficulty 1",
                                "--puzzle pack_2/rocket --headless --frames 120 --difficulty 2"}) {
    const GameRun run = RunShipped("env", arguments);
    EXPECT_EQ(run.code, 0) << arguments << "\n" << run.output;
    EXPECT_FALSE(Contains(run.output, "[error]")) << arguments << "\n" << run.output;
  }
}

// The puzzle plays with the settings and the progress a game run has: the shipped tuning and the
// stored count of solved puzzles.
TEST(ShippedPuzzleApp, APuzzlePlaysWithTheShippedSettingsAndTheStoredProgress) {
  const engine::testing::TempDir data("prismora-shipped-progress");
  {
    engine::DataFolders folders;
    folders.SetRoot(data.Path());
    engine::Preferences store(folders.PersistentDataPath() / engine::Preferences::kFileName);
    store.SetString("pack_0", R"({"packUID":"pack_0","puzzles":[{"puzzleUID":"fox","difficulty":0},)"
                              R"({"puzzleUID":"cat","difficulty":1}],"adsWatched":0})");
    store.SetString("pack_1",
                    R"({"packUID":"pack_1","puzzles":[{"puzzleUID":"sunflower","difficulty":0}],"adsWatched":0})");
  }
  const GameRun run = game_run_test::RunGame(
      "env",
      "--puzzle pack_0/flower --difficulty 1 --headless --frames 30 --offline --data-dir " + data.Path().string());
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(Contains(run.output,
                       "Puzzle: 3 solved in the stored progress; drag coefficient 30, medium solution "
                       "count 4, check every 0.5 s, fast under 8 s, precision (6, 6, 12)"))
      << run.output;
}

TEST(ShippedPuzzleApp, UnknownOrMalformedPuzzlesExitTwoWithTheReason) {
  struct Case {
    const char* puzzle;
    const char* reason;
  };
  for (const Case& c :
       {Case{"pack_0/unicorn", "pack pack_0 has no puzzle unicorn"}, Case{"pack_77/fox", "unknown pack pack_77"},
        Case{"pack_0", "PACK/PUZZLE"}, Case{"../../etc/passwd", "PACK/PUZZLE"}}) {
    const GameRun run = RunShipped("env", std::string("--headless --frames 3 --puzzle ") + c.puzzle);
    EXPECT_EQ(run.code, 2) << c.puzzle;
    EXPECT_TRUE(Contains(run.output, "cannot open the puzzle")) << run.output;
    EXPECT_TRUE(Contains(run.output, c.reason)) << run.output;
  }
  const GameRun missing = RunShipped("env", "--headless --frames 3 --puzzle pack_0/fox --content " + TempPath("none"));
  EXPECT_EQ(missing.code, 2);
  EXPECT_TRUE(Contains(missing.output, "unknown pack pack_0")) << missing.output;
  const GameRun empty = RunShipped("env", "--headless --frames 3 --puzzle ''");
  EXPECT_EQ(empty.code, 2) << "an empty puzzle name is a usage error";
  EXPECT_TRUE(Contains(empty.output, "a puzzle is named PACK/PUZZLE")) << empty.output;
}

TEST(ShippedPuzzleApp, ReplaysThatCannotBeReadOrDoNotFitTheRunFail) {
  const GameRun device = RunShipped("env", "--puzzle pack_0/flower --headless --replay /dev/zero");
  EXPECT_EQ(device.code, 2);
  EXPECT_TRUE(Contains(device.output, "cannot read the input recording /dev/zero: not a regular file"))
      << device.output;

  const std::string recording = TempPath("late.txt");
  std::ofstream(recording) << "prismora-input 1\nseed 7\n10 key H 1\n11 key H 0\n500 key H 1\n";
  const GameRun late = RunShipped("env", "--puzzle pack_0/flower --headless --frames 100 --replay " + recording);
  EXPECT_EQ(late.code, 5) << late.output;
  EXPECT_TRUE(Contains(late.output, "the replay ended at frame 100 before its input at frame 500")) << late.output;
  std::ofstream(recording, std::ios::trunc) << "prismora-input 1\r\nseed 7\r\n10 key H 1\r\n11 key H 0\r\n";
  const GameRun crlf =
      RunShipped("env", "--puzzle pack_0/flower --headless --frames 100 --dev-keys --replay " + recording);
  EXPECT_EQ(crlf.code, 0) << crlf.output;
  EXPECT_TRUE(Contains(crlf.output, "Hint 1 granted")) << crlf.output;
  std::filesystem::remove(recording);
}

TEST(ShippedPuzzleApp, SelfSolvingRunReachesTheCompletion) {
  const GameRun run =
      RunShipped("env", "--puzzle pack_0/target --headless --frames 400 --self-solvable --difficulty 2");
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "Puzzle solved (fast: false, difficulty 2)")) << run.output;
  EXPECT_TRUE(Contains(run.output, "Puzzle completion ended")) << run.output;
}

TEST(ShippedPuzzleApp, ReplayedHKeyGrantsTheHintsOnlyWithTheDevelopmentKeys) {
  const std::string recording = TempPath("hints.txt");
  std::ofstream(recording) << "prismora-input 1\nseed 7\n150 key H 1\n151 key H 0\n200 key H 1\n201 key H 0\n";
  const GameRun run =
      RunShipped("env", "--puzzle pack_0/flower --headless --frames 260 --dev-keys --replay " + recording);
  const GameRun player = RunShipped("env", "--puzzle pack_0/flower --headless --frames 260 --replay " + recording);
  std::filesystem::remove(recording);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "Hint 1 granted")) << run.output;
  EXPECT_TRUE(Contains(run.output, "Hint 2 granted")) << run.output;
  ASSERT_EQ(player.code, 0) << player.output;
  EXPECT_FALSE(Contains(player.output, "Hint 1 granted")) << "H is a development key" << player.output;
}

// The puzzle is drawn: a good share of the window differs from the clear colour (0.12, 0.12, 0.16).
TEST(ShippedPuzzleApp, WindowRunDrawsThePuzzle) {
  const std::string out = TempPath("screenshot.png");
  std::filesystem::remove(out);
  const GameRun run = RunShipped("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen",
                                 "--puzzle pack_0/fox --frames 200 --screenshot " + out);
  ASSERT_EQ(run.code, 0) << run.output;
  int width = 0, height = 0, channels = 0;
  stbi_uc* data = stbi_load(out.c_str(), &width, &height, &channels, 3);
  ASSERT_TRUE(data);
  int drawn = 0;
  for (int i = 0; i < width * height; ++i) {
    const stbi_uc* p = data + static_cast<size_t>(i) * 3;
    if (std::abs(p[0] - 31) + std::abs(p[1] - 31) + std::abs(p[2] - 41) > 24) ++drawn;
  }
  stbi_image_free(data);
  std::filesystem::remove(out);
  // The window runs on the real clock, so how far the pieces have spread out at frame 200 depends on the
  // machine's speed: the bound is well below what a calm run shows (about a tenth of the window).
  EXPECT_GT(drawn, width * height / 50) << "the pieces cover part of the window";
  EXPECT_LT(drawn, width * height / 2) << "and leave the background around them";
}

}  // namespace

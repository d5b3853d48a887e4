// `prismora --autoplay` from a fresh data folder, as a newcomer would play: it accepts the terms, plays
// the tutorial's guided puzzles through the pointer and stores each solve. The next start goes straight
// to the menu with the progress kept, and the puzzles offered next are new ones.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/testing/temp_dir.h"
#include "game_run_support.h"

namespace {

using game_run_test::GameRun;

GameRun Autoplay(const std::string& dataDir, int puzzles, const std::string& more = "") {
  return game_run_test::RunGame("", "--headless --offline --autoplay --autoplay-puzzles " + std::to_string(puzzles) +
                                        " --data-dir " + dataDir + " " + more);
}

std::vector<std::string> Solves(const std::string& output) {
  std::vector<std::string> solves;
  const std::regex line("Autoplay solved (\\S+) at (easy|medium|hard)");
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it) {
    solves.push_back((*it)[1]);
  }
  return solves;
}

TEST(Autoplay, ANewcomersSolvesAreStoredAndTheNextStartOpensOnTheMenu) {
  const engine::testing::TempDir data("prismora-autoplay-data");
  const GameRun first = Autoplay(data.Path().string(), 3);
  ASSERT_EQ(first.code, 0) << first.output;
  EXPECT_NE(first.output.find("Autoplay: tap accept on the terms"), std::string::npos);
  EXPECT_NE(first.output.find("Autoplay: tap next in the tutorial"), std::string::npos);
  const std::vector<std::string> solved = Solves(first.output);
  ASSERT_EQ(solved.size(), 3u) << first.output;
  for (const std::string& puzzle : solved) EXPECT_EQ(puzzle.rfind("pack_tutorial/", 0), 0u) << puzzle;
  EXPECT_EQ(std::set<std::string>(solved.begin(), solved.end()).size(), 3u) << "a puzzle was offered twice";

  // The next start: no terms, the menu first, and the puzzle it plays is none of those solved.
  const GameRun second = Autoplay(data.Path().string(), 1);
  ASSERT_EQ(second.code, 0) << second.output;
  EXPECT_EQ(second.output.find("Autoplay: tap accept"), std::string::npos);
  const size_t menu = second.output.find("Game state: MENU");
  ASSERT_NE(menu, std::string::npos);
  EXPECT_EQ(second.output.rfind("Game state: PUZZLE", menu), std::string::npos);
  const std::vector<std::string> next = Solves(second.output);
  ASSERT_EQ(next.size(), 1u) << second.output;
  EXPECT_EQ(std::set<std::string>(solved.begin(), solved.end()).count(next[0]), 0u) << next[0];
}

TEST(Autoplay, ZeroPuzzlesEndsOnceTheMenuShows) {
  // A newcomer reaches the menu only through the tutorial: its three solves, then the end.
  const engine::testing::TempDir data("prismora-autoplay-zero");
  const GameRun run = Autoplay(data.Path().string(), 0);
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_NE(run.output.find("Game state: MENU"), std::string::npos);
  EXPECT_EQ(Solves(run.output).size(), 3u);
  EXPECT_EQ(run.output.find("Game state: PUZZLE"), std::string::npos) << "no gallery puzzle was started";
}

TEST(Autoplay, TheDialogTourOpensAndClosesEachDialogAndLeavesTheSettingsAsTheyWere) {
  const engine::testing::TempDir data("prismora-autoplay-dialogs");
  const GameRun run = Autoplay(data.Path().string(), 4, "--autoplay-dialogs");
  ASSERT_EQ(run.code, 0) << run.output;
  for (const char* tap : {"dialog menu SettingsButton", "dialog SettingsPanel SoundButton",
                          "dialog SettingsPanel LanguageButton", "dialog RateUsPanel StarButton_4",
                          "dialog SettingsPanel CloseButton", "dialog ChooseDifficultyPanel CloseButton"}) {
    EXPECT_NE(run.output.find(std::string("Autoplay: tap ") + tap), std::string::npos) << tap;
  }
  // Closing the difficulty dialog loaded nothing: the next puzzle started is the gallery's next one.
  const size_t closed = run.output.find("dialog ChooseDifficultyPanel CloseButton");
  const size_t nextTap = run.output.find("Autoplay: tap the gallery button", closed);
  ASSERT_NE(nextTap, std::string::npos);
  EXPECT_EQ(run.output.substr(closed, nextTap - closed).find("Game state: PUZZLE"), std::string::npos);

  engine::DataFolders folders;
  folders.SetRoot(data.Path());
  engine::Preferences store(folders.PersistentDataPath() / engine::Preferences::kFileName);
  EXPECT_EQ(store.GetInt("SOUND_VOLUME"), 1);
  EXPECT_EQ(store.GetInt("BG_MUSIC_VOLUME"), 1);
  EXPECT_EQ(store.GetString("LANGUAGE"), "en");
}

// Through the tutorial, puzzles, results, the gallery and each dialog (the language switched there and
// back), in each language: no label shows a raw string id or a text of the other language.
TEST(Autoplay, EveryScreenInEachLanguageShowsOnlyTextsOfThatLanguage) {
  for (const char* language : {"en", "ru"}) {
    SCOPED_TRACE(language);
    const engine::testing::TempDir data("prismora-autoplay-texts");
    const GameRun run = Autoplay(data.Path().string(), 4, std::string("--autoplay-dialogs --language ") + language);
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("dialog SettingsPanel LanguageButton"), std::string::npos);
    EXPECT_NE(run.output.find("Game state: RESULT"), std::string::npos);
    EXPECT_EQ(run.output.find("Text watch: "), std::string::npos) << run.output;
  }
}

}  // namespace

// The puzzle of the day in the built game: the schedule fetched from the project's development server at
// start-up and stored, `--daily` answering from it offline, and the rule when the stored schedule names
// nothing the game can open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/testing/loopback.h"
#include "engine/testing/temp_dir.h"
#include "game_run_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kTool = PRISMORA_BINARY_DIR "/tools/prismora-content";

// The published tree of the project's assets, its daily window from 2027-01-03.
void Publish(const fs::path& tree) {
  const std::string command = kTool + " publish " + tree.string() +
                              " --assets " PRISMORA_SOURCE_DIR "/assets --daily-from 2027-01-03 >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// The development server on `tree`, ended with the object.
struct DevServer {
  pid_t pid = -1;
  int port = engine::testing::FreeLoopbackPort();
  explicit DevServer(const fs::path& tree) {
    pid = fork();
    if (pid == 0) {
      const std::string portText = std::to_string(port);
      execl(kTool.c_str(), kTool.c_str(), "serve", tree.c_str(), "--port", portText.c_str(), nullptr);
      _exit(127);
    }
  }
  ~DevServer() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;
};

// What `--daily DATE` prints on stdout (the log goes to stderr).
std::string Daily(const fs::path& dataDir, const char* date) {
  const std::string command =
      game_run_test::kGame + " --daily " + date + " --data-dir " + dataDir.string() + " 2>/dev/null";
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[256];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

TEST(DailyPuzzleAppTest, TheScheduleComesWithTheStartUpAndDailyAnswersFromItOffline) {
  const engine::testing::TempDir dir("prismora-daily");
  Publish(dir.Path() / "tree");
  const fs::path played = dir.Path() / "played";
  {
    DevServer server(dir.Path() / "tree");
    ASSERT_TRUE(engine::testing::WaitForLoopbackPort(server.port, 10));
    const game_run_test::GameRun run =
        game_run_test::RunGame("", "--headless --test-solve-loop --until-scene Main --data-dir " + played.string() +
                                       " --server http://127.0.0.1:" + std::to_string(server.port) + "/api/");
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("Daily schedule stored from the server: 60 days from 2027-01-03"), std::string::npos)
        << run.output;
  }
  ASSERT_TRUE(fs::exists(played / "data" / "daily_schedule.json"));

  // 2027-01-04 is named on purpose in the authored schedule; the rule alone gives another puzzle.
  const fs::path fresh = dir.Path() / "fresh";
  EXPECT_EQ(Daily(played, "2027-01-04"), "pack_0/fox 0\n");
  const std::string rule = Daily(fresh, "2027-01-04");
  EXPECT_NE(rule, "pack_0/fox 0\n");
  EXPECT_EQ(rule.back(), '\n');
  EXPECT_EQ(rule.substr(rule.size() - 3), " 0\n") << "a Monday is easy";

  // A stored schedule naming a puzzle the game does not hold: the rule decides.
  const fs::path unknown = dir.Path() / "unknown";
  fs::create_directories(unknown / "data");
  std::ofstream(unknown / "data" / "daily_schedule.json")
      << R"({"format":1,"from":"2027-01-04","days":[{"date":"2027-01-04","pack":"pack_9","puzzle":"yeti","difficulty":2}]})";
  EXPECT_EQ(Daily(unknown, "2027-01-04"), rule);

  EXPECT_EQ(game_run_test::RunGame("", "--daily 2027-02-30 --data-dir " + fresh.string()).code, 2);
}

}  // namespace

namespace {

// The menu line of a run that ends at the first frame of "Main" on `date`.
std::string MenuOn(const fs::path& dataDir, const char* date) {
  const game_run_test::GameRun run = game_run_test::RunGame(
      "", std::string("--headless --offline --until-scene Main --date ") + date + " --data-dir " + dataDir.string());
  EXPECT_EQ(run.code, 0) << run.output;
  const size_t at = run.output.rfind("Today's puzzle on the menu: ");
  if (at == std::string::npos) return run.output;
  return run.output.substr(at, run.output.find('\n', at) - at);
}

TEST(DailyPuzzleAppTest, TodaysPuzzlePlayedFromItsTileCountsAStreakThatOutlivesTheRun) {
  const engine::testing::TempDir dir("prismora-daily");
  const fs::path data = dir.Path() / "player";
  // A newcomer: the tutorial's three puzzles, then today's from its tile.
  const game_run_test::GameRun played = game_run_test::RunGame(
      "", "--headless --offline --autoplay --autoplay-daily --autoplay-puzzles 4 --date 2027-01-04 --data-dir " +
              data.string());
  ASSERT_EQ(played.code, 0) << played.output;
  const size_t tapped = played.output.find("Autoplay: tap today's puzzle, ");
  ASSERT_NE(tapped, std::string::npos) << played.output;
  const std::string puzzle =
      played.output.substr(tapped + 30, played.output.find('\n', tapped) - tapped - 30);  // PACK/PUZZLE
  EXPECT_NE(played.output.find("Autoplay solved " + puzzle + " at easy"), std::string::npos) << played.output;
  EXPECT_NE(played.output.find("Daily streak: 1 (best 1)"), std::string::npos) << played.output;

  EXPECT_EQ(MenuOn(data, "2027-01-04"), "Today's puzzle on the menu: " + puzzle + " 0, solved, streak 1 day");
  // The next day it is still to be kept; a day later it is gone.
  EXPECT_NE(MenuOn(data, "2027-01-05").find(", streak 1 day"), std::string::npos);
  EXPECT_EQ(MenuOn(data, "2027-01-06").find("streak"), std::string::npos);
}

}  // namespace

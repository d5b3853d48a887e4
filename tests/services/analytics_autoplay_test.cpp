// The analytics events of the running game: a headless autoplay run (terms, menu, tutorial and gallery
// puzzles solved by dragging) read back from the run's JSON-lines log, and the same run with a collector
// that nobody answers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/temp_dir.h"
#include "game_run_support.h"
#include "services_support.h"

namespace {

// Adds the two event files, already parsed, to the exit code and output of the shared run result.
struct GameRun : game_run_test::GameRun {
  std::vector<nlohmann::ordered_json> events;  // analytics.jsonl
  std::vector<nlohmann::ordered_json> outbox;  // analytics_outbox.jsonl
};

// Parses one JSON object per line. A file that does not exist leaves the stream failed, so the
// loop body never runs and the result is empty, which is how an unwritten outbox reads. A
// malformed line makes parse throw, which fails the test. ordered_json keeps the keys as written,
// and Keys depends on that.
std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

GameRun Autoplay(const std::string& arguments) {
  const engine::testing::TempDir data("prismora-analytics-run");
  GameRun run;
  // The cast assigns only the base part; the two vectors are filled below, while the data folder
  // is still in scope.
  static_cast<game_run_test::GameRun&>(run) = game_run_test::RunGame(
      "", "--headless --offline --autoplay --autoplay-puzzles 5 --data-dir " + data.Path().string() + " " + arguments);
  run.events = ReadLines(data.Path() / "data" / "analytics.jsonl");
  run.outbox = ReadLines(data.Path() / "data" / "analytics_outbox.jsonl");
  return run;
}

// Joins the keys in stored order, so one string comparison checks both which keys exist and their
// order: {"level":1,"level_diff":"easy"} gives "level,level_diff".
std::string Keys(const nlohmann::ordered_json& object) {
  std::string keys;
  for (const auto& item : object.items()) keys += (keys.empty() ? "" : ",") + item.key();
  return keys;
}

TEST(AnalyticsAutoplay, EveryPuzzlePlayedSendsItsStartAndItsFinish) {
  const GameRun run = Autoplay("");
  ASSERT_EQ(run.code, 0) << run.output;
  // Five puzzles with a start and a finish each make 10 events. A mismatch must end the test here,
  // because the loop below reads events[i + 1].
  ASSERT_EQ(run.events.size(), 10u) << run.output;
  const std::string session = run.events[0]["session"];
  // The two events of a puzzle are adjacent: i = 4 takes events 4 and 5, the third puzzle,
  // expected as level 4 / 2 + 1 = 3.
  for (size_t i = 0; i < run.events.size(); i += 2) {
    const auto& start = run.events[i];
    const auto& finish = run.events[i + 1];
    EXPECT_EQ(start["name"], "level_start");
    EXPECT_EQ(Keys(start["parameters"]), "level,level_diff");
    EXPECT_EQ(start["parameters"]["level_diff"], "easy");
    EXPECT_EQ(finish["name"], "level_finish");
    EXPECT_EQ(Keys(finish["parameters"]), "level,result,time,level_diff,type");
    EXPECT_EQ(finish["parameters"]["level"], start["parameters"]["level"]);
    EXPECT_EQ(finish["parameters"]["result"], "finished");
    EXPECT_GE(finish["parameters"]["time"].get<int>(), 0);
    EXPECT_EQ(finish["session"], session);
    // The tutorial's three guided puzzles are levels 1 to 3, the gallery's first puzzles follow.
    EXPECT_EQ(start["parameters"]["level"], static_cast<int>(i / 2 + 1)) << i;
    EXPECT_EQ(finish["parameters"]["type"], "FREE") << i;
  }
  EXPECT_TRUE(run.outbox.empty()) << "without a collector nothing is kept for posting";
}

TEST(AnalyticsAutoplay, ACollectorNobodyAnswersDelaysNothingAndKeepsTheEvents) {
  // The probe socket is closed before the game starts, so its connections find no listener.
  const int port = services_test::FreeLoopbackPort();
  const GameRun run = Autoplay("--analytics-url http://127.0.0.1:" + std::to_string(port) + "/events");
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.events.size(), 10u) << "the game played as far as without a collector";
  EXPECT_EQ(run.outbox.size(), 10u) << "every event waits for the collector";
  EXPECT_NE(run.output.find("Analytics: the collector did not take"), std::string::npos) << run.output;
}

}  // namespace

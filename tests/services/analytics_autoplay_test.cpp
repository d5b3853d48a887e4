// The analytics events of the running game: a headless autoplay run (terms, menu, tutorial and gallery
// puzzles solved by dragging) read back from the run's JSON-lines log, and the same run with a collector
// that nobody answers.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/temp_dir.h"

namespace {

const std::string kGame = PRISMORA_BINARY_DIR "/app/prismora";

struct GameRun {
  int code = -1;
  std::string output;
  std::vector<nlohmann::ordered_json> events;  // analytics.jsonl
  std::vector<nlohmann::ordered_json> outbox;  // analytics_outbox.jsonl
};

std::vector<nlohmann::ordered_json> ReadLines(const std::filesystem::path& file) {
  std::vector<nlohmann::ordered_json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
  return lines;
}

GameRun Autoplay(const std::string& arguments) {
  const engine::testing::TempDir data("prismora-analytics-run");
  const std::filesystem::path log = data.Path() / "log.txt";
  const std::string command = "LSAN_OPTIONS=suppressions=" PRISMORA_SOURCE_DIR
                              "/tests/lsan.supp:print_suppressions=0 " +
                              kGame + " --headless --offline --autoplay --autoplay-puzzles 5 --data-dir " +
                              data.Path().string() + " " + arguments + " >" + log.string() + " 2>&1";
  const int status = std::system(command.c_str());
  GameRun run;
  run.code = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  std::ifstream file(log);
  std::stringstream text;
  text << file.rdbuf();
  run.output = text.str();
  run.events = ReadLines(data.Path() / "data" / "analytics.jsonl");
  run.outbox = ReadLines(data.Path() / "data" / "analytics_outbox.jsonl");
  return run;
}

std::string Keys(const nlohmann::ordered_json& object) {
  std::string keys;
  for (const auto& item : object.items()) keys += (keys.empty() ? "" : ",") + item.key();
  return keys;
}

TEST(AnalyticsAutoplay, EveryPuzzlePlayedSendsItsStartAndItsFinish) {
  const GameRun run = Autoplay("");
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_EQ(run.events.size(), 10u) << run.output;
  const std::string session = run.events[0]["session"];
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
    // The tutorial's three guided puzzles report the levels 1 to 3 (they are the gallery's first three
    // places), then the gallery's puzzles count on: one level after the other.
    const int level = start["parameters"]["level"];
    EXPECT_EQ(level, static_cast<int>(i / 2) + 1) << i;
    EXPECT_EQ(finish["parameters"]["type"], "FREE");
  }
  EXPECT_TRUE(run.outbox.empty()) << "without a collector nothing is kept for posting";
}

TEST(AnalyticsAutoplay, ACollectorNobodyAnswersDelaysNothingAndKeepsTheEvents) {
  int port = 0;
  {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port = ntohs(address.sin_port);
    ::close(probe);
  }
  const GameRun run = Autoplay("--analytics-url http://127.0.0.1:" + std::to_string(port) + "/events");
  ASSERT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(run.events.size(), 10u) << "the game played as far as without a collector";
  EXPECT_EQ(run.outbox.size(), 10u) << "every event waits for the collector";
  EXPECT_NE(run.output.find("Analytics: the collector did not take"), std::string::npos) << run.output;
}

}  // namespace

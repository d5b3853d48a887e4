// Progress is never lost: the game stores solves in a loop (its test-only --test-solve-loop) and is
// killed with SIGKILL at random moments, 100 times over one data folder. Every solve the game reported
// as stored (after its save returned) must be in the store afterwards, the store must open as it is, and
// the next start must reach "Main". A stop signal (SIGTERM, SIGINT) ends the same loop through the game's
// normal quit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/testing/temp_dir.h"

namespace {

const std::string kGame = PRISMORA_BINARY_DIR "/app/prismora";

struct Child {
  pid_t pid = -1;
  int out = -1;  // the read end of its stdout
};

Child Spawn(const std::vector<std::string>& arguments) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(pipeFds[0]);
    close(pipeFds[1]);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(kGame.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(kGame.c_str(), argv.data());
    _exit(127);
  }
  close(pipeFds[1]);
  return {pid, pipeFds[0]};
}

// Reads what is there (non-blocking once `block` is false) and appends it to `text`; false at end of file.
bool ReadSome(int fd, std::string& text, bool block) {
  fcntl(fd, F_SETFL, block ? 0 : O_NONBLOCK);
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) text.append(buffer, static_cast<size_t>(n));
  return n != 0;
}

using Solve = std::tuple<std::string, std::string>;  // pack, puzzle

// The complete "stored <pack> <puzzle> <difficulty>" lines of `text` (a cut last line is left out).
void CollectSolves(const std::string& text, std::set<Solve>& solves) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (lines.eof()) break;  // no newline after it: the kill cut it
    std::istringstream words(line);
    std::string word, pack, puzzle;
    int difficulty = -1;
    if (words >> word >> pack >> puzzle >> difficulty && word == "stored") solves.emplace(pack, puzzle);
  }
}

TEST(CrashSafety, SolvesWhoseSaveReturnedSurviveAHundredKills) {
  engine::testing::TempDir dir("prismora-crash");
  const std::vector<std::string> loop = {"--headless", "--data-dir", dir.Path().string(), "--test-solve-loop"};
  std::mt19937 random(20261224u);
  std::uniform_int_distribution<int> delayMs(0, 25);
  std::set<Solve> reported;
  int runsThatStored = 0;
  for (int run = 0; run < 100; ++run) {
    Child child = Spawn(loop);
    ASSERT_GT(child.pid, 0);
    std::string text;
    // Wait for the first stored solve (the start-up and, on the first run, the terms come before).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      ReadSome(child.out, text, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    kill(child.pid, SIGKILL);
    int status = 0;
    waitpid(child.pid, &status, 0);
    while (ReadSome(child.out, text, true)) {
    }
    close(child.out);
    CollectSolves(text, reported);
    if (text.find("stored ") != std::string::npos) ++runsThatStored;
  }
  EXPECT_GT(runsThatStored, 90) << "the kills came while solves were being stored";
  ASSERT_FALSE(reported.empty());

  engine::DataFolders folders;
  folders.SetRoot(dir.Path());
  {
    engine::Preferences store(folders.PersistentDataPath() / engine::Preferences::kFileName);
    EXPECT_TRUE(store.BrokenCopy().empty()) << "the store opened as it was";
    for (const auto& [pack, puzzle] : reported) {
      const std::string record = store.GetString(pack);
      EXPECT_NE(record.find("\"puzzleUID\":\"" + puzzle + "\""), std::string::npos) << pack << "/" << puzzle;
    }
  }

  Child next = Spawn({"--headless", "--data-dir", dir.Path().string(), "--until-scene", "Main"});
  std::string text;
  while (ReadSome(next.out, text, true)) {
  }
  close(next.out);
  int status = 0;
  waitpid(next.pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(text.find("Reached Main after"), std::string::npos) << text;
}

TEST(CrashSafety, AStopSignalEndsAHeadlessGameThroughItsQuit) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    engine::testing::TempDir dir("prismora-stop");
    Child child = Spawn({"--headless", "--data-dir", dir.Path().string(), "--test-solve-loop"});
    ASSERT_GT(child.pid, 0);
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      ReadSome(child.out, text, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    kill(child.pid, signal);
    int status = 0;
    pid_t ended = 0;
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((ended = waitpid(child.pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
      ReadSome(child.out, text, false);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (ended == 0) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      ADD_FAILURE() << "the game went on after the signal";
    }
    close(child.out);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
}

}  // namespace

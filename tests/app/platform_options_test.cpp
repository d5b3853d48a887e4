// The game's platform options, run as a player would: --data-dir keeps the run's files under DIR, and
// --list-notifications prints the schedule kept there; one game per data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/instance_lock.h"
#include "engine/platform/notifications.h"
#include "engine/testing/temp_dir.h"

namespace {

const std::string kGame = PRISMORA_BINARY_DIR "/app/prismora";
// The trailing space lets this stand right before the program's path, either as one more
// assignment after `env` or alone at the start of the shell command.
const std::string kLsan = "LSAN_OPTIONS=suppressions=" PRISMORA_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0 ";

// Runs a shell command and returns its standard output; `code` gets the exit code.
std::string RunGame(const std::string& command, int& code) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  // Reads to end of file before pclose, so a child with much to print never stalls on a full pipe;
  // pclose then waits for it and yields the status.
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
  int status = pclose(pipe);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

TEST(PlatformOptions, DataDirKeepsTheRunsFilesUnderIt) {
  engine::testing::TempDir home("prismora-home");
  engine::testing::TempDir dir("prismora-data");
  // HOME and both XDG variables point into a temporary folder, so the checks below can tell
  // whether a run wrote there, and the user's own folders stay out of it.
  std::string environment = "env HOME=" + home.Path().string() + " XDG_DATA_HOME=" + home.Path().string() +
                            "/data XDG_CACHE_HOME=" + home.Path().string() + "/cache SDL_VIDEODRIVER=offscreen " +
                            kLsan;
  // Stays -1 if the pipe cannot be opened, which fails the assertion after the first run.
  int code = -1;
  RunGame(environment + kGame + " --frames 3 --data-dir " + dir.Path().string(), code);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "data")) << "the run's data folder is DIR/data";
  // (Mesa keeps its shader cache in XDG_CACHE_HOME; only the game's own folders matter here.)
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "data" / "prismora")) << "nothing went to the XDG folders";
  EXPECT_FALSE(std::filesystem::exists(home.Path() / "cache" / "prismora"));

  // The same environment without --data-dir: that the folder appears now shows the absence check
  // above looked in the right place.
  RunGame(environment + kGame + " --frames 3", code);
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(std::filesystem::is_directory(home.Path() / "data" / "prismora")) << "without it, the XDG folder";
}

// A second game on a data folder that a game holds says so and ends (exit code 7), touching nothing.
TEST(PlatformOptions, ASecondGameOnOneDataFolderEndsAtOnce) {
  engine::testing::TempDir dir("prismora-data");
  std::filesystem::create_directories(dir.Path() / "data");
  const engine::InstanceLock running = engine::InstanceLock::Acquire(dir.Path() / "data");
  ASSERT_TRUE(running.IsHeld());
  int code = -1;
  // (The message goes to stderr: the subshell hands it to the output read.)
  const std::string output =
      RunGame("(" + kLsan + kGame + " --headless --frames 3 --data-dir " + dir.Path().string() + " 2>&1)", code);
  EXPECT_EQ(code, 7) << output;
  EXPECT_NE(output.find("Prismora is already running on " + (dir.Path() / "data").string()), std::string::npos)
      << output;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data" / "prefs.sqlite")) << "the store was not opened";
}

// A second start with a file hands the file to the running game through its inbox and ends with 0; a
// file it cannot read is not handed on (7, as without a file).
TEST(PlatformOptions, ASecondStartWithAFileHandsItToTheRunningGame) {
  engine::testing::TempDir dir("prismora-data");
  std::filesystem::create_directories(dir.Path() / "data");
  const engine::InstanceLock running = engine::InstanceLock::Acquire(dir.Path() / "data");
  ASSERT_TRUE(running.IsHeld());
  const std::filesystem::path file = dir.Path() / "my puzzle.prismora";
  std::ofstream(file) << "bundle bytes";
  int code = -1;
  const std::string start = "(" + kLsan + kGame + " --headless --frames 3 --data-dir " + dir.Path().string() + " ";
  std::string output = RunGame(start + "'" + file.string() + "' 2>&1)", code);
  EXPECT_EQ(code, 0) << output;
  EXPECT_NE(output.find("is handed to it"), std::string::npos) << output;
  std::vector<std::filesystem::path> inbox;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "data" / "inbox")) inbox.push_back(entry);
  ASSERT_EQ(inbox.size(), 1u);
  EXPECT_TRUE(inbox[0].filename().string().ends_with("-my puzzle.prismora")) << inbox[0];
  std::ifstream copied(inbox[0]);
  std::string bytes((std::istreambuf_iterator<char>(copied)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "bundle bytes");

  output = RunGame(start + (dir.Path() / "missing.png").string() + " 2>&1)", code);
  EXPECT_EQ(code, 7) << output;
  EXPECT_NE(output.find("could not be handed to it"), std::string::npos) << output;
}

TEST(PlatformOptions, ListNotificationsPrintsTheSchedule) {
  engine::testing::TempDir dir;
  std::filesystem::create_directories(dir.Path() / "data");
  {
    engine::Notifications notifications(dir.Path() / "data" / engine::Notifications::kFileName);
    auto soon = std::chrono::system_clock::now() + std::chrono::hours(24);
    // Added first but due in 24 + 48 = 72 hours, while id 1 is due in 24: output in the order of
    // adding would fail the checks below.
    notifications.Schedule(
        {.id = 2, .title = "Come back", .text = "A puzzle waits", .fireTime = soon + std::chrono::hours(48)});
    notifications.Schedule({.id = 1, .title = "Hello", .text = "New pictures", .fireTime = soon});
  }
  int code = -1;
  std::string output = RunGame(kLsan + kGame + " --list-notifications --data-dir " + dir.Path().string(), code);
  EXPECT_EQ(code, 0);
  size_t lineBreak = output.find('\n');
  ASSERT_NE(lineBreak, std::string::npos) << output;
  std::string firstLine = output.substr(0, lineBreak);
  // Holds everything after the first line break, including a final one, so its text is searched
  // for and not matched at the end.
  std::string secondLine = output.substr(lineBreak + 1);
  EXPECT_TRUE(firstLine.starts_with("1  ")) << "soonest first: " << output;
  EXPECT_TRUE(firstLine.ends_with("  Hello: New pictures")) << output;
  EXPECT_TRUE(secondLine.starts_with("2  ")) << output;
  EXPECT_NE(secondLine.find("  Come back: A puzzle waits"), std::string::npos) << output;

  // Nothing is created in this folder, not even "data": an absent schedule must give the message
  // and exit code 0.
  engine::testing::TempDir empty;
  output = RunGame(kLsan + kGame + " --list-notifications --data-dir " + empty.Path().string(), code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(output.find("No notifications are scheduled"), std::string::npos) << output;
}

}  // namespace

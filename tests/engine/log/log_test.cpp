/*
 * Checks the static logger and its three outputs: captures held in memory, a log file and the
 * console. A LogCapture records the messages logged during its lifetime, and most tests read their
 * results from one. Because the logger is shared by the whole process, the fixture silences the
 * console before each test, then closes the file and restores the console afterwards.
 */
#include "engine/log/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/log/log_capture.h"

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogEntry;
using engine::LogLevel;

// Opens the file separately, so it sees only what the logger has already flushed. A missing file
// gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsoleEnabled(false);
    // Each test gets a folder named after itself, so tests do not see each other's files.
    dir_ = std::filesystem::path(PRISMORA_BINARY_DIR) / "test-output" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an interrupted earlier run may have left, since TearDown would not have run
    // then.
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override {
    // Closed before the folder is removed, because Windows refuses to delete an open file. It is
    // also called when the test never opened one.
    Log::CloseFile();
    Log::SetConsoleEnabled(true);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(LogTest, CaptureRecordsLevelAndExactTextInOrder) {
  LogCapture capture;
  // Braces and the percent sign must come through unchanged: Info takes plain text and does not
  // format it.
  Log::Info("Loaded {0} packs 100%");
  Log::Warning("  padded  ");
  Log::Error("[ERROR] Prismora parent object is not set!");
  // An empty message is still recorded as an entry.
  Log::Write(LogLevel::INFO, "");
  EXPECT_THAT(capture.Entries(),
              ::testing::ElementsAre(LogEntry{LogLevel::INFO, "Loaded {0} packs 100%"},
                                     LogEntry{LogLevel::WARNING, "  padded  "},
                                     LogEntry{LogLevel::ERROR, "[ERROR] Prismora parent object is not set!"},
                                     LogEntry{LogLevel::INFO, ""}));
  EXPECT_TRUE(capture.Contains(LogLevel::WARNING, "  padded  "));
  // Same text at another level, or a near miss, is not a match.
  EXPECT_FALSE(capture.Contains(LogLevel::ERROR, "  padded  "));
  EXPECT_FALSE(capture.Contains(LogLevel::WARNING, "padded"));
}

TEST_F(LogTest, FormattedVariantsUseFmtPlaceholders) {
  LogCapture capture;
  // Unlike Error, the variant ending in f fills the placeholders, and the capture holds the
  // finished text.
  Log::Errorf("{0} [ERROR] Prismora parent object is not set!", "Piece_12");
  Log::Warningf("DisplacementVolume = {} of {}", 7, 3);
  Log::Infof("plain");
  EXPECT_TRUE(capture.Contains(LogLevel::ERROR, "Piece_12 [ERROR] Prismora parent object is not set!"));
  EXPECT_TRUE(capture.Contains(LogLevel::WARNING, "DisplacementVolume = 7 of 3"));
  EXPECT_TRUE(capture.Contains(LogLevel::INFO, "plain"));
}

TEST_F(LogTest, CapturesSeeOnlyWhatIsLoggedWhileAliveAndNest) {
  Log::Info("before");
  LogCapture outer;
  {
    LogCapture inner;
    // Reaches both live captures; the inner one does not hide the message from the outer.
    Log::Info("both");
    EXPECT_THAT(inner.Entries(), ::testing::ElementsAre(LogEntry{LogLevel::INFO, "both"}));
  }
  Log::Info("outer only");
  Log::Info("outer only");
  EXPECT_FALSE(outer.Contains(LogLevel::INFO, "before"));
  EXPECT_EQ(outer.Count(LogLevel::INFO, "outer only"), 2u);
  // Three entries: "both" and the two equal lines, which are kept separately and not merged.
  EXPECT_EQ(outer.Entries().size(), 3u);
  // Empties the list but does not end the capture, as the next message shows.
  outer.Clear();
  EXPECT_TRUE(outer.Entries().empty());
  Log::Warning("after clear");
  EXPECT_THAT(outer.Entries(), ::testing::ElementsAre(LogEntry{LogLevel::WARNING, "after clear"}));
}

TEST_F(LogTest, FileGetsEveryMessageUntilClosed) {
  const auto path = dir_ / "data" / "log.txt";  // folder does not exist yet
  // Must also create the missing "data" folder and its parents.
  ASSERT_TRUE(Log::OpenFile(path));
  EXPECT_EQ(Log::FilePath(), path);
  Log::Info("first {} line");
  Log::Error("second line");
  // Written at once, not only when the file closes.
  std::string text = ReadFile(path);
  // Looks for part of the text only, so whatever precedes the level on the line does not matter.
  EXPECT_THAT(text, ::testing::HasSubstr("[info] first {} line\n"));
  EXPECT_THAT(text, ::testing::HasSubstr("[error] second line\n"));
  Log::CloseFile();
  // An empty path means that no file is open.
  EXPECT_TRUE(Log::FilePath().empty());
  Log::Info("not in the file");
  EXPECT_THAT(ReadFile(path), ::testing::Not(::testing::HasSubstr("not in the file")));

  // Opening again starts a fresh file.
  ASSERT_TRUE(Log::OpenFile(path));
  Log::Warning("new run");
  text = ReadFile(path);
  EXPECT_THAT(text, ::testing::HasSubstr("[warning] new run"));
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("first")));
}

TEST_F(LogTest, UnopenableFileIsReportedAndLoggingGoesOn) {
  std::filesystem::create_directories(dir_);
  // The temporary stream closes at the end of this statement, leaving a plain file. No folder can
  // be created at that path, so opening a log below it has to fail.
  std::ofstream(dir_ / "blocker") << "a file where a folder should be";
  LogCapture capture;
  EXPECT_FALSE(Log::OpenFile(dir_ / "blocker" / "log.txt"));
  EXPECT_TRUE(Log::FilePath().empty());
  // The failure is reported exactly once, through the logger itself.
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].level, LogLevel::ERROR);
  EXPECT_THAT(capture.Entries()[0].text, ::testing::StartsWith("Could not open the log file "));
  Log::Info("still logging");
  EXPECT_TRUE(capture.Contains(LogLevel::INFO, "still logging"));
}

TEST_F(LogTest, ConsoleCanBeSwitchedOff) {
  LogCapture capture;
  // Needed because SetUp switched the console off.
  Log::SetConsoleEnabled(true);
  ::testing::internal::CaptureStderr();
  Log::Warning("to the console");
  // Reading the captured text also ends the stderr capture. Only one may be active at a time, so
  // this must come before the second one starts.
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("to the console"));

  Log::SetConsoleEnabled(false);
  EXPECT_FALSE(Log::IsConsoleEnabled());
  ::testing::internal::CaptureStderr();
  Log::Warning("quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(capture.Contains(LogLevel::WARNING, "quiet"));  // captures are not affected
}

}  // namespace

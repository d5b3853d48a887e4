// The preferences store on a real SQLite file: kinds, reopen, hostile keys, a damaged file, kill -9.
#include "engine/platform/preferences.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/file_io.h"
#include "engine/testing/temp_dir.h"

namespace {

using engine::Preferences;
using engine::testing::TempDir;

TEST(Preferences, BothKindsSurviveAReopen) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "prefs.sqlite";
  {
    Preferences prefs(file);
    EXPECT_TRUE(prefs.SetInt("SOUND_VOLUME", 0));
    EXPECT_TRUE(prefs.SetInt("big", std::numeric_limits<int64_t>::min()));
    EXPECT_TRUE(prefs.SetString("USER_PROFILE_DATA", R"({"id":0,"password":""})"));
    EXPECT_TRUE(prefs.SetString("empty", ""));
    EXPECT_TRUE(prefs.SetString("pack_0", "old"));
    EXPECT_TRUE(prefs.SetString("pack_0", "new"));
    EXPECT_TRUE(prefs.SetInt("gone", 1));
    EXPECT_TRUE(prefs.Delete("gone"));
  }
  Preferences prefs(file);
  EXPECT_EQ(prefs.File(), file);
  EXPECT_EQ(prefs.GetInt("SOUND_VOLUME", 1), 0);
  EXPECT_EQ(prefs.GetInt("big"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(prefs.GetString("USER_PROFILE_DATA"), R"({"id":0,"password":""})");
  EXPECT_TRUE(prefs.Has("empty"));
  EXPECT_EQ(prefs.GetString("empty", "default"), "");
  EXPECT_EQ(prefs.GetString("pack_0"), "new");
  EXPECT_FALSE(prefs.Has("gone"));
  EXPECT_EQ(prefs.GetInt("gone", 7), 7);
  // The other kind reads as absent.
  EXPECT_EQ(prefs.GetInt("pack_0", -1), -1);
  EXPECT_EQ(prefs.GetString("SOUND_VOLUME", "none"), "none");
  EXPECT_TRUE(prefs.DeleteAll());
  EXPECT_FALSE(prefs.Has("pack_0"));
}

TEST(Preferences, StoresIntsAsIntegerAndStringsAsTextInTheNamedTable) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "prefs.sqlite";
  {
    Preferences prefs(file);
    prefs.SetInt("RateGame", 1);
    prefs.SetString("LastActiveTime", "12/24/2026 10:00:00");
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key, typeof(value) FROM prefs ORDER BY key", -1, &statement, nullptr),
            SQLITE_OK);
  std::vector<std::string> rows;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + ":" +
                   reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
  }
  sqlite3_finalize(statement);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
  EXPECT_EQ(rows, (std::vector<std::string>{"LastActiveTime:text", "RateGame:integer"}));
}

TEST(Preferences, KeysWithQuotesAndSqlAreJustText) {
  TempDir dir;
  Preferences prefs(dir.Path() / "prefs.sqlite");
  const std::string keys[] = {"it's", "\"quoted\"", "x'); DROP TABLE prefs; --", std::string("a\0b", 3), "%_*", "ключ"};
  int64_t n = 0;
  for (const std::string& key : keys) ASSERT_TRUE(prefs.SetInt(key, n++));
  prefs.SetString("'; DELETE FROM prefs; --", "'; DELETE FROM prefs; --");
  n = 0;
  for (const std::string& key : keys) EXPECT_EQ(prefs.GetInt(key, -1), n++) << key;
  EXPECT_EQ(prefs.GetString("'; DELETE FROM prefs; --"), "'; DELETE FROM prefs; --");
  EXPECT_FALSE(prefs.Has("a")) << "a key with a NUL is kept whole";
  EXPECT_FALSE(prefs.Has("%")) << "no pattern matching on keys";
}

TEST(Preferences, ADamagedFileIsKeptAsideAndANewStoreStarts) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "prefs.sqlite";
  std::vector<uint8_t> junk(8192);
  std::mt19937 random(3);
  for (uint8_t& byte : junk) byte = static_cast<uint8_t>(random());
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::span<const uint8_t>(junk)).Ok());

  engine::LogCapture log;
  {
    Preferences prefs(file);
    EXPECT_EQ(prefs.File(), file);
    ASSERT_FALSE(prefs.BrokenCopy().empty());
    EXPECT_EQ(prefs.BrokenCopy().filename().string().rfind("prefs.sqlite.broken-", 0), 0u);
    EXPECT_EQ(*engine::ReadWholeFile(prefs.BrokenCopy()), junk) << "the copy keeps the damaged bytes";
    EXPECT_FALSE(prefs.Has("anything"));
    EXPECT_TRUE(prefs.SetInt("VIBRATION", 2));
  }
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries().at(0).level, engine::LogLevel::ERROR);
  Preferences again(file);
  EXPECT_TRUE(again.BrokenCopy().empty());
  EXPECT_EQ(again.GetInt("VIBRATION"), 2);
}

TEST(Preferences, AnSqliteFileWithoutTheTableGetsItAndAWrongTableIsDamage) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "prefs.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  engine::LogCapture log;
  Preferences prefs(file);
  EXPECT_FALSE(prefs.BrokenCopy().empty());
  EXPECT_TRUE(prefs.SetString("k", "v"));
  EXPECT_EQ(prefs.GetString("k"), "v");
}

TEST(Preferences, AFolderThatCannotHoldTheFileGivesAStoreInMemory) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "missing" / "prefs.sqlite";
  engine::LogCapture log;
  Preferences prefs(file);
  EXPECT_TRUE(prefs.File().empty());
  EXPECT_TRUE(prefs.SetInt("k", 4));
  EXPECT_EQ(prefs.GetInt("k"), 4);
  EXPECT_FALSE(log.Entries().empty());
}

TEST(Preferences, AStoreLockedByAnotherProgramIsLeftAloneNotTakenForDamage) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "prefs.sqlite";
  {
    Preferences prefs(file);
    prefs.SetString("USER_PROFILE_DATA", "kept");
  }
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  {
    engine::LogCapture log;
    Preferences locked(file);  // waits out the busy time-out, then gives up on the file
    EXPECT_TRUE(locked.BrokenCopy().empty());
    EXPECT_TRUE(locked.File().empty()) << "in memory for this run";
    EXPECT_TRUE(engine::ListFiles(dir.Path(), "*.broken-*").empty());
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  Preferences reopened(file);
  EXPECT_EQ(reopened.GetString("USER_PROFILE_DATA"), "kept");
}

TEST(Preferences, TheEngineServiceOpensTheFileInThePersistentFolder) {
  TempDir dir;
  engine::Engine engine;
  engine.Service<engine::DataFolders>().SetRoot(dir.Path());
  engine.Service<Preferences>().SetString("pack_0", "{}");
  EXPECT_EQ(engine.Service<Preferences>().File(), dir.Path() / "data" / "prefs.sqlite");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / "data" / "prefs.sqlite"));
}

// A child writes numbered keys, telling the parent through a pipe after each write returned, and is
// killed at a random moment (also while it opens the store). Every reported write must be there, and
// the store must open, every time.
TEST(Preferences, KillNineNeverLosesAWriteThatReturned) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "prefs.sqlite";
  std::mt19937 random(15);
  int64_t confirmed = -1;  // the highest key number the children reported
  for (int round = 0; round < 200; ++round) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    int64_t start = confirmed + 1;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      Preferences prefs(file);
      for (int64_t n = start;; ++n) {
        std::string key = fmt::format("n{}", n);
        bool ok = n % 2 == 0 ? prefs.SetInt(key, n) : prefs.SetString(key, std::to_string(n));
        if (!ok || write(pipeEnds[1], &n, sizeof n) != sizeof n) _exit(1);
      }
    }
    close(pipeEnds[1]);
    // Most rounds kill among the writes (after the first one returned), however slow the machine is;
    // the others may also kill the child while it starts and opens the store.
    int64_t n = -1;
    if (round % 3 != 0) {
      ASSERT_EQ(read(pipeEnds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n)) << "round " << round;
      confirmed = std::max(confirmed, n);
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the writer stopped by itself";
    while (read(pipeEnds[0], &n, sizeof n) == sizeof n) confirmed = std::max(confirmed, n);
    close(pipeEnds[0]);

    engine::LogCapture log;
    Preferences prefs(file);
    ASSERT_TRUE(prefs.BrokenCopy().empty()) << "round " << round << ": the store did not open";
    for (int64_t k = 0; k <= confirmed; ++k) {
      std::string key = fmt::format("n{}", k);
      bool present = k % 2 == 0 ? prefs.GetInt(key, -1) == k : prefs.GetString(key) == std::to_string(k);
      ASSERT_TRUE(present) << "round " << round << ": the returned write " << key << " is lost";
    }
  }
  EXPECT_GE(confirmed, 132) << "each round that waited for a write got at least one done";
}

}  // namespace

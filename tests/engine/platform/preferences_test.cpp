// The preferences store on a real SQLite file: kinds, reopen, hostile keys, a damaged file, kill -9,
// writes kept while the file does not take them, merges, the ways a store may not open.
#include "engine/platform/preferences.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/testing/temp_dir.h"

namespace {

using engine::Preferences;
using engine::testing::TempDir;

// The inner scope closes the first store, so the values below are read from the file. The defaults
// differ from the stored values on purpose: a volume of 0 read with default 1, or an empty string
// read with "default", would expose a store that takes such values for absent.
TEST(Preferences, BothKindsSurviveAReopen) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "prefs.sqlite";
  {
    Preferences prefs(file);
    EXPECT_TRUE(prefs.SetInt("SOUND_VOLUME", 0));
    // The smallest 64-bit value would not survive a detour through a narrower integer or a
    // double-negated parse.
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

// A store in memory has no folder: whatever happens to its writes, it neither writes nor removes a kept-writes
// file in the working folder.
TEST(Preferences, AStoreInMemoryLeavesTheWorkingFolderAlone) {
  TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const std::filesystem::path stranger = dir.Path() / Preferences::kPendingFileName;
  ASSERT_TRUE(engine::WriteFileAtomically(stranger, "not the store's"));
  {
    Preferences prefs(std::filesystem::path(":memory:"));
    prefs.SetString("pack_0", "solved");
    prefs.MergeString("pack_1", "{}", "no such merger");
    prefs.Retry();
    EXPECT_EQ(prefs.GetString("pack_0"), "solved");
  }
  std::filesystem::current_path(before);
  const auto left = engine::ReadWholeFile(stranger, 1024);
  ASSERT_TRUE(left);
  EXPECT_EQ(engine::BytesAsText(*left), "not the store's");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

// Reads the file through SQLite directly, without Preferences, so the table name, column names and
// value types are pinned down as a file format and not just as something the class can read back
// itself.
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
  // WAL mode is recorded in the database file, so this separate connection sees what the store
  // chose.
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
  // The length is given for the key with the NUL because a plain literal would end at "a". That
  // shorter key is then looked up below and must be absent.
  const std::string keys[] = {"it's", "\"quoted\"", "x'); DROP TABLE prefs; --", std::string("a\0b", 3), "%_*", "ключ"};
  int64_t n = 0;
  // Every key gets its own number, so two keys that were folded into one would show up as a wrong
  // value in the second loop.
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
  // A fixed seed gives the same junk on every run, so a failure can be repeated.
  std::mt19937 random(3);
  for (uint8_t& byte : junk) byte = static_cast<uint8_t>(random());
  ASSERT_TRUE(engine::WriteFileAtomically(file, std::span<const uint8_t>(junk)).Ok());

  engine::LogCapture log;
  {
    Preferences prefs(file);
    EXPECT_EQ(prefs.File(), file);
    ASSERT_FALSE(prefs.BrokenCopy().empty());
    // rfind with position 0 can only match at the very start, which makes this a test for the
    // prefix.
    EXPECT_EQ(prefs.BrokenCopy().filename().string().rfind("prefs.sqlite.broken-", 0), 0u);
    EXPECT_EQ(*engine::ReadWholeFile(prefs.BrokenCopy()), junk) << "the copy keeps the damaged bytes";
    EXPECT_FALSE(prefs.Has("anything"));
    EXPECT_TRUE(prefs.SetInt("VIBRATION", 2));
  }
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries().at(0).level, engine::LogLevel::ERROR);
  // The second open must find a sound store at the original path: no new broken copy, and the
  // value written after the recovery still there.
  Preferences again(file);
  EXPECT_TRUE(again.BrokenCopy().empty());
  EXPECT_EQ(again.GetInt("VIBRATION"), 2);
}

TEST(Preferences, AnSqliteFileWithoutTheTableGetsItAndAWrongTableIsDamage) {
  TempDir dir;
  std::filesystem::path file = dir.Path() / "prefs.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The file itself is valid SQLite, but its prefs table lacks the key and value columns, so the
  // store has to notice the wrong layout and not just a failed open.
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(name TEXT)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  engine::LogCapture log;
  Preferences prefs(file);
  EXPECT_FALSE(prefs.BrokenCopy().empty());
  EXPECT_TRUE(prefs.SetString("k", "v"));
  EXPECT_EQ(prefs.GetString("k"), "v");
}

// Runs `sql` on a connection of its own, which the caller closes.
sqlite3* Holder(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  return db;
}

// Another program holds a write transaction: a write returns at once (no busy wait), reads back, is
// pending, is logged once however many writes wait, and lands once the other program lets go. Kept
// writes that have not landed when the store closes land at the next start.
TEST(Preferences, AWriteTheFileDoesNotTakeNowIsKeptAndLandsLater) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.sqlite";
  Preferences prefs(file);
  ASSERT_TRUE(prefs.SetString("pack_0", "before"));
  sqlite3* holder = Holder(file, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES('other', 'theirs');");
  {
    engine::LogCapture log;
    EXPECT_FALSE(prefs.SetString("pack_0", "solved"));
    EXPECT_FALSE(prefs.SetInt("SOUND_VOLUME", 0));
    EXPECT_FALSE(prefs.Retry());
    EXPECT_EQ(prefs.GetString("pack_0"), "solved") << "the game reads its own write at once";
    EXPECT_EQ(prefs.GetInt("SOUND_VOLUME", 1), 0);
    EXPECT_TRUE(prefs.IsPending("pack_0"));
    EXPECT_FALSE(prefs.IsPending("USER_PROFILE_DATA"));
    EXPECT_EQ(prefs.Problem(), Preferences::SaveProblem::InUse);
    EXPECT_EQ(log.Entries().size(), 1u) << "one line for the kind of failure, not one per write";
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / Preferences::kPendingFileName));
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  EXPECT_TRUE(prefs.Retry());
  EXPECT_FALSE(prefs.IsPending("pack_0"));
  EXPECT_EQ(prefs.Problem(), Preferences::SaveProblem::None);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / Preferences::kPendingFileName));
  EXPECT_EQ(Preferences(file).GetString("pack_0"), "solved");
  EXPECT_EQ(Preferences(file).GetString("other"), "theirs") << "the other program's write stays";

  // Still held when the game ends: kept beside the store, landed by the next start.
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    engine::LogCapture log;
    Preferences ending(file);
    EXPECT_FALSE(ending.SetString("pack_1", "last solve"));
  }
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.Path() / Preferences::kPendingFileName));
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  {
    engine::LogCapture log;
    Preferences next(file);
    EXPECT_FALSE(next.HasPendingWrites());
  }
  EXPECT_EQ(Preferences(file).GetString("pack_1"), "last solve");
}

// A merge runs inside the write's transaction: two stores on one file combine their writes.
TEST(Preferences, AMergeCombinesWithWhatTheFileHolds) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.sqlite";
  auto join = [](const std::optional<std::string>& stored, std::string_view change) {
    return stored ? *stored + "," + std::string(change) : std::string(change);
  };
  Preferences first(file), second(file);
  first.SetMerger("join", join);
  second.SetMerger("join", join);
  EXPECT_TRUE(first.MergeString("k", "a", "join"));
  EXPECT_TRUE(second.MergeString("k", "b", "join"));
  EXPECT_EQ(first.GetString("k"), "a,b");
  // Kept while locked, read back merged, and merged again with what is stored when it lands.
  sqlite3* holder = Holder(file, "BEGIN IMMEDIATE; UPDATE prefs SET value = 'x' WHERE key = 'k';");
  {
    engine::LogCapture log;
    EXPECT_FALSE(first.MergeString("k", "c", "join"));
    EXPECT_EQ(first.GetString("k"), "a,b,c");
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_TRUE(first.Retry());
  EXPECT_EQ(second.GetString("k"), "x,c");
}

// The ways a store may not open, each read as far as it can be and never taken for an empty store
// where something is there; the writes are kept and land once the obstacle is gone.
TEST(Preferences, AStoreThatCannotBeOpenedIsReadWhereItCanBeAndWrittenOnceItCan) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file)> make;     // puts the obstacle in place
    std::function<void(const std::filesystem::path& file)> release;  // takes it away
    Preferences::Access access;
    Preferences::SaveProblem problem;
    bool readsStored;  // the value stored before the obstacle still reads
  };
  sqlite3* holder = nullptr;
  const std::vector<Case> cases = {
      {"a FIFO in its place", [](const auto& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
       [](const auto& f) { std::filesystem::remove(f); }, Preferences::Access::Unreadable,
       Preferences::SaveProblem::NotAFile, false},
      {"a folder in its place", [](const auto& f) { std::filesystem::create_directory(f); },
       [](const auto& f) { std::filesystem::remove(f); }, Preferences::Access::Unreadable,
       Preferences::SaveProblem::NotAFile, false},
      {"a missing folder", [](const auto&) {}, nullptr, Preferences::Access::ReadOnly,
       Preferences::SaveProblem::FolderNotWritable, false},
      {"locked exclusively in rollback mode",
       [&](const auto& f) {
         {
           Preferences before(f);
           before.SetString("USER_PROFILE_DATA", "kept");
         }
         holder = Holder(f,
                         "PRAGMA journal_mode=DELETE; PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                         "SELECT * FROM prefs;");
       },
       [&](const auto&) {
         sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
         sqlite3_close(holder);
       },
       Preferences::Access::Unreadable, Preferences::SaveProblem::InUse, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::filesystem::path file = std::string(c.name) == "a missing folder"
                                           ? dir.Path() / "missing" / "prefs.sqlite"
                                           : dir.Path() / "prefs.sqlite";
    c.make(file);
    engine::LogCapture log;
    Preferences prefs(file);
    EXPECT_EQ(prefs.GetAccess(), c.access);
    EXPECT_EQ(prefs.Problem(), c.problem);
    EXPECT_TRUE(prefs.BrokenCopy().empty()) << "nothing is taken for damage";
    EXPECT_TRUE(engine::ListFiles(file.parent_path(), "*.broken-*").empty());
    EXPECT_FALSE(prefs.SetString("pack_0", "solve"));
    EXPECT_EQ(prefs.GetString("pack_0"), "solve");
    EXPECT_FALSE(prefs.Retry()) << "still there";
    EXPECT_FALSE(log.Entries().empty());
    if (c.release) {
      c.release(file);
    } else {
      std::filesystem::create_directory(file.parent_path());
    }
    EXPECT_TRUE(prefs.Retry());
    EXPECT_EQ(prefs.GetAccess(), Preferences::Access::ReadWrite);
    EXPECT_EQ(prefs.GetString("USER_PROFILE_DATA"), c.readsStored ? "kept" : "");
    EXPECT_EQ(Preferences(file).GetString("pack_0"), "solve");
  }
}

// A read-only folder and a full disk, on a small file system of the test's own (a private mount
// namespace in a child process; skipped where the system does not allow one).
TEST(Preferences, AReadOnlyFolderAndAFullDiskKeepTheWritesAndSayWhy) {
  TempDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::Log::SetConsoleEnabled(false);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.Path().c_str(), "tmpfs", 0, "size=512k") != 0) {
      _exit(77);
    }
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
      if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        ++failures;
      }
    };
    const std::filesystem::path file = dir.Path() / "prefs.sqlite";
    {
      Preferences prefs(file);
      check(prefs.SetString("USER_PROFILE_DATA", "kept"), "the first write");
    }
    check(mount(nullptr, dir.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0, "remount read-only");
    {
      Preferences prefs(file);
      check(prefs.GetAccess() == Preferences::Access::ReadOnly, "read-only: opened for reading");
      check(prefs.GetString("USER_PROFILE_DATA") == "kept", "read-only: the stored value reads");
      check(!prefs.SetString("pack_0", "solve"), "read-only: the write is kept");
      check(prefs.Problem() == Preferences::SaveProblem::FolderNotWritable, "read-only: the problem");
      check(mount(nullptr, dir.Path().c_str(), nullptr, MS_REMOUNT, nullptr) == 0, "remount read-write");
      check(prefs.Retry(), "read-only: lands once writable");
    }
    check(Preferences(file).GetString("pack_0") == "solve", "read-only: the kept write landed");
    {
      Preferences prefs(file);
      const std::filesystem::path filler = dir.Path() / "filler";
      {
        engine::FileDescriptor fd(::open(filler.c_str(), O_WRONLY | O_CREAT, 0600));
        const std::string block(4096, 'x');
        while (fd.WriteAll(block)) {
        }
      }
      check(!prefs.SetString("pack_1", std::string(64 * 1024, 'y')), "full: the write is kept");
      check(prefs.Problem() == Preferences::SaveProblem::DiskFull, "full: the problem");
      std::filesystem::remove(filler);
      check(prefs.Retry(), "full: lands once there is room");
    }
    check(Preferences(file).GetString("pack_1").size() == 64 * 1024, "full: the kept write landed");
    umount(dir.Path().c_str());
    _exit(failures == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no private mount namespace here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the failed checks above";
}

// A store with damaged pages is kept aside, and the log says what SQLite found, not "not an error".
TEST(Preferences, DamagedPagesAreLoggedWithWhatSqliteSaid) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.sqlite";
  {
    Preferences prefs(file);
    for (int i = 0; i < 200; ++i) prefs.SetString("pack_" + std::to_string(i), std::string(500, 'p'));
  }
  sqlite3_close(Holder(file, "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;"));
  {
    // Scribble over the middle of the third page (a b-tree page of the table).
    engine::FileDescriptor fd(::open(file.c_str(), O_WRONLY));
    const std::string junk(1024, '\x5a');
    ASSERT_EQ(::pwrite(fd.Get(), junk.data(), junk.size(), 2 * 4096 + 100), static_cast<ssize_t>(junk.size()));
  }
  engine::LogCapture log;
  Preferences prefs(file);
  ASSERT_FALSE(prefs.BrokenCopy().empty());
  ASSERT_FALSE(log.Entries().empty());
  const std::string line = log.Entries().front().text;
  EXPECT_EQ(line.find("not an error"), std::string::npos) << line;
  EXPECT_TRUE(line.find("malformed") != std::string::npos || line.find("Page") != std::string::npos ||
              line.find("database main") != std::string::npos)
      << line;
}

// A value past the bound reads as absent, with one line in the log however often it is read.
TEST(Preferences, AnOversizedValueReadsAsAbsentAndIsLoggedOnce) {
  TempDir dir;
  const std::filesystem::path file = dir.Path() / "prefs.sqlite";
  Preferences prefs(file);
  ASSERT_TRUE(prefs.SetString("pack_0", std::string(Preferences::kMaxValueBytes + 1, '{')));
  ASSERT_TRUE(prefs.SetString("pack_1", std::string(Preferences::kMaxValueBytes, '{')));
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(prefs.GetString("pack_0", "absent"), "absent");
  EXPECT_EQ(prefs.GetString("pack_1").size(), Preferences::kMaxValueBytes);
  EXPECT_EQ(log.Entries().size(), 1u);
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

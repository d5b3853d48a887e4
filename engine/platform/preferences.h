// Preferences: the key-value store where the player's state lives (profile, pack progress, switches).
//
// One SQLite file, "prefs.sqlite" in the persistent data folder, with the table
// `prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)`: ints are stored as INTEGER, strings as TEXT.
// The journal is WAL with synchronous=FULL, and every Set and Delete is its own committed transaction
// before the call returns, so a crash or kill -9 of the game never loses a write that returned.
// Keys and values only ever travel as bound parameters of prepared statements on one connection.
//
// Opening a file that is not a usable store (damaged, not SQLite, wrong table) keeps a copy of it
// beside it ("prefs.sqlite.broken-<YYYYmmdd-HHMMSS>"), logs an error and starts a new empty store: the
// game goes on. A file that cannot be opened now (held locked by another program for more than 2 s, a
// read-only folder) is left untouched: the store then lives in memory for the run and says so in the log.
//
// Reads of a missing key, or of a key that holds the other kind, give the default. An engine service
// (`engine.Service<Preferences>()`, which opens the file in `DataFolders`' persistent folder); tests and
// tools may open a file of their own. SQLite runs on phones too, so a port keeps this class.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Engine;

class Preferences {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";

  explicit Preferences(Engine& engine);
  explicit Preferences(const std::filesystem::path& file);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Each returns true once the write is committed; false (and an error in the log) when it failed.
  bool SetInt(std::string_view key, int64_t value);
  bool SetString(std::string_view key, std::string_view value);
  bool Delete(std::string_view key);
  bool DeleteAll();

  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool Has(std::string_view key) const;

  // The file in use ("" when the store lives in memory).
  const std::filesystem::path& File() const { return file_; }
  // Where the damaged file found at open was kept ("" when the file opened fine).
  const std::filesystem::path& BrokenCopy() const { return brokenCopy_; }

 private:
  struct Impl;
  void Open(const std::filesystem::path& file);

  std::filesystem::path file_;
  std::filesystem::path brokenCopy_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine

// Preferences: the key-value store where the player's state lives (profile, pack progress, switches).
//
// One SQLite file, "prefs.sqlite" in the persistent data folder, with the table
// `prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)`: ints are stored as INTEGER, strings as TEXT.
// The journal is WAL with synchronous=FULL; writes are committed transactions, so a crash or kill -9 of
// the game never loses a write that landed. Keys and values only ever travel as bound parameters of
// prepared statements on one connection.
//
// Writes never wait. Every write is applied to what this store reads at once and tried on the file at
// once without waiting for a lock (busy time-out 0). A write the file does not take now (another program
// holds a write transaction, the disk is full, the folder is read-only) is kept, in order, and tried
// again by `Retry` (the engine service retries every kRetrySeconds from a frame system) until it lands;
// the kept writes are also saved beside the store ("prefs.pending.json", atomically) and land at the
// next start, before anything else is written. `IsPending(key)` tells whether a key's last write is
// still waiting; `Problem()` why writes cannot land now. Each kind of failure is logged once, when it
// starts, and once more when the writes land again.
//
// `MergeString(key, change, merger)` is a write that is combined with what the file holds inside the
// write's transaction (read, merge, write, commit), so that two writers of one key lose nothing: the
// named merger (`SetMerger`) turns the stored value and the change into the value to store. A merge is
// read back, before it lands, as the merger applied to the stored value.
//
// Opening: a name that is not a regular file (a folder, a FIFO, a device) is never opened (a FIFO would
// hold the game); a file that is not a usable store (damaged pages, not SQLite, another table) is kept
// beside it ("prefs.sqlite.broken-<YYYYmmdd-HHMMSS>", the log says what SQLite said of it) and a new
// store starts; a file that cannot be written now is opened read-only (the stored values still read)
// and its writes are kept as above; a file that cannot be read now (locked exclusively by another
// program in rollback mode) reads as `Access::Unreadable`, which is not an empty store: the caller must
// not take it for a first run. Every Retry tries again to open it for writing.
//
// A stored value of more than kMaxValueBytes reads as absent (logged once per key): no record of the
// game comes near it, and a bigger one cannot be held or parsed in the memory a phone gives.
//
// Reads of a missing key, or of a key that holds the other kind, give the default. An engine service
// (`engine.Service<Preferences>()`, which opens the file in `DataFolders`' persistent folder); tests and
// tools may open a file of their own. SQLite runs on phones too, so a port keeps this class.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Engine;

class Preferences {
 public:
  static constexpr std::string_view kFileName = "prefs.sqlite";
  static constexpr std::string_view kPendingFileName = "prefs.pending.json";
  // The largest stored value read back; larger ones read as absent.
  static constexpr uint64_t kMaxValueBytes = 1 << 20;
  // The largest file of kept writes read back at the start.
  static constexpr uint64_t kMaxPendingFileBytes = 8 << 20;
  // How often the engine service tries again to land kept writes (and to open the file for writing).
  static constexpr double kRetrySeconds = 0.5;

  // What can be done with the file now.
  enum class Access { ReadWrite, ReadOnly, Unreadable };
  // Why writes cannot land now (None when they do).
  enum class SaveProblem { None, DiskFull, FolderNotWritable, InUse, NotAFile, Other };

  // Turns the stored value (nullopt when the key is absent or holds an int) and a change into the value
  // to store.
  using Merger = std::function<std::string(const std::optional<std::string>& stored, std::string_view change)>;

  explicit Preferences(Engine& engine);
  explicit Preferences(const std::filesystem::path& file);
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Each returns true once the write has landed in the file; false when it is kept to land later (the
  // value reads back at once either way).
  bool SetInt(std::string_view key, int64_t value);
  bool SetString(std::string_view key, std::string_view value);
  bool MergeString(std::string_view key, std::string_view change, std::string_view merger);
  bool Delete(std::string_view key);
  bool DeleteAll();
  // Registers the merger `MergeString` names; kept writes that name a merger not registered yet wait
  // for it.
  void SetMerger(std::string name, Merger merger);

  int64_t GetInt(std::string_view key, int64_t defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool Has(std::string_view key) const;

  // Tries now to open the file for writing (when it is not) and to land the kept writes; true when
  // nothing is kept.
  bool Retry();
  bool HasPendingWrites() const { return !pending_.empty(); }
  // The last write of `key` (or a DeleteAll after it) has not landed yet.
  bool IsPending(std::string_view key) const;

  Access GetAccess() const { return access_; }
  SaveProblem Problem() const { return problem_; }
  // What SQLite or the system said of the last failure ("" when none).
  const std::string& ProblemDetail() const { return problemDetail_; }

  // The file in use.
  const std::filesystem::path& File() const { return file_; }
  // Where the damaged file found at open was kept ("" when the file opened fine).
  const std::filesystem::path& BrokenCopy() const { return brokenCopy_; }

 private:
  struct Impl;
  struct Write {
    enum class Kind { Int, String, Merge, Delete, DeleteAll };
    Kind kind = Kind::String;
    std::string key;
    int64_t number = 0;
    std::string text;    // the string, or the merge's change
    std::string merger;  // the merger's name, for Kind::Merge

    static Write Of(Kind kind, std::string key = {}, std::string text = {}, int64_t number = 0,
                    std::string merger = {}) {
      Write write;
      write.kind = kind;
      write.key = std::move(key);
      write.text = std::move(text);
      write.number = number;
      write.merger = std::move(merger);
      return write;
    }
  };

  void Open();
  bool OpenForWriting();
  void OpenForReading();
  void KeepDamagedFile(const std::string& reason);
  bool Add(Write write);
  bool Land();
  void Fail(SaveProblem problem, const std::string& detail);
  void SavePending();
  void LoadPending();
  std::filesystem::path PendingFile() const;
  // The value `key` reads as from the file: nullopt when absent; an int or a string.
  struct Stored {
    enum class Kind { Int, Text, Other };
    Kind kind = Kind::Text;
    int64_t number = 0;
    std::string text;

    static Stored Of(Kind kind, int64_t number = 0, std::string text = {}) {
      Stored stored;
      stored.kind = kind;
      stored.number = number;
      stored.text = std::move(text);
      return stored;
    }
  };
  std::optional<Stored> ReadStored(std::string_view key) const;
  std::optional<Stored> Read(std::string_view key) const;

  std::filesystem::path file_;
  std::filesystem::path brokenCopy_;
  std::unique_ptr<Impl> impl_;
  Access access_ = Access::Unreadable;
  SaveProblem problem_ = SaveProblem::None;
  std::string problemDetail_;
  std::vector<Write> pending_;
  bool pendingSaved_ = true;  // the pending file holds pending_ (or there is none)
  std::map<std::string, Merger, std::less<>> mergers_;
  mutable std::set<std::string, std::less<>> oversizeLogged_;
  Engine* engine_ = nullptr;
  uint64_t system_ = 0;
  double nextRetry_ = 0;
};

}  // namespace engine

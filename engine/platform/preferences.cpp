#include "engine/platform/preferences.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/file_io.h"

namespace engine {

namespace {

// One prepared statement, finalized with its owner.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) == SQLITE_OK;
  }
  sqlite3_stmt* Get() const { return statement_; }
  void Finalize() {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Resets a statement (and clears its bindings) when the use ends, whatever the outcome.
class StatementUse {
 public:
  explicit StatementUse(const Statement& statement) : statement_(statement.Get()) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* operator->() const { return statement_; }
  sqlite3_stmt* Get() const { return statement_; }
  bool BindKey(std::string_view key) const {
    return sqlite3_bind_text(statement_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }

 private:
  sqlite3_stmt* statement_;
};

constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";

}  // namespace

struct Preferences::Impl {
  sqlite3* db = nullptr;
  bool damaged = false;  // the last failed Open found a file that is no usable store
  Statement upsert, select, has, remove, removeAll;

  ~Impl() { Close(); }
  void Close() {
    // Statements go before the connection (sqlite3_close refuses while any is alive).
    for (Statement* statement : {&upsert, &select, &has, &remove, &removeAll}) statement->Finalize();
    if (db) sqlite3_close(db);
    db = nullptr;
  }
  std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

  // Opens `path` (":memory:" for a store in memory) and checks that it is a usable store. On failure
  // returns the reason and leaves nothing open.
  std::string Open(const std::string& path) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) return Fail();
    sqlite3_busy_timeout(db, 2000);  // a second game on the same folder waits for the other's write
    sqlite3_extended_result_codes(db, 1);
    if (!Run("PRAGMA journal_mode=WAL") || !Run("PRAGMA synchronous=FULL")) return Fail();
    if (!Check()) return Fail(/*damage=*/true);
    if (!Run(kSchema)) return Fail();
    if (!upsert.Prepare(db,
                        "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                        "ON CONFLICT(key) DO UPDATE SET value = excluded.value") ||
        !select.Prepare(db, "SELECT value FROM prefs WHERE key = ?1") ||
        !has.Prepare(db, "SELECT 1 FROM prefs WHERE key = ?1") ||
        !remove.Prepare(db, "DELETE FROM prefs WHERE key = ?1") || !removeAll.Prepare(db, "DELETE FROM prefs")) {
      return Fail();
    }
    return {};
  }
  // Closes after a failure. `damaged` tells a file that is not a usable store (not SQLite, damaged
  // pages, another table) from one that could not be opened now (locked by another program, no room,
  // no rights), which must be left as it is.
  std::string Fail(bool damage = false) {
    std::string message = Message();
    int code = db ? (sqlite3_extended_errcode(db) & 0xff) : SQLITE_NOMEM;
    damaged = damage || code == SQLITE_NOTADB || code == SQLITE_CORRUPT || code == SQLITE_ERROR;
    Close();
    return message.empty() ? "unknown error" : message;
  }
  // Runs a statement without results (and reads away a pragma's answer row).
  bool Run(const char* sql) {
    Statement statement;
    if (!statement.Prepare(db, sql)) return false;
    int code;
    while ((code = sqlite3_step(statement.Get())) == SQLITE_ROW) {
    }
    return code == SQLITE_DONE;
  }
  // The file's pages are sound (quick_check answers the one row "ok").
  bool Check() {
    Statement statement;
    if (!statement.Prepare(db, "PRAGMA quick_check")) return false;
    if (sqlite3_step(statement.Get()) != SQLITE_ROW) return false;
    const unsigned char* answer = sqlite3_column_text(statement.Get(), 0);
    return answer && std::string_view(reinterpret_cast<const char*>(answer)) == "ok";
  }
  bool Step(const StatementUse& use) { return sqlite3_step(use.Get()) == SQLITE_DONE; }
};

Preferences::Preferences(Engine& engine) { Open(engine.Service<DataFolders>().PersistentDataPath() / kFileName); }

Preferences::Preferences(const std::filesystem::path& file) { Open(file); }

Preferences::~Preferences() = default;

void Preferences::Open(const std::filesystem::path& file) {
  impl_ = std::make_unique<Impl>();
  std::string reason = impl_->Open(file.string());
  if (reason.empty()) {
    file_ = file;
    return;
  }
  std::error_code ec;
  if (impl_->damaged && std::filesystem::exists(file, ec)) {
    // Keep the damaged store (and its journal files) for a look later, and start a new one.
    std::filesystem::path copy = file;
    copy += ".broken-" + FileTimeStamp();
    for (int n = 2; std::filesystem::exists(copy, ec); ++n) {
      copy = file;
      copy += ".broken-" + FileTimeStamp() + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, copy, ec);
    if (!ec) {
      for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file.string() + suffix;
        std::filesystem::path sideCopy = copy.string() + suffix;
        if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideCopy, ec);
      }
      brokenCopy_ = copy;
      Log::Error("The preferences store " + file.string() + " cannot be used (" + reason + "); kept it as " +
                 copy.string() + " and started a new store");
      reason = impl_->Open(file.string());
      if (reason.empty()) {
        file_ = file;
        return;
      }
    }
  }
  Log::Error("Cannot open the preferences store " + file.string() + " (" + reason +
             "); preferences are kept in memory for this run only");
  std::string memoryReason = impl_->Open(":memory:");
  if (!memoryReason.empty()) Log::Error("Cannot open a preferences store in memory: " + memoryReason);
  file_.clear();
}

bool Preferences::SetInt(std::string_view key, int64_t value) {
  if (!impl_->db) return false;
  StatementUse use(impl_->upsert);
  bool ok = use.BindKey(key) && sqlite3_bind_int64(use.Get(), 2, value) == SQLITE_OK && impl_->Step(use);
  if (!ok) Log::Error("Cannot store the preference " + std::string(key) + ": " + impl_->Message());
  return ok;
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
  if (!impl_->db) return false;
  StatementUse use(impl_->upsert);
  bool ok =
      use.BindKey(key) &&
      sqlite3_bind_text(use.Get(), 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
      impl_->Step(use);
  if (!ok) Log::Error("Cannot store the preference " + std::string(key) + ": " + impl_->Message());
  return ok;
}

bool Preferences::Delete(std::string_view key) {
  if (!impl_->db) return false;
  StatementUse use(impl_->remove);
  bool ok = use.BindKey(key) && impl_->Step(use);
  if (!ok) Log::Error("Cannot delete the preference " + std::string(key) + ": " + impl_->Message());
  return ok;
}

bool Preferences::DeleteAll() {
  if (!impl_->db) return false;
  StatementUse use(impl_->removeAll);
  bool ok = impl_->Step(use);
  if (!ok) Log::Error("Cannot delete the preferences: " + impl_->Message());
  return ok;
}

int64_t Preferences::GetInt(std::string_view key, int64_t defaultValue) const {
  if (!impl_->db) return defaultValue;
  StatementUse use(impl_->select);
  if (!use.BindKey(key) || sqlite3_step(use.Get()) != SQLITE_ROW) return defaultValue;
  if (sqlite3_column_type(use.Get(), 0) != SQLITE_INTEGER) return defaultValue;
  return sqlite3_column_int64(use.Get(), 0);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  if (!impl_->db) return std::string(defaultValue);
  StatementUse use(impl_->select);
  if (!use.BindKey(key) || sqlite3_step(use.Get()) != SQLITE_ROW) return std::string(defaultValue);
  if (sqlite3_column_type(use.Get(), 0) != SQLITE_TEXT) return std::string(defaultValue);
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.Get(), 0));
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(use.Get(), 0)));
}

bool Preferences::Has(std::string_view key) const {
  if (!impl_->db) return false;
  StatementUse use(impl_->has);
  return use.BindKey(key) && sqlite3_step(use.Get()) == SQLITE_ROW;
}

}  // namespace engine

/*
 * Stores integers and texts by key in one SQLite table, with a queue of writes in front of it. A
 * write enters pending_ through Add, and Land puts the whole queue into the file in one
 * transaction; what cannot land stays queued, goes to a side file through SavePending and is read
 * back by LoadPending at the next start. Reads lay the queue over the stored value, so a caller
 * sees its own writes before they land. access_ tells whether the file takes writes, can only be
 * read, or neither, and Retry tries to get back to writing. Open has to run before LoadPending,
 * which ends by trying to land.
 */
#include "engine/platform/preferences.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/browser_storage.h"
#include "engine/platform/data_folders.h"

namespace engine {

namespace {

// One prepared statement, finalized with its owner.
class Statement {
 public:
  Statement() = default;
  // sqlite3_finalize does nothing on null, so a statement that was not prepared, or was finalized
  // early, can be destroyed as well.
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Call it on an empty holder only: the handle is overwritten without being finalized. The -1
  // lets SQLite read the text up to its terminating null.
  bool Prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) == SQLITE_OK;
  }
  sqlite3_stmt* Get() const { return statement_; }
  void Finalize() {
    sqlite3_finalize(statement_);
    // Without this the destructor would finalize the same handle a second time.
    statement_ = nullptr;
  }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// Resets a statement (and clears its bindings) when the use ends, whatever the outcome.
class StatementUse {
 public:
  // Borrows the handle: the Statement has to outlive the use and must not be finalized during it.
  explicit StatementUse(const Statement& statement) : statement_(statement.Get()) {}
  ~StatementUse() {
    // A select that stopped on a row keeps its read transaction open until it is reset, which
    // could hold up later work on the file.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  sqlite3_stmt* Get() const { return statement_; }
  bool BindKey(std::string_view key) const {
    // The key is parameter 1 wherever a statement takes one. The length is passed because a
    // string_view need not end in a null, and SQLITE_TRANSIENT makes SQLite copy the bytes.
    return sqlite3_bind_text(statement_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }

 private:
  sqlite3_stmt* statement_;
};

// `value` has no declared type, so SQLite keeps what was bound: the text "42" stays text and is
// not turned into a number. ReadStored tells the kinds apart by typeof.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL)";
// The value only when it is within the bound (else NULL), its type and its size in bytes.
constexpr const char* kSelect =
    "SELECT CASE WHEN length(CAST(value AS BLOB)) > ?2 THEN NULL ELSE value END, typeof(value), "
    "length(CAST(value AS BLOB)) FROM prefs WHERE key = ?1";

// The problem a failed SQLite call stands for: the system's error first (it tells a full disk from a
// read-only folder where SQLite says "unable to open"), then SQLite's code.
Preferences::SaveProblem ProblemOf(int code, int systemError) {
  switch (systemError) {
    case ENOSPC:
    case EDQUOT:
      return Preferences::SaveProblem::DiskFull;
    case EROFS:
    case EACCES:
    case EPERM:
      return Preferences::SaveProblem::FolderNotWritable;
    default:
      break;
  }
  // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
  // 0xff is 5, SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_FULL:
      return Preferences::SaveProblem::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Preferences::SaveProblem::FolderNotWritable;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Preferences::SaveProblem::InUse;
    default:
      return Preferences::SaveProblem::Other;
  }
}

const char* ProblemName(Preferences::SaveProblem problem) {
  switch (problem) {
    case Preferences::SaveProblem::None:
      return "none";
    case Preferences::SaveProblem::DiskFull:
      return "the disk is full";
    case Preferences::SaveProblem::FolderNotWritable:
      return "the folder cannot be written";
    case Preferences::SaveProblem::InUse:
      return "in use by another program";
    case Preferences::SaveProblem::NotAFile:
      return "not a regular file";
    case Preferences::SaveProblem::Other:
      return "an error";
  }
  return "an error";
}

// A path as the file name of an SQLite URI ("file:...?mode=ro"): '%', '?' and '#' escaped.
std::string UriPath(const std::string& path) {
  std::string uri;
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      // Unescaped, '?' or '#' would end the path and '%' would start an escape. "a#1?.db" becomes
      // "a%231%3F.db": '#' is 0x23, so its two halves give '2' and '3'.
      constexpr const char* kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
      uri += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      uri += c;
    }
  }
  return uri;
}

// The first lines of a multi-line answer on one line ("a; b; c; and 97 more").
std::string Summary(const std::string& text) {
  constexpr int kLines = 3;
  std::string summary;
  int lines = 0, more = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Empty lines are neither shown nor counted: "a\nb\n\nc\nd" gives "a; b; c; and 1 more".
    if (end > start) {
      if (lines < kLines) {
        summary += (lines ? "; " : "") + text.substr(start, end - start);
        ++lines;
      } else {
        ++more;
      }
    }
    // When the last line has no newline, `end` is the text's size and this step goes past it,
    // which ends the loop.
    start = end + 1;
  }
  if (more > 0) summary += "; and " + std::to_string(more) + " more";
  return summary;
}

double SteadySeconds() {
  // The steady clock keeps retries evenly spaced when the system time is changed.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// ---- the connection ----

// What an attempt to open the file found.
struct OpenOutcome {
  bool ok = false;
  bool damaged = false;  // not a usable store: to be kept aside
  // This code and the system error are read before the connection is closed; afterwards there is
  // no connection left to ask.
  int code = SQLITE_OK;
  int systemError = 0;
  std::string reason;
};

// The connection with its lasting statements. OpenWritable prepares all four; OpenReadable
// prepares only `select`, so the others must not be used unless the access is ReadWrite.
struct Preferences::Impl {
  sqlite3* db = nullptr;
  bool hasTable = false;  // false only for a read-only file without the table (reads as empty)
  Statement upsert, select, remove, removeAll;

  ~Impl() { Close(); }
  void Close() {
    // Statements go before the connection (sqlite3_close refuses while any is alive).
    for (Statement* statement : {&upsert, &select, &remove, &removeAll}) statement->Finalize();
    if (db) sqlite3_close(db);
    // Back to the state of a new object, so Close may be called twice and another open can follow.
    db = nullptr;
    hasTable = false;
  }
  // sqlite3_open_v2 leaves a null handle only when it could not allocate one, hence the answers
  // for null here and in Code.
  std::string Message() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
  int Code() const { return db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM; }
  int SystemError() const { return db ? sqlite3_system_errno(db) : 0; }

  // Runs a statement without results (and reads away a pragma's answer rows); the first row's first
  // column goes to `answer`.
  bool Run(const char* sql, std::string* answer = nullptr) {
    Statement statement;
    if (!statement.Prepare(db, sql)) return false;
    int code;
    while ((code = sqlite3_step(statement.Get())) == SQLITE_ROW) {
      if (answer && answer->empty()) {
        const unsigned char* text = sqlite3_column_text(statement.Get(), 0);
        *answer = text ? reinterpret_cast<const char*>(text) : "";
      }
    }
    return code == SQLITE_DONE;
  }
  bool Step(const StatementUse& use) { return sqlite3_step(use.Get()) == SQLITE_DONE; }

  static OpenOutcome Failed(Impl& impl, bool damaged = false, std::string reason = {});
  static OpenOutcome OpenWritable(Impl& impl, const std::string& path);
  static OpenOutcome OpenReadable(Impl& impl, const std::string& path);
};

OpenOutcome Preferences::Impl::Failed(Impl& impl, bool damaged, std::string reason) {
  OpenOutcome outcome;
  // Everything is read before Close below, which drops the connection: asked later, Code would
  // answer SQLITE_NOMEM whatever had failed.
  outcome.code = impl.Code();
  outcome.systemError = impl.SystemError();
  const int primary = outcome.code & 0xff;
  // The caller can declare damage itself, as for a failed check; otherwise only SQLite's "not a
  // database" and "corrupt" count, so a locked file or a full disk does not get the store set
  // aside.
  outcome.damaged = damaged || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  outcome.reason = reason.empty() ? impl.Message() : std::move(reason);
  if (outcome.reason.empty()) outcome.reason = "unknown error";
  impl.Close();
  return outcome;
}

// Opens `path` for reading and writing and checks that it is a usable store.
OpenOutcome Preferences::Impl::OpenWritable(Impl& impl, const std::string& path) {
  impl.Close();
  // SQLITE_OPEN_NOMUTEX leaves out the connection's own locking, so only one thread at a time may
  // use it.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // A failed open usually still leaves a handle, which holds the message and has to be closed;
  // Failed does both.
  if (sqlite3_open_v2(path.c_str(), &impl.db, flags, nullptr) != SQLITE_OK) return Failed(impl);
  sqlite3_busy_timeout(impl.db, 0);  // never wait for a lock: a write that cannot land now is kept
  sqlite3_extended_result_codes(impl.db, 1);
  // SQLite may open a file it cannot write as read-only and still report success, so it has to be
  // asked.
  if (sqlite3_db_readonly(impl.db, "main") == 1) {
    OpenOutcome outcome = Failed(impl, false, "the file is read-only");
    // No SQLite call failed here, so the code is set by hand, after Failed has filled the outcome.
    // ProblemOf then gives FolderNotWritable.
    outcome.code = SQLITE_READONLY;
    return outcome;
  }
  std::string mode;
  if (!impl.Run("PRAGMA journal_mode=WAL", &mode)) return Failed(impl);
  if (mode != "wal") {
    // Another program holds the file in rollback mode (the change to WAL needs it alone).
    OpenOutcome outcome = Failed(impl, false, "the journal could not be switched to WAL (" + mode + ")");
    outcome.code = SQLITE_BUSY;
    return outcome;
  }
  // With WAL, FULL syncs the journal at each commit, so writes that Land reports as landed outlive
  // a power cut.
  if (!impl.Run("PRAGMA synchronous=FULL")) return Failed(impl);
  std::string check;
  // Finds a damaged file now, while it can still be set aside and replaced, rather than at some
  // later read.
  if (!impl.Run("PRAGMA quick_check", &check)) return Failed(impl);
  // quick_check answers "ok", or lines that say what is damaged: the first of them go to the log.
  if (check != "ok") return Failed(impl, true, check.empty() ? "the integrity check gave no answer" : Summary(check));
  // An existing table "prefs" is left as it is, whatever its columns; the statements below show
  // whether it fits.
  if (!impl.Run(kSchema)) return Failed(impl);
  // Compiling against the real table tests its shape: a missing column fails with SQLITE_ERROR and
  // marks the store as damaged, while a lock or lack of memory does not.
  if (!impl.upsert.Prepare(impl.db,
                           "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value") ||
      !impl.select.Prepare(impl.db, kSelect) || !impl.remove.Prepare(impl.db, "DELETE FROM prefs WHERE key = ?1") ||
      !impl.removeAll.Prepare(impl.db, "DELETE FROM prefs")) {
    // A table "prefs" of another shape.
    return Failed(impl, (impl.Code() & 0xff) == SQLITE_ERROR);
  }
  impl.hasTable = true;
  OpenOutcome outcome;
  outcome.ok = true;
  return outcome;
}

// Opens `path` read-only: first as it is (a WAL file whose side files exist or can be made), then as
// an unchanging file (a read-only folder without them).
OpenOutcome Preferences::Impl::OpenReadable(Impl& impl, const std::string& path) {
  // Holds the last failure, which is the answer when neither way of opening works.
  OpenOutcome outcome;
  for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
    impl.Close();
    const std::string uri = "file:" + UriPath(path) + query;
    // SQLITE_OPEN_URI is what makes SQLite read the "?mode=..." part instead of taking it as part
    // of the file name.
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(uri.c_str(), &impl.db, flags, nullptr) != SQLITE_OK) {
      outcome = Failed(impl);
      continue;
    }
    sqlite3_busy_timeout(impl.db, 0);
    sqlite3_extended_result_codes(impl.db, 1);
    std::string check;
    if (!impl.Run("PRAGMA quick_check", &check)) {
      outcome = Failed(impl);
      if ((outcome.code & 0xff) == SQLITE_BUSY) return outcome;  // locked: the next try would read stale pages
      continue;
    }
    // No second try: reading the same file as immutable would not mend its content.
    if (check != "ok") return Failed(impl, true, Summary(check));
    // A file without the table fails to prepare, which is no error here: the store opens and each
    // key reads as absent.
    impl.hasTable = impl.select.Prepare(impl.db, kSelect);
    outcome = OpenOutcome{};
    outcome.ok = true;
    return outcome;
  }
  return outcome;
}

// ---- opening ----

Preferences::Preferences(Engine& engine) : engine_(&engine) {
  file_ = engine.Service<DataFolders>().PersistentDataPath() / kFileName;
  Open();
  LoadPending();
  system_ = engine.AddSystem(FrameStage::FrameEnd, [this](Engine&) {
    // An empty queue alone does not stop the check: a store that cannot be written is still
    // reopened now and then.
    if (pending_.empty() && access_ == Access::ReadWrite) return;
    const double now = SteadySeconds();
    if (now < nextRetry_) return;
    // Set before the attempt, so a failed one waits the full interval as well.
    nextRetry_ = now + kRetrySeconds;
    Retry();
  });
}

// Without an engine there is no frame check: Add and SetMerger try to land the queue, but a store
// that is not open for writing is reopened only by Retry.
Preferences::Preferences(const std::filesystem::path& file) : file_(file) {
  Open();
  LoadPending();
}

Preferences::~Preferences() {
  // Goes first, since the system's callback holds `this`.
  if (engine_) engine_->RemoveSystem(system_);
  if (pending_.empty()) return;
  // The game is ending, not drawing a frame: give a lock held by another program a moment, then keep
  // what still did not land for the next start.
  try {
    // Retry comes before the timeout is set, because opening puts the wait back to 0. It may land
    // the queue already; Land then finds it empty and returns true.
    if (access_ != Access::ReadWrite) Retry();
    if (impl_->db && access_ == Access::ReadWrite) sqlite3_busy_timeout(impl_->db, 1000);
    if (!Land()) SavePending();
  } catch (const std::exception& error) {
    Log::Error(std::string("The waiting preference writes could not be kept: ") + error.what());
  }
}

void Preferences::Open() {
  impl_ = std::make_unique<Impl>();
  // Assumed until one of the opens below succeeds.
  access_ = Access::Unreadable;
  struct stat info {};
  if (::stat(file_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    // A folder or a FIFO in the store's place: SQLite would fail, or wait on the FIFO for ever.
    Log::Error("Cannot open the preferences store " + file_.string() +
               " (not a regular file); the stored progress cannot be read and writes are kept until it can");
    // access_ is not ReadWrite yet, so Fail only records the problem and adds no second log line.
    Fail(SaveProblem::NotAFile, "not a regular file");
    return;
  }
  if (OpenForWriting()) return;
  // Has to follow the attempt to write: its log lines quote the problemDetail_ that attempt left.
  OpenForReading();
}

bool Preferences::OpenForWriting() {
  OpenOutcome outcome = Impl::OpenWritable(*impl_, file_.string());
  if (!outcome.ok && outcome.damaged) {
    KeepDamagedFile(outcome.reason);
    // An empty brokenCopy_ means the damaged file is still in place and would fail the same way.
    // Once it is moved, the path is free and OpenWritable creates a new file.
    if (!brokenCopy_.empty()) outcome = Impl::OpenWritable(*impl_, file_.string());
  }
  if (outcome.ok) {
    access_ = Access::ReadWrite;
    return true;
  }
  Fail(ProblemOf(outcome.code, outcome.systemError), outcome.reason);
  return false;
}

void Preferences::OpenForReading() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) {
    // Nothing stored yet, and the file cannot be made now: an empty store whose writes are kept.
    access_ = Access::ReadOnly;
    // No connection is open now; ReadStored answers "absent" for a null db, so ReadOnly works as
    // an empty store.
    Log::Error("Cannot create the preferences store " + file_.string() + " (" + problemDetail_ +
               "); writes are kept and tried again");
    return;
  }
  OpenOutcome outcome = Impl::OpenReadable(*impl_, file_.string());
  if (outcome.ok) {
    access_ = Access::ReadOnly;
    Log::Error("The preferences store " + file_.string() + " can only be read now (" + problemDetail_ +
               "); writes are kept and tried again");
    return;
  }
  access_ = Access::Unreadable;
  Log::Error("Cannot read the preferences store " + file_.string() + " (" + outcome.reason +
             "); the stored progress cannot be read and writes are kept until it can");
}

// The connection has to be closed before this; Impl::Failed has done that for a damaged file.
void Preferences::KeepDamagedFile(const std::string& reason) {
  // Keep the damaged store (and its journal files) for a look later, and start a new one.
  std::error_code ec;
  std::filesystem::path copy = file_;
  copy += ".broken-" + FileTimeStamp();
  // A name in use gets a number from 2 up: ".broken-<stamp>", then ".broken-<stamp>-2".
  for (int n = 2; std::filesystem::exists(copy, ec); ++n) {
    copy = file_;
    copy += ".broken-" + FileTimeStamp() + "-" + std::to_string(n);
  }
  std::filesystem::rename(file_, copy, ec);
  if (ec) {
    Log::Error("The preferences store " + file_.string() + " cannot be used (" + reason +
               ") and cannot be kept aside: " + ec.message());
    return;
  }
  // SQLite finds these files by name: a "-wal" left behind would be taken for the new store's
  // journal, and the kept copy would lack the changes in it.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path side = file_.string() + suffix;
    std::filesystem::path sideCopy = copy.string() + suffix;
    if (std::filesystem::exists(side, ec)) std::filesystem::rename(side, sideCopy, ec);
  }
  brokenCopy_ = copy;
  Log::Error("The preferences store " + file_.string() + " cannot be used (" + reason + "); kept it as " +
             copy.string() + " and started a new store");
}

// ---- writes ----

void Preferences::Fail(SaveProblem problem, const std::string& detail) {
  // Only a change of problem is logged: a disk that stays full through many retries gives one
  // line. When the store is not open for writing, the opening code does the logging.
  if (problem != problem_) {
    if (access_ == Access::ReadWrite) {
      Log::Error("Cannot write the preferences store " + file_.string() + " now (" + ProblemName(problem) + ": " +
                 detail + "); the writes are kept and tried again until they land");
    }
  }
  problem_ = problem;
  problemDetail_ = detail;
}

bool Preferences::Add(Write write) {
  if (write.kind == Write::Kind::DeleteAll) {
    // Whatever was waiting would be deleted anyway, so only the DeleteAll itself needs to land.
    pending_.clear();
  } else if (write.kind != Write::Kind::Merge) {
    // A plain write replaces what was kept for its key since the last DeleteAll.
    size_t since = 0;
    // LoadPending fills the queue without this pruning, so a DeleteAll can stand at any place, not
    // just the first.
    for (size_t i = 0; i < pending_.size(); ++i) {
      if (pending_[i].kind == Write::Kind::DeleteAll) since = i + 1;
    }
    // With a DeleteAll, a=1 and b=2 waiting, a new a=3 leaves DeleteAll, b=2, a=3. Earlier merges
    // of the key go too, since a plain write ignores their result; a merge prunes nothing because
    // it builds on what came before.
    std::erase_if(pending_, [&, index = size_t{0}](const Write& kept) mutable {
      return index++ >= since && kept.kind != Write::Kind::DeleteAll && kept.key == write.key;
    });
  }
  pending_.push_back(std::move(write));
  // The side file no longer matches the queue, so SavePending has to write it again.
  pendingSaved_ = false;
  if (Land()) return true;
  // Written at once rather than at the end, so the write outlives a game that is killed.
  SavePending();
  return false;
}

bool Preferences::Land() {
  // Nothing waits, so this is a success even when the store cannot be written.
  if (pending_.empty()) return true;
  if (access_ != Access::ReadWrite || !impl_->db) return false;
  for (const Write& write : pending_) {
    // One unknown merger holds back the whole queue: landing the rest first would break the order
    // of the writes.
    if (write.kind == Write::Kind::Merge && !mergers_.contains(write.merger)) return false;  // waits for it
  }
  Impl& impl = *impl_;
  auto fail = [&] {
    // Read before the ROLLBACK, which replaces the connection's last error. When BEGIN itself
    // failed, the ROLLBACK fails too and that is ignored. pending_ is untouched, so the whole
    // queue is tried again.
    const SaveProblem problem = ProblemOf(impl.Code(), impl.SystemError());
    const std::string detail = impl.Message();
    impl.Run("ROLLBACK");
    Fail(problem, detail);
    return false;
  };
  // IMMEDIATE takes the write lock up front, so a store in use is noticed here, before a merger
  // has run.
  if (!impl.Run("BEGIN IMMEDIATE")) return fail();
  for (const Write& write : pending_) {
    bool ok = false;
    switch (write.kind) {
      case Write::Kind::Int: {
        StatementUse use(impl.upsert);
        ok = use.BindKey(write.key) && sqlite3_bind_int64(use.Get(), 2, write.number) == SQLITE_OK && impl.Step(use);
        break;
      }
      case Write::Kind::String:
      case Write::Kind::Merge: {
        std::string value = write.text;
        if (write.kind == Write::Kind::Merge) {
          // Read inside the transaction: no other writer can change the value before this one lands.
          const std::optional<Stored> stored = ReadStored(write.key);
          // The select sees what this transaction has already written: after a queued a="x", a
          // merge on `a` gets "x". A missing value or one that is no text is passed as nullopt.
          value = mergers_.find(write.merger)
                      ->second(stored && stored->kind == Stored::Kind::Text ? std::optional<std::string>(stored->text)
                                                                            : std::nullopt,
                               write.text);
        }
        StatementUse use(impl.upsert);
        ok = use.BindKey(write.key) &&
             sqlite3_bind_text(use.Get(), 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) ==
                 SQLITE_OK &&
             impl.Step(use);
        break;
      }
      case Write::Kind::Delete: {
        StatementUse use(impl.remove);
        ok = use.BindKey(write.key) && impl.Step(use);
        break;
      }
      case Write::Kind::DeleteAll: {
        StatementUse use(impl.removeAll);
        ok = impl.Step(use);
        break;
      }
    }
    // One failed write undoes them all, so the file never holds only part of the queue.
    if (!ok) return fail();
  }
  if (!impl.Run("COMMIT")) return fail();
  const size_t landed = pending_.size();
  // Only after COMMIT has succeeded; until then the queue is what a retry starts from.
  pending_.clear();
  if (problem_ != SaveProblem::None) {
    Log::Info("The preferences store " + file_.string() + " takes writes again; " + std::to_string(landed) +
              " kept writes landed");
  }
  problem_ = SaveProblem::None;
  problemDetail_.clear();
  std::error_code ec;
  if (const std::filesystem::path pending = PendingFile();
      !pending.empty() && (!pendingSaved_ || std::filesystem::exists(std::filesystem::symlink_status(pending, ec)))) {
    // Removed after the commit, so no moment leaves the writes in neither place. A game that ends
    // in between applies them again at the next start, so a merger has to bear the same change
    // twice.
    std::filesystem::remove(pending, ec);
  }
  // An empty queue and no side file agree with each other, which counts as saved.
  pendingSaved_ = true;
  FlushBrowserStorage();  // on the web the commit reaches the disk with the copy this starts
  return true;
}

bool Preferences::Retry() {
  if (access_ != Access::ReadWrite) {
    const Access before = access_;
    const SaveProblem problemBefore = problem_;
    struct stat info {};
    // Still a folder or a FIFO: opening it is not tried. Like the other returns, this one is true
    // only when nothing waits.
    if (::stat(file_.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return pending_.empty();
    // The read-only connection gives way to the attempt to write; if that fails, OpenReadable
    // below makes a new one.
    impl_->Close();
    if (!OpenForWriting()) {
      // Stay readable where the file was readable: a failed write attempt must not hide what is stored.
      OpenOutcome outcome = Impl::OpenReadable(*impl_, file_.string());
      std::error_code ec;
      // The same rule as in OpenForReading: a file that does not exist is an empty store, while
      // one that exists but cannot be read is Unreadable.
      access_ =
          outcome.ok ? Access::ReadOnly : (std::filesystem::exists(file_, ec) ? Access::Unreadable : Access::ReadOnly);
      // Logged only when something changed, or each retry would repeat the line.
      if (access_ != before || problem_ != problemBefore) {
        Log::Warning("The preferences store " + file_.string() + " still cannot be written (" + problemDetail_ + ")");
      }
      return pending_.empty();
    }
    Log::Info("The preferences store " + file_.string() + " is open for writing again");
  }
  return Land();
}

bool Preferences::SetInt(std::string_view key, int64_t value) {
  // True when the whole queue landed. False means that the value waits, and GetInt already answers
  // with it.
  return Add(Write::Of(Write::Kind::Int, std::string(key), {}, value));
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
  return Add(Write::Of(Write::Kind::String, std::string(key), std::string(value)));
}

bool Preferences::MergeString(std::string_view key, std::string_view change, std::string_view merger) {
  // Queues the change and the merger's name, not a finished value: the merge is worked out on what
  // the store holds when it lands, and a name can be kept in the side file where a function
  // cannot.
  return Add(Write::Of(Write::Kind::Merge, std::string(key), std::string(change), 0, std::string(merger)));
}

bool Preferences::Delete(std::string_view key) { return Add(Write::Of(Write::Kind::Delete, std::string(key))); }

bool Preferences::DeleteAll() { return Add(Write::Of(Write::Kind::DeleteAll)); }

void Preferences::SetMerger(std::string name, Merger merger) {
  mergers_[std::move(name)] = std::move(merger);
  // Merges read from the side file may have been waiting for this name. If they still cannot land
  // they stay queued, so the result is not needed.
  if (!pending_.empty()) Land();
}

bool Preferences::IsPending(std::string_view key) const {
  for (const Write& write : pending_) {
    // A waiting DeleteAll touches each key, so it makes any key pending.
    if (write.kind == Write::Kind::DeleteAll || write.key == key) return true;
  }
  return false;
}

// ---- the kept writes on disk ----

std::filesystem::path Preferences::PendingFile() const {
  // A store in memory keeps its unlanded writes in memory only: it has no folder of its own.
  if (file_.empty() || file_ == ":memory:") return {};
  return file_.parent_path() / kPendingFileName;
}

void Preferences::SavePending() {
  if (pendingSaved_ || PendingFile().empty()) return;
  nlohmann::json list = nlohmann::json::array();
  // The list's order is the order of landing, and LoadPending looks up the same "op" names and
  // fields; change both together.
  for (const Write& write : pending_) {
    nlohmann::json item;
    switch (write.kind) {
      case Write::Kind::Int:
        item = {{"op", "int"}, {"key", write.key}, {"value", write.number}};
        break;
      case Write::Kind::String:
        item = {{"op", "string"}, {"key", write.key}, {"value", write.text}};
        break;
      case Write::Kind::Merge:
        item = {{"op", "merge"}, {"key", write.key}, {"value", write.text}, {"merger", write.merger}};
        break;
      case Write::Kind::Delete:
        item = {{"op", "delete"}, {"key", write.key}};
        break;
      case Write::Kind::DeleteAll:
        item = {{"op", "deleteAll"}};
        break;
    }
    list.push_back(std::move(item));
  }
  // Text that is not valid UTF-8 gets replacement characters; by default dump would throw.
  const Status written =
      WriteFileAtomically(PendingFile(), list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!written) {
    static std::string lastError;  // one line per kind of failure
    if (written.Error() != lastError) {
      Log::Warning("Cannot keep the waiting preference writes for the next start: " + written.Error());
    }
    lastError = written.Error();
    // pendingSaved_ stays false, so the next Add that cannot land, or the destructor, tries again.
    return;
  }
  pendingSaved_ = true;
}

void Preferences::LoadPending() {
  const std::filesystem::path file = PendingFile();
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
  const Result<std::vector<uint8_t>> read = ReadWholeFile(file, kMaxPendingFileBytes);
  nlohmann::json list;
  // A failed read leaves `list` null and broken JSON gives a discarded value; neither is an array,
  // so both take the path below.
  if (read) list = nlohmann::json::parse(BytesAsText(*read), nullptr, /*allow_exceptions=*/false);
  if (!list.is_array()) {
    Log::Warning("The waiting preference writes in " + file.string() + " are not readable (" +
                 (read ? std::string("not a list of writes") : read.Error()) + "); they are left out");
    // Moved away so that the next SavePending does not overwrite it and the next start does not
    // stumble over it again.
    std::filesystem::rename(file, file.string() + ".broken", ec);
    return;
  }
  size_t skipped = 0;
  for (const nlohmann::json& item : list) {
    // The pointers lead into `list` and hold as long as it does. Null stands for an item that is
    // no object, or a field that is missing or no string.
    auto text = [&](const char* name) -> const std::string* {
      auto it = item.is_object() ? item.find(name) : item.end();
      return item.is_object() && it != item.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
    };
    const std::string* op = text("op");
    const std::string* key = text("key");
    const std::string* value = text("value");
    Write write;
    if (op && *op == "deleteAll") {
      write.kind = Write::Kind::DeleteAll;
    } else if (op && key && *op == "delete") {
      write = Write::Of(Write::Kind::Delete, *key);
    } else if (op && key && value && *op == "string") {
      write = Write::Of(Write::Kind::String, *key, *value);
    } else if (op && key && value && *op == "merge" && text("merger")) {
      write = Write::Of(Write::Kind::Merge, *key, *value, 0, *text("merger"));
    } else if (op && key && *op == "int" && item.contains("value") && item["value"].is_number_integer()) {
      // `op` is set only for an object, so the tests before it make contains and the lookup valid
      // here.
      write = Write::Of(Write::Kind::Int, *key, {}, item["value"].get<int64_t>());
    } else {
      ++skipped;
      continue;
    }
    // Pushed directly: Add would try to land after each entry and could rewrite the file while it
    // is still being taken in.
    pending_.push_back(std::move(write));
  }
  if (skipped > 0) Log::Warning("Skipped " + std::to_string(skipped) + " unreadable waiting preference writes");
  Log::Info("Found " + std::to_string(pending_.size()) + " preference writes kept from the last run in " +
            file.string());
  pendingSaved_ = true;
  // The result is not needed: what cannot land, such as a merge whose merger is not registered
  // yet, stays queued and is still in the file.
  Land();
}

// ---- reads ----

std::optional<Preferences::Stored> Preferences::ReadStored(std::string_view key) const {
  if (!impl_->db || !impl_->hasTable) return std::nullopt;
  StatementUse use(impl_->select);
  // Parameter 2 is the size bound: a longer value comes back as NULL, so it is not copied out of
  // the database.
  if (!use.BindKey(key) || sqlite3_bind_int64(use.Get(), 2, static_cast<int64_t>(kMaxValueBytes)) != SQLITE_OK ||
      sqlite3_step(use.Get()) != SQLITE_ROW) {
    return std::nullopt;
  }
  if (sqlite3_column_type(use.Get(), 0) == SQLITE_NULL) {
    // Over the bound (a stored value is never NULL otherwise).
    if (oversizeLogged_.insert(std::string(key)).second) {
      Log::Warning("The stored preference " + std::string(key) + " holds " +
                   std::to_string(sqlite3_column_int64(use.Get(), 2)) + " bytes, more than the " +
                   std::to_string(kMaxValueBytes) + " a value may have; it reads as absent");
    }
    return std::nullopt;
  }
  Stored stored;
  const std::string_view type = reinterpret_cast<const char*>(sqlite3_column_text(use.Get(), 1));
  if (type == "integer") {
    stored.kind = Stored::Kind::Int;
    stored.number = sqlite3_column_int64(use.Get(), 0);
    return stored;
  }
  if (type != "text") return Stored::Of(Stored::Kind::Other);  // neither kind: present, reads as the default
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.Get(), 0));
  // The size is asked after the text, as SQLite advises, and keeps a text with a null inside
  // whole. The copy is needed because the pointer ends with the reset at the close of `use`.
  stored.text.assign(text, static_cast<size_t>(sqlite3_column_bytes(use.Get(), 0)));
  return stored;
}

std::optional<Preferences::Stored> Preferences::Read(std::string_view key) const {
  size_t since = 0;
  bool cleared = false;
  // Finds the last DeleteAll: the stored value and the writes queued before it no longer count.
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i].kind == Write::Kind::DeleteAll) {
      since = i + 1;
      cleared = true;
    }
  }
  // Replays the key's waiting writes on this value in order. With a=1 stored and DeleteAll, a="x"
  // waiting, it starts absent and ends as "x".
  std::optional<Stored> value = cleared ? std::nullopt : ReadStored(key);
  for (size_t i = since; i < pending_.size(); ++i) {
    const Write& write = pending_[i];
    if (write.key != key) continue;
    switch (write.kind) {
      case Write::Kind::Int:
        value = Stored::Of(Stored::Kind::Int, write.number);
        break;
      case Write::Kind::String:
        value = Stored::Of(Stored::Kind::Text, 0, write.text);
        break;
      case Write::Kind::Merge:
        // With an unknown merger the value stays as it was before the change. A known one runs on
        // each read of a waiting key and again in Land, so its result should depend on its two
        // arguments only.
        if (auto merger = mergers_.find(write.merger); merger != mergers_.end()) {
          value = Stored::Of(
              Stored::Kind::Text, 0,
              merger->second(
                  value && value->kind == Stored::Kind::Text ? std::optional<std::string>(value->text) : std::nullopt,
                  write.text));
        }
        break;
      case Write::Kind::Delete:
        value.reset();
        break;
      case Write::Kind::DeleteAll:
        // Not reached, as the loop starts after the last DeleteAll; it completes the switch.
        break;
    }
  }
  return value;
}

int64_t Preferences::GetInt(std::string_view key, int64_t defaultValue) const {
  const std::optional<Stored> value = Read(key);
  // The kinds are not converted: a stored text "5" gives the default here, as a stored number does
  // in GetString.
  return value && value->kind == Stored::Kind::Int ? value->number : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  std::optional<Stored> value = Read(key);
  return value && value->kind == Stored::Kind::Text ? std::move(value->text) : std::string(defaultValue);
}

// True for a value of any kind, even one both getters answer with the default; a value over the
// size bound counts as absent.
bool Preferences::Has(std::string_view key) const { return Read(key).has_value(); }

}  // namespace engine

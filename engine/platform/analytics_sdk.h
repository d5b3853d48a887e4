// AnalyticsSdk: the analytics SDK of the desktop, an events log of its own with an optional collector.
//
// `ReportEvent(name, parameters)` appends the event as one JSON line to "analytics.jsonl" in the
// persistent data folder:
//   {"name":"level_start","parameters":{"level":1,"level_diff":"medium"},"time":"2026-12-25T18:03:01.250Z","session":"…"}
// Parameters keep their order; strings are JSON strings and numbers 32-bit integers. The session id is
// random, one per run. When the file has reached 1 MB it is renamed to "analytics.1.jsonl" (replacing the
// older one) and a new file begins, so the log holds 1 to 2 MB at most.
//
// Nothing leaves the machine unless a collector is set (`SetCollectorUrl`, the game's
// `--analytics-url URL`). Then every event also goes to an outbox ("analytics_outbox.jsonl", kept across
// runs) and `SendBuffer` posts the outbox to the collector over HTTP, a batch of at most kBatchSize
// lines at a time, as a JSON array body. A batch that fails is tried again after kRetrySeconds,
// doubling each time, kMaxAttempts times in all; then posting rests until the next SendBuffer. A
// delivered batch leaves the outbox. Posting never blocks: the transfers run in the frame's HTTP poll.
// The outbox holds at most kMaxOutboxBytes; beyond that the oldest lines are dropped (they stay in the
// log file). Reading the outbox back takes at most kMaxOutboxReadBytes (a bigger file is logged once
// and emptied: it was not written by the game), and keeps only the lines that are JSON objects, so a
// damaged line cannot make every later batch a body the collector refuses.
//
// The files are opened as the engine opens every file it writes (engine/io/file_io.h): a link, a
// FIFO or a device planted in a name's place is refused, never written through or waited on.
//
// An engine service: `engine.Service<AnalyticsSdk>()`; its timers run on the engine's unscaled time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/routine.h"
#include "engine/platform/http.h"

namespace engine {

class Engine;

using AnalyticsValue = std::variant<std::string, int32_t>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

class AnalyticsSdk {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kRotatedFileName = "analytics.1.jsonl";
  static constexpr const char* kOutboxFileName = "analytics_outbox.jsonl";
  static constexpr uintmax_t kRotateBytes = 1024 * 1024;
  static constexpr uintmax_t kMaxOutboxBytes = 4 * 1024 * 1024;
  // The outbox may pass kMaxOutboxBytes by the lines appended before the next trim.
  static constexpr uintmax_t kMaxOutboxReadBytes = 2 * kMaxOutboxBytes;
  static constexpr size_t kBatchSize = 50;
  static constexpr int kMaxAttempts = 4;
  static constexpr double kRetrySeconds = 2.0;
  static constexpr double kPostTimeoutSeconds = 10.0;

  explicit AnalyticsSdk(Engine& engine);
  ~AnalyticsSdk();
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

  // The collector's address ("" : none, nothing is posted). http or https only; anything else is
  // refused (false, logged).
  bool SetCollectorUrl(std::string url);
  const std::string& CollectorUrl() const { return collectorUrl_; }

  void ReportEvent(std::string_view name, const AnalyticsParameters& parameters);
  // Posts the outbox now, when a collector is set and no post is under way.
  void SendBuffer();

  const std::string& SessionId() const { return sessionId_; }
  std::filesystem::path File() const;
  std::filesystem::path OutboxFile() const;
  // Lines waiting in the outbox.
  size_t PendingCount();
  // Posts sent since the start (each attempt counts).
  int PostAttempts() const { return postAttempts_; }
  bool IsPosting() const { return posting_; }

  // One event as its JSON line (without the newline).
  static std::string EventLine(std::string_view name, const AnalyticsParameters& parameters, std::string_view time,
                               std::string_view session);
  // The outbox's lines that can go to the collector: each non-empty line that is a JSON object.
  static std::vector<std::string> OutboxLines(std::string_view text);
  // A batch of outbox lines as the body posted to the collector (a JSON array).
  static std::string BatchBody(const std::vector<std::string>& lines, size_t count);

 private:
  Routine PostRoutine();
  std::vector<std::string> ReadOutbox();
  void WriteOutbox(const std::vector<std::string>& lines);
  void Append(const std::filesystem::path& file, const std::string& line);

  Engine& engine_;
  std::string collectorUrl_;
  std::string sessionId_;
  bool posting_ = false;
  int postAttempts_ = 0;
  std::string lastWriteError_;  // the last append failure logged
  std::string lastReadError_;   // the last outbox read failure logged (each kind is logged once)
  RoutineHandle postRoutine_{};
};

}  // namespace engine

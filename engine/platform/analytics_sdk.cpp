/*
 * Turns each event into one JSON line, appends it to a log that is rotated by size and, when a
 * collector is set, to an outbox as well. The outbox file is itself the queue: the posting
 * coroutine reads it afresh for each batch and rewrites it after a delivery, so events added
 * meanwhile are picked up from disk. posting_ ties the two paths together: it keeps a second
 * coroutine from starting and keeps ReportEvent from trimming the outbox while a batch is under
 * way.
 */
#include "engine/platform/analytics_sdk.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/io/file_io.h"
#include "engine/log/log.h"
#include "engine/platform/data_folders.h"

namespace engine {

namespace {

std::string NewSessionId() {
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  std::string id;
  // Each draw picks one hex digit, so the id is 16 characters long and carries 64 random bits.
  for (int i = 0; i < 16; ++i) id += "0123456789abcdef"[digit(device)];
  return id;
}

// UTC with milliseconds: "2026-12-25T18:03:01.250Z".
std::string NowUtc() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The remainder is the part below one second: a count ending in 781250 gives 250.
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[96];
  // tm counts years from 1900 and months from 0, so 126 and 11 print as 2026-12.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
  return text;
}

}  // namespace

AnalyticsSdk::AnalyticsSdk(Engine& engine) : engine_(engine), sessionId_(NewSessionId()) {}

// The coroutine works on this object's members each time it resumes, so it must be stopped before
// they are gone.
AnalyticsSdk::~AnalyticsSdk() { engine_.Routines().Stop(postRoutine_); }

bool AnalyticsSdk::SetCollectorUrl(std::string url) {
  if (!url.empty() && url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    Log::Error("[ERROR] Analytics: the collector address must start with http:// or https://; nothing is posted");
    // A refused address also drops the one set before, so posting does not go on to the old
    // collector.
    collectorUrl_.clear();
    return false;
  }
  collectorUrl_ = std::move(url);
  return true;
}

std::filesystem::path AnalyticsSdk::File() const {
  return engine_.Service<DataFolders>().PersistentDataPath() / kFileName;
}

std::filesystem::path AnalyticsSdk::OutboxFile() const {
  return engine_.Service<DataFolders>().PersistentDataPath() / kOutboxFileName;
}

std::string AnalyticsSdk::EventLine(std::string_view name, const AnalyticsParameters& parameters, std::string_view time,
                                    std::string_view session) {
  // ordered_json keeps the order of insertion, where plain json would sort the keys. Starting from
  // object() makes an event without parameters write {} instead of null.
  nlohmann::ordered_json parameterObject = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) {
    std::visit([&, &key = key](const auto& v) { parameterObject[key] = v; }, value);
  }
  nlohmann::ordered_json line;
  line["name"] = name;
  line["parameters"] = std::move(parameterObject);
  line["time"] = time;
  line["session"] = session;
  // Invalid UTF-8 in a value is replaced rather than thrown on: an event is never lost to its text.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void AnalyticsSdk::Append(const std::filesystem::path& file, const std::string& line) {
  const Status written = AppendToFile(file, line + '\n');
  // Each kind of failure is logged once (a FIFO in the log's place would otherwise log every event).
  if (!written && written.Error() != lastWriteError_) {
    Log::Error("[ERROR] Analytics: cannot write " + file.string() + ": " + written.Error());
  }
  lastWriteError_ = written ? std::string() : written.Error();
}

void AnalyticsSdk::ReportEvent(std::string_view name, const AnalyticsParameters& parameters) {
  const std::string line = EventLine(name, parameters, NowUtc(), sessionId_);
  const std::filesystem::path file = File();
  std::error_code error;
  // On an error file_size returns the largest value, which passes the size test; !error is what
  // keeps a log that does not exist yet from being rotated.
  if (std::filesystem::file_size(file, error) >= kRotateBytes && !error) {
    std::filesystem::rename(file, file.parent_path() / kRotatedFileName, error);
    // After a failed rename the event is still appended, to the file that is already over the
    // limit.
    if (error) Log::Error("[ERROR] Analytics: cannot rotate " + file.string() + ": " + error.message());
  }
  Append(file, line);
  if (collectorUrl_.empty()) return;
  const std::filesystem::path outbox = OutboxFile();
  // No trim while a batch is in flight: PostRoutine removes the sent lines by count from the
  // front, so dropping lines here would make it remove ones that were not sent.
  if (!posting_ && std::filesystem::file_size(outbox, error) >= kMaxOutboxBytes && !error) {
    std::vector<std::string> lines = ReadOutbox();
    // Of 101 lines the first 50 go and 51 stay. Dropping half at once keeps this rewrite from
    // happening on each new event.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2));
    Log::Warning("Analytics: the outbox is full; its older half is dropped (kept in the log)");
    WriteOutbox(lines);
  }
  Append(outbox, line);
}

// A last line without its newline is still looked at: find gives npos, and substr then takes the
// rest. If an append was cut short, the partial object fails the JSON check and is left out. Valid
// JSON of another kind, such as 12 or [1], fails the test for '{'.
std::vector<std::string> AnalyticsSdk::OutboxLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    // The JSON reader takes a NUL byte for the end of its input: a line with one would pass as the
    // object before it, and the batch it joins would end there.
    if (line.find('\0') != std::string_view::npos || line.front() != '{' || !nlohmann::json::accept(line)) continue;
    lines.emplace_back(line);
  }
  return lines;
}

// Joins the lines as text without parsing them, so each must already be a whole JSON object, as
// OutboxLines ensures. {"a":1} and {"b":2} become [{"a":1},{"b":2}].
std::string AnalyticsSdk::BatchBody(const std::vector<std::string>& lines, size_t count) {
  std::string body = "[";
  for (size_t i = 0; i < count && i < lines.size(); ++i) body += (i ? "," : "") + lines[i];
  body += "]";
  return body;
}

std::vector<std::string> AnalyticsSdk::ReadOutbox() {
  const std::filesystem::path file = OutboxFile();
  std::error_code ec;
  // A missing outbox is the normal empty state and brings no warning. symlink_status does not
  // follow links, so a dangling one counts as present and goes on to the read.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return {};
  const Result<std::vector<uint8_t>> read = ReadWholeFile(file, kMaxOutboxReadBytes);
  if (!read) {
    if (read.Error() != lastReadError_) Log::Warning("Analytics: the outbox is not readable: " + read.Error());
    lastReadError_ = read.Error();
    return {};
  }
  lastReadError_.clear();
  return OutboxLines(BytesAsText(*read));
}

void AnalyticsSdk::WriteOutbox(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  if (const Status written = WriteFileAtomically(OutboxFile(), std::string_view(text)); !written) {
    Log::Error("[ERROR] Analytics: cannot write the outbox: " + written.Error());
  }
}

// Reads and checks the whole file on each call, so it is not cheap with a long outbox.
size_t AnalyticsSdk::PendingCount() { return ReadOutbox().size(); }

void AnalyticsSdk::SendBuffer() {
  if (collectorUrl_.empty() || posting_) return;
  postRoutine_ = engine_.Routines().Start(nullptr, PostRoutine());
}

// Sends from the front of the outbox until it is empty: 120 lines go as 50, 50 and 20. attempt and
// delay belong to the batch at the front; four failures in a row are spaced by waits of 2, 4 and 8
// seconds.
Routine AnalyticsSdk::PostRoutine() {
  posting_ = true;
  int attempt = 0;
  double delay = kRetrySeconds;
  // Tested again on each pass, so clearing the address ends the posting once the current transfer
  // or wait is over.
  while (!collectorUrl_.empty()) {
    const std::vector<std::string> lines = ReadOutbox();
    if (lines.empty()) break;
    const size_t count = std::min(lines.size(), kBatchSize);
    std::string body = BatchBody(lines, count);
    ++postAttempts_;
    ++attempt;
    HttpRequest request = engine_.Service<Http>().Send({.url = collectorUrl_,
                                                        .method = HttpMethod::Post,
                                                        .headers = {{"Content-Type", "application/json"}},
                                                        .timeoutSeconds = kPostTimeoutSeconds,
                                                        .body = std::move(body)});
    co_await request;
    if (request.Result() == HttpResult::Success) {
      // Lines appended meanwhile stay; only the batch that went leaves.
      std::vector<std::string> now = ReadOutbox();
      // New lines are appended at the end, so the batch is still the first count lines: with 50
      // sent and 53 now present, 3 remain. min keeps the erase in range when the file holds fewer
      // lines than were sent.
      now.erase(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(std::min(count, now.size())));
      WriteOutbox(now);
      attempt = 0;
      delay = kRetrySeconds;
      continue;
    }
    Log::Warningf("Analytics: the collector did not take {} events (attempt {} of {}): {}", count, attempt,
                  kMaxAttempts, request.Error());
    // Checked before the wait, so the last failure ends the routine without a further delay.
    if (attempt >= kMaxAttempts) {
      Log::Warning("Analytics: the events stay in the outbox until the next send");
      break;
    }
    co_await WaitForSeconds{delay};
    delay *= 2;
  }
  // Both breaks and the loop's own end arrive here; while the flag is set SendBuffer starts
  // nothing.
  posting_ = false;
}

}  // namespace engine

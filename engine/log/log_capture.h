// Records log messages for tests.
//
// While a LogCapture is alive it receives every message written through `Log`, with its level and its
// exact text (no time stamp, no level prefix), in the order they were written. Several captures may be
// alive at once (nested scopes); each sees every message. Typical use:
//
//   engine::LogCapture log;
//   RunTheThing();
//   EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "[ERROR] Prismora parent object is not set!"));
#pragma once

#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/log.h"

namespace engine {

struct LogEntry {
  LogLevel level = LogLevel::INFO;
  std::string text;

  bool operator==(const LogEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LogEntry& entry);

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every message recorded so far, oldest first.
  std::vector<LogEntry> Entries() const;
  // True when a message with exactly this level and text was recorded.
  bool Contains(LogLevel level, std::string_view text) const;
  // How many recorded messages have exactly this level and text.
  std::size_t Count(LogLevel level, std::string_view text) const;
  // Forgets what was recorded; recording goes on.
  void Clear();

 private:
  friend class Log;
  void Record(LogLevel level, std::string_view text);

  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
};

}  // namespace engine

/*
 * Collects messages in a list: the constructor registers the object with Log and the destructor
 * takes it out, and in between Log::Write calls Record for each message while the queries read
 * under the same mutex_.
 */
#include "engine/log/log_capture.h"

#include <algorithm>
#include <ostream>

namespace engine {

std::ostream& operator<<(std::ostream& out, const LogEntry& entry) {
  return out << "{" << entry.level << ", \"" << entry.text << "\"}";
}

LogCapture::LogCapture() { Log::AddCapture(this); }

LogCapture::~LogCapture() { Log::RemoveCapture(this); }

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

std::size_t LogCapture::Count(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [&](const LogEntry& e) { return e.level == level && e.text == text; }));
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

// Runs with Log's mutex already held and takes mutex_ second, so code that holds mutex_ must not
// log.
void LogCapture::Record(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  entries_.push_back({level, std::string(text)});
}

}  // namespace engine

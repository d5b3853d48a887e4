/*
 * Sends each message first to the registered captures and then through one spdlog logger to its
 * sinks. The mutable state sits in one LogState, which the public calls reach through State() and
 * lock before touching, so sinks and captures cannot change in the middle of a write. OpenFile and
 * CloseFile add and remove the file sink, while the console sink stays in the list and is muted
 * only by its level.
 */
#include "engine/log/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>
#include <system_error>
#include <vector>

#include "engine/log/log_capture.h"

namespace engine {

namespace {

constexpr const char* kConsolePattern = "[%H:%M:%S.%e] [%^%l%$] %v";
constexpr const char* kFilePattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] %v";

struct LogState {
  LogState() : console(std::make_shared<spdlog::sinks::stderr_color_sink_mt>()) {
    // The pattern is set on the sink, not on the logger, because a logger-wide pattern would apply
    // to every sink it holds and file lines have a layout of their own.
    console->set_pattern(kConsolePattern);
    logger = std::make_shared<spdlog::logger>("prismora", console);
    // A new spdlog logger drops messages below info; trace lets everything through and leaves
    // filtering to each sink's own level.
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::trace);
  }

  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::sink> console;
  std::shared_ptr<spdlog::sinks::sink> file;
  // Set and cleared together with `file`, so it is empty while no file is open.
  std::filesystem::path filePath;
  std::shared_ptr<spdlog::logger> logger;
  // Not owned: a capture adds itself when built and takes itself out when destroyed.
  std::vector<LogCapture*> captures;
  bool consoleEnabled = true;
};

// Created on first use and deliberately never destroyed (see the header): logging from static
// destructors must still work, whatever order they run in.
LogState& State() {
  static LogState* state = new LogState();
  return *state;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::INFO:
      return spdlog::level::info;
    case LogLevel::WARNING:
      return spdlog::level::warn;
    case LogLevel::ERROR:
      return spdlog::level::err;
  }
  return spdlog::level::err;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::INFO:
      return "info";
    case LogLevel::WARNING:
      return "warning";
    case LogLevel::ERROR:
      return "error";
  }
  return "unknown";
}

std::ostream& operator<<(std::ostream& out, LogLevel level) { return out << LogLevelName(level); }

void Log::Info(std::string_view text) { Write(LogLevel::INFO, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::WARNING, text); }
void Log::Error(std::string_view text) { Write(LogLevel::ERROR, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  for (LogCapture* capture : state.captures) capture->Record(level, text);
  try {
    // The string_view overload writes the text as it is; it is not a format string.
    state.logger->log(ToSpdlog(level), spdlog::string_view_t(text.data(), text.size()));
  } catch (const std::exception&) {
    // A full disk or a closed stderr must not take the game down with it; the captures have the text.
  }
}

bool Log::OpenFile(const std::filesystem::path& path) {
  // Filled under the lock but reported after its release: Error goes through Write, which takes
  // the same non-recursive mutex and would deadlock inside the block.
  std::string failure;
  {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    auto& sinks = state.logger->sinks();
    // The old file goes before the new one is tried, so a failed open leaves no file at all, and
    // reopening the same path first closes the earlier handle.
    if (state.file) {
      sinks.erase(std::remove(sinks.begin(), sinks.end(), state.file), sinks.end());
      state.file.reset();
      state.filePath.clear();
    }
    try {
      // A folder that cannot be created is not reported here; opening the file then throws, and
      // that message is the one logged.
      std::error_code ignored;
      if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
      auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), /*truncate=*/true);
      file->set_pattern(kFilePattern);
      sinks.push_back(file);
      state.file = std::move(file);
      state.filePath = path;
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!failure.empty()) {
    Error("Could not open the log file " + path.string() + ": " + failure);
    return false;
  }
  return true;
}

void Log::CloseFile() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.file) return;
  auto& sinks = state.logger->sinks();
  sinks.erase(std::remove(sinks.begin(), sinks.end(), state.file), sinks.end());
  state.file->flush();
  state.file.reset();  // the logger held the only other reference: the file closes here
  state.filePath.clear();
}

std::filesystem::path Log::FilePath() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  return state.filePath;
}

void Log::SetConsoleEnabled(bool enabled) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.consoleEnabled = enabled;
  state.console->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

bool Log::IsConsoleEnabled() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  return state.consoleEnabled;
}

void Log::AddCapture(LogCapture* capture) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(capture);
}

void Log::RemoveCapture(LogCapture* capture) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Waits for a running Write to finish, so once this returns no write still uses the pointer and
  // the capture can be destroyed.
  state.captures.erase(std::remove(state.captures.begin(), state.captures.end(), capture), state.captures.end());
}

}  // namespace engine

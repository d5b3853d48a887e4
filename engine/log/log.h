// The engine's three-level log: info, warning and error.
//
// Every message goes, in this order, to each live LogCapture (exact text, for tests), to the console
// (stderr, unless switched off) and, once `OpenFile` was called, to a log file. Console and file lines
// carry a time stamp and the level; the text itself is written as given, never run through a format
// parser, so braces and percent signs in messages are safe. The `...f` variants format with fmt first
// ("{}" or positional "{0}" placeholders).
//
// Writes are serialised by one mutex, and every line is flushed at once, so a crash loses nothing
// already logged. The log lives for the whole process (it is never torn down), so code running in
// static destructors may still log.
#pragma once

#include <fmt/format.h>

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

enum class LogLevel { INFO, WARNING, ERROR };

class LogCapture;

// "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);
std::ostream& operator<<(std::ostream& out, LogLevel level);

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  template <typename... Args>
  static void Infof(fmt::format_string<Args...> format, Args&&... args) {
    Info(fmt::format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warningf(fmt::format_string<Args...> format, Args&&... args) {
    Warning(fmt::format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Errorf(fmt::format_string<Args...> format, Args&&... args) {
    Error(fmt::format(format, std::forward<Args>(args)...));
  }

  // Starts writing to `path` as well (its folder is created if missing; an existing file is replaced,
  // so each run starts a fresh log). Replaces a file opened before. On failure logs an error, keeps
  // logging to the console and returns false.
  static bool OpenFile(const std::filesystem::path& path);
  // Stops writing to the log file and closes it; does nothing when none is open.
  static void CloseFile();
  // The file opened by `OpenFile`, empty when none is open.
  static std::filesystem::path FilePath();

  // Switches the console output on (the default) or off. Captures and the file are not affected.
  static void SetConsoleEnabled(bool enabled);
  static bool IsConsoleEnabled();

 private:
  friend class LogCapture;
  static void AddCapture(LogCapture* capture);
  static void RemoveCapture(LogCapture* capture);
};

}  // namespace engine
